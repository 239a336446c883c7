/*
 * Checks that a simulated kit outlives its connection by way of a state file. Opening a SimLink
 * with a KitStateFile claims the kit and loads the saved state; ending that connection writes the
 * state back, so the tests scope their bridges to choose when a save happens. Separate KeptKit
 * objects stand for separate programs: they share nothing in memory and meet only through the file
 * at kit_state_path(). An unusable file or folder must end in a warning and a working kit, not in
 * a failed connection.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim_bench.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyrsim/kit_state_file.hpp"
#include "vyrsim/kit_state_text.hpp"

using namespace std::chrono_literals;
using vyri2c::SC18IM704PWJ;

namespace {

// A kit that stays powered in the per-test configuration folder, on a virtual clock, with the
// warnings it gives.
struct KeptKit {
    explicit KeptKit(IdleTime idle = IdleTime::CAUGHT_UP)
        : clock(std::make_shared<vyri2c::VirtualClock>()),
          kit(std::make_shared<vyrsim::Kit>(clock, with_idle_time({}, idle))) {}

    // The link's warning callback holds this, so the KeptKit must outlive its links and must not
    // be moved while one is open.
    std::unique_ptr<vyrsim::SimLink> link() {
        return std::make_unique<vyrsim::SimLink>(
            kit, vyrsim::KitStateFile{vyrsim::kit_state_path, [this](const std::string& w) { warnings.push_back(w); }});
    }
    SC18IM704PWJ connect() { return SC18IM704PWJ(81, link()); }

    std::shared_ptr<vyri2c::VirtualClock> clock;
    std::shared_ptr<vyrsim::Kit> kit;
    std::vector<std::string> warnings;
};

std::set<std::string> files_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Opens a link and drops it at once if that succeeds, so the probe does not keep hold of a free
// kit. Only a SerialPortError is turned into text; another exception fails the test.
std::string busy_cause_of_connecting(KeptKit& kept) {
    try {
        kept.link();
    } catch (const vyri2c::SerialPortError& e) {
        return e.cause();
    }
    return "(connected)";
}

// The temporary stream closes at the end of the statement, so the text is in the file when the
// function returns. Earlier contents are replaced.
void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(KitStateFile, EachConnectionSavesTheKitForTheNextOneInAnyProgram) {
    const auto path = vyrsim::kit_state_path();
    {
        KeptKit first;
        // Declared after the kit, the bridge is destroyed first, and its end writes the state
        // file.
        auto bridge = first.connect();
        bridge.write_register(addr("VOVDIS"), 20);
        first.clock->advance(3s);
        EXPECT_FALSE(std::filesystem::exists(path)) << "saved when the connection ends";
    }
    // Replaced at once: nothing but the state and its lock beside it.
    EXPECT_EQ(files_in(path.parent_path()),
              (std::set<std::string>{"simulated_kit_state.txt", "simulated_kit_state.lock"}));
    EXPECT_GE(vyrsim::parse_kit_state(read_file(path)).kit.chip.tick, 3'000);

    // A new kit on a new clock: the 20 and a tick of 3000 or more can come only from the file.
    KeptKit second;
    EXPECT_EQ(second.connect().read_register(addr("VOVDIS")), 20);
    EXPECT_GE(second.kit->chip().tick(), 3'000) << "the model time goes on";
    EXPECT_TRUE(second.warnings.empty());
}

TEST(KitStateFile, WhileOneConnectionHasTheKitOthersAreToldItIsBusy) {
    KeptKit holder, other;
    const std::string busy = "Port SIM is busy: another program is using it.";
    {
        auto bridge = holder.connect();
        bridge.write_register(addr("VOVDIS"), 20);
        EXPECT_EQ(busy_cause_of_connecting(other), busy);
        EXPECT_EQ(busy_cause_of_connecting(holder), busy) << "a second connection in the same program too";
        EXPECT_FALSE(vyrsim::power_cycle_kit(vyrsim::kit_state_path()));
    }
    EXPECT_EQ(other.connect().read_register(addr("VOVDIS")), 20);
}

TEST(KitStateFile, AStateThatCannotBeUsedPowersTheKitUpFreshWithOneWarning) {
    const auto path = vyrsim::kit_state_path();
    std::string good;
    {
        KeptKit saver;
        // The temporary bridge ends with this statement, so the state is on disk before the next
        // line reads it.
        saver.connect().write_register(addr("VOVDIS"), 20);
        good = read_file(path);
    }
    // The ELF literal is split after its first byte because a hex escape takes in all hex digits
    // that follow, and E is one. The reasons are only the opening of each message, since the rest
    // can depend on the text.
    const std::pair<std::string, std::string> cases[] = {
        {"", "it is empty"},
        {good.substr(0, good.size() / 2), "the line"},
        {std::string(good).replace(good.find("format 1"), 8, "format 9"), "it has format 9"},
        {"\x7f" "ELF\x02\x01\x01", "it does not start with its format line"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(reason);
        write_file(path, text);
        KeptKit kept;
        // 6 is the power-on value; a 20 would mean that part of the refused state had got through.
        EXPECT_EQ(kept.connect().read_register(addr("VOVDIS")), 6);
        ASSERT_EQ(kept.warnings.size(), 1u);
        const std::string start = "the simulated kit's saved state cannot be used (" + path.string() + ": " + reason;
        EXPECT_EQ(kept.warnings[0].rfind(start, 0), 0u) << kept.warnings[0];
        EXPECT_NE(kept.warnings[0].find("; the kit powers up fresh"), std::string::npos);
        EXPECT_NO_THROW(vyrsim::parse_kit_state(read_file(path))) << "the fresh kit was saved";
    }
}

// The wall-clock time between programs counts as idle time; a clock set back counts as none.
TEST(KitStateFile, TheTimeAwayFromTheFileIsIdleTime) {
    struct Case {
        std::chrono::seconds away;
        std::int64_t tick;
    };
    // A state saved an hour ago at tick 5000 comes back near tick 3605000. One dated an hour ahead
    // gives a negative time away and stays near 5000.
    const Case cases[] = {{1h, 5'000 + 3'600'000}, {-1h, 5'000}};
    for (const auto& c : cases) {
        SimBench used;
        used.write("VOVDIS", 20);
        auto state = used.kit->state();
        state.chip.tick = 5'000;
        const auto saved_at = std::chrono::system_clock::now() - c.away;
        write_file(vyrsim::kit_state_path(), vyrsim::kit_state_text({state, saved_at}));

        KeptKit kept(IdleTime::BOUNDED);
        auto bridge = kept.connect();
        // The tolerance of 2000 ticks, or two seconds, takes up the real time that passes between
        // writing the file and connecting.
        EXPECT_NEAR(static_cast<double>(kept.kit->chip().tick()), static_cast<double>(c.tick), 2'000.0);
        EXPECT_EQ(bridge.read_register(addr("VOVDIS")), 20);
    }
}

TEST(KitStateFile, PowerCyclingForgetsTheStateSoTheNextConnectionMeetsAFreshKit) {
    const auto path = vyrsim::kit_state_path();
    KeptKit kept;
    kept.connect().write_register(addr("VOVDIS"), 20);
    ASSERT_TRUE(std::filesystem::exists(path));

    EXPECT_TRUE(vyrsim::power_cycle_kit(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(vyrsim::power_cycle_kit(path)) << "an unused kit is already off";

    // The same Kit object has been used with the 20 before; without a file the connection powers
    // it up anew.
    EXPECT_EQ(kept.connect().read_register(addr("VOVDIS")), 6) << "also for a program that used it before";
    // Only the read's quiet time has passed since the kit powered up.
    EXPECT_EQ(kept.kit->chip().tick(), vyri2c::SC18IM704PWJ::QUIET_TIME.count());
    EXPECT_TRUE(kept.warnings.empty());
}

TEST(KitStateFile, WithoutAUsableFolderTheKitWorksForThisProgramAlone) {
    KeptKit kept;
    // A regular file stands where the folder should be, so nothing can be opened or created below
    // it.
    const auto not_a_folder = vyrsim::kit_state_path().parent_path() / "a_file";
    write_file(not_a_folder, "");
    const vyrsim::KitStateFile unusable{[&] { return not_a_folder / "simulated_kit_state.txt"; },
                                        [&](const std::string& w) { kept.warnings.push_back(w); }};
    SC18IM704PWJ bridge(81, std::make_unique<vyrsim::SimLink>(kept.kit, unusable));
    bridge.write_register(addr("VOVDIS"), 20);
    EXPECT_EQ(bridge.read_register(addr("VOVDIS")), 20);
    ASSERT_EQ(kept.warnings.size(), 1u);
    EXPECT_EQ(kept.warnings[0].rfind("the simulated kit cannot keep its state (cannot open ", 0), 0u)
        << kept.warnings[0];
    EXPECT_NE(kept.warnings[0].find("); it forgets it when this program ends"), std::string::npos);
}

// Whatever lies at the state's path, opening the kit neither waits for a writer nor reads without
// end: it is refused, named, and the kit powers up fresh. A FIFO that made it wait would hang here.
TEST(KitStateFile, APathThatHoldsNoSmallRegularFileIsRefusedAtOnce) {
    namespace fs = std::filesystem;
    const auto path = vyrsim::kit_state_path();
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string reason;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, " is not a regular file"},
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", path); }, " is not a regular file"},
        {"a state one byte too long",
         [&] {
             std::string text = vyrsim::kit_state_text({SimBench().kit->state(), std::chrono::system_clock::now()});
             // The filler's length comes from the state's own, so the file ends just past 32 *
             // 1024 = 32768 bytes however long the state is. The subtraction is unsigned and needs
             // a state no longer than that.
             text.insert(0, "#" + std::string(32 * 1024 - text.size(), '-') + "\n");
             write_file(path, text);
         },
         " is larger than 32768 bytes"},
        {"a directory", [&] { fs::create_directories(path / "inside"); }, " is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, because mkfifo and create_symlink fail on an
        // existing path. A link is removed itself, not what it points to.
        fs::remove_all(path);
        c.make();
        KeptKit kept;
        EXPECT_EQ(kept.connect().read_register(addr("VOVDIS")), 6);
        ASSERT_GE(kept.warnings.size(), 1u);
        EXPECT_EQ(kept.warnings[0], "the simulated kit's saved state cannot be used (" + path.string() + c.reason +
                                        "); the kit powers up fresh");
        // symlink_status looks at the path itself, so a link left in place would not pass as the
        // regular file. The directory is not empty and stays where it is, hence the second warning
        // about the save.
        if (fs::is_directory(fs::symlink_status(path))) {
            ASSERT_EQ(kept.warnings.size(), 2u);
            EXPECT_EQ(kept.warnings[1], "the simulated kit's state was not saved: " + path.string() + " is a directory");
        } else {
            EXPECT_EQ(kept.warnings.size(), 1u);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << "the fresh kit's state replaced it";
            EXPECT_NO_THROW(vyrsim::parse_kit_state(read_file(path)));
        }
    }
}

// A program killed while saving leaves its new file beside the state; the next save removes such
// files, and only those.
TEST(KitStateFile, ASaveRemovesWhatSavesCutOffLeftBehind) {
    const auto folder = vyrsim::kit_state_path().parent_path();
    // Leftovers have digits alone between the state's name and .tmp; these two hold the smallest
    // and the largest 32-bit unsigned number.
    const std::set<std::string> left_by_saves{"simulated_kit_state.txt.0.tmp", "simulated_kit_state.txt.4294967295.tmp"};
    // Each name breaks the pattern in one place: a letter, no digits, something after .tmp,
    // another file's name, no .tmp.
    const std::set<std::string> others{"simulated_kit_state.txt.12a.tmp", "simulated_kit_state.txt..tmp",
                                       "simulated_kit_state.txt.12.tmp.keep", "config.yaml.12.tmp",
                                       "simulated_kit_state.txt.12"};
    for (const auto& name : left_by_saves) write_file(folder / name, "format 1\nsaved_at");
    for (const auto& name : others) write_file(folder / name, "kept");

    KeptKit().connect().write_register(addr("VOVDIS"), 20);
    std::set<std::string> expected = others;
    expected.insert({"simulated_kit_state.txt", "simulated_kit_state.lock"});
    EXPECT_EQ(files_in(folder), expected);
    EXPECT_EQ(KeptKit().connect().read_register(addr("VOVDIS")), 20);
}
