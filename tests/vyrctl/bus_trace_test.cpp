/*
 * Runs the vyrctl command line against a simulated kit and checks the bus trace: its text form on
 * stderr, its JSON Lines form in a file, and the refusal of options that do not fit. SimKit ties
 * the kit, its clock and the port catalogue together, and its run() returns the status, stdout and
 * stderr that the tests compare.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "source_tree.hpp"
#include "vyrctl_runner.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyrserial/ports.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/sim_link.hpp"

namespace {

// The simulated kit as port SIM, on a virtual clock, so that the trace's times are the same each run.
struct SimKit {
    // Members are initialised in the order of declaration, and the kit takes the clock, so the
    // clock has to stay first.
    std::shared_ptr<vyri2c::VirtualClock> clock = std::make_shared<vyri2c::VirtualClock>();
    std::shared_ptr<vyrsim::Kit> kit = std::make_shared<vyrsim::Kit>(clock);
    vyri2c::PortCatalogue ports = vyrserial::port_catalogue();

    SimKit() { vyrsim::add_simulated_kit(ports, kit); }

    // The command gets the kit's own clock, so its waits move the time that the simulator sees.
    fixtures::Outcome run(const std::vector<std::string>& args) { return fixtures::run_vyrctl(args, ports, *clock); }
};

std::vector<std::string> lines(const std::string& text) {
    // A final newline adds no empty last element: "a\nb\n" gives two lines.
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::filesystem::path fresh_folder() {
    // The folder is named after the running test, so this must be called inside one. What an
    // earlier run left there is removed first.
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    const auto folder = std::filesystem::temp_directory_path() / ("vyrctl_bus_trace_" + test);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

TEST(VyrctlTrace, ReadShowsTheAlignmentCheckTheBurstAndItsReplyInOrderWithStdoutUnchanged) {
    SimKit kit;
    // The untraced read gives the stdout to compare with. It also moves the clock, yet the trace
    // below starts at 0.000 ms: its times count from the opening of the connection.
    const auto plain = kit.run({"read", "--port", "SIM", "--start", "5", "--count", "3"});
    const auto traced = kit.run({"--trace", "read", "--port", "SIM", "--start", "5", "--count", "3"});
    ASSERT_EQ(traced.status, 0) << traced.err;
    EXPECT_EQ(traced.out, plain.out);
    EXPECT_EQ(traced.out, "0x06, 0x05, 0x3A\n");
    // The driver waits three byte times after each reply for stray bytes, which the virtual clock
    // passes at once.
    const std::vector<std::string> expected{
        "     0.000 ms  !  connection to SIM opened",
        "     0.000 ms  →  52 00 01 50  R bridge 0x00 0x01 P (alignment check)",
        "     0.000 ms  ←  F0 02  R bridge 0x00 0x01 → F0 02 (alignment check)",
        "     3.000 ms  →  53 A2 01 05 53 A3 03 50  S 0xA2 W 0x05 (VOVDIS) S 0xA3 R 3 bytes P",
        "     3.000 ms  ←  06 05 3A  S 0xA3 R 3 bytes from 0x05 → VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A",
        "     6.000 ms  !  connection closed",
    };
    EXPECT_EQ(lines(traced.err), expected);
}

TEST(VyrctlTrace, WriteToAFileAsJsonLinesNamesEveryRegisterOfTheBurstAndReadsItBack) {
    SimKit kit;
    const auto trace_file = fresh_folder() / "trace.jsonl";
    const auto outcome = kit.run({"--trace=" + trace_file.string(), "--trace-format", "jsonl", "write", "--port", "SIM",
                                  fixtures::source_file("examples/config_reset.yaml").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "Registers written successfully.\n");
    EXPECT_EQ(outcome.err, "");

    std::ifstream in(trace_file);
    std::vector<nlohmann::json> entries;
    for (std::string line; std::getline(in, line);) entries.push_back(nlohmann::json::parse(line));
    std::vector<std::string> directions;
    for (const auto& e : entries) directions.push_back(e["direction"]);
    // The write burst has no reply, so the request to read it back follows directly: sent, sent,
    // received.
    const std::vector<std::string> expected{"event", "sent", "received", "sent", "sent", "received", "event"};
    // Fatal, because the checks below index the entries by position.
    ASSERT_EQ(directions, expected);
    EXPECT_EQ(entries[1]["meaning"], "R bridge 0x00 0x01 P (alignment check)");
    EXPECT_EQ(entries[4]["meaning"], "S 0xA2 W 0x00 (VERSION) S 0xA3 R 49 bytes P");

    const std::string burst = entries[3]["meaning"];
    EXPECT_TRUE(burst.starts_with("S 0xA2 W 49 bytes from 0x00: VERSION=0x00 ")) << burst;
    const std::string read_back = entries[5]["meaning"];
    for (const auto& reg : vyri2c::VYR58641B::get().REG().get_register_list()) {
        // The burst is 49 bytes from 0x00, so it cannot reach the part number registers, which
        // start at 0xE0.
        if (reg.address > 43) continue;
        // The space before the name and the =0x after it make this a match of the whole name, so a
        // register does not pass as part of a longer one.
        EXPECT_NE(burst.find(" " + reg.name + "=0x"), std::string::npos) << reg.name;
        EXPECT_NE(read_back.find(" " + reg.name + "=0x"), std::string::npos) << reg.name;
    }
}

TEST(VyrctlTrace, OptionsItCannotTakeAreToldWithWhatToDo) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err_start;
    };
    // Wrong use exits with 2; a trace file that cannot be opened exits with 1.
    const Case cases[] = {
        {{"--trace-format", "jsonl", "read", "--port", "SIM"}, 2,
         "--trace-format applies only with --trace\nRun 'vyrctl --help' for the options given before the command.\n"},
        {{"read", "--port", "SIM", "--trace"}, 2, "'--trace' goes before the command: vyrctl --trace read ...\n"},
        {{"--trace", "--trace-format", "csv", "read", "--port", "SIM"}, 2, "--trace-format: csv not in {text,jsonl}"},
        {{"--trace=/nonexistent-folder/trace.txt", "read", "--port", "SIM"}, 1,
         "cannot write the bus trace to /nonexistent-folder/trace.txt: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SimKit kit;
        const auto outcome = kit.run(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.args.front();
        // Compares the start alone, since more text may follow, as after the refused csv format.
        EXPECT_TRUE(outcome.err.starts_with(c.err_start)) << outcome.err;
        EXPECT_EQ(outcome.out, "") << c.args.front();
    }
}
