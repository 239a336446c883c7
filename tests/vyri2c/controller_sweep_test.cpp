/*
 * Checks parameter sweeps, the read-back comparison and the bytes sent to the bridge. A sweep
 * expands a mapping into combinations, and for each one applies it, writes the register image,
 * reads it back and waits for Enter. Two doubles make this visible: a driver that stores bursts in
 * memory and a controller whose single register changes with each step. The later tests use the
 * real chip controller, either on that driver or on a bridge whose frames are recorded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "recording_link.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/config/vyrxxxxx_controller.hpp"

using namespace vyri2c;

namespace {

// Records the bursts written and keeps them as a chip would, except in a stuck register.
class RecordingDriver : public I2cDriver {
public:
    RecordingDriver() : I2cDriver(81) {}
    std::vector<int> read_n_registers(int reg, int n) override {
        reads.emplace_back(reg, n);
        // Copies the range from reg up to reg + n, so the two together must stay within the 256
        // bytes of memory.
        return {memory.begin() + reg, memory.begin() + reg + n};
    }
    int read_register(int reg) override { return read_n_registers(reg, 1)[0]; }
    void write_n_registers(int reg, const std::vector<int>& data) override {
        // Recorded before the bytes are stored, so a write to a stuck register still counts as
        // sent.
        writes.emplace_back(reg, data);
        for (std::size_t i = 0; i < data.size(); ++i) {
            const auto address = static_cast<std::size_t>(reg) + i;
            if (static_cast<int>(address) != stuck) memory[address] = data[i];
        }
    }
    void write_register(int reg, int data) override { write_n_registers(reg, {data}); }

    std::vector<std::pair<int, std::vector<int>>> writes;
    std::vector<std::pair<int, int>> reads;
    std::vector<int> memory = std::vector<int>(256, 0);
    // Address of the register that ignores writes; -1 matches no address, so by default everything
    // is kept.
    int stuck = -1;
};

// A one-entry image that shows which mapping was applied last.
class SweepController : public VYRxxxxx_Controller {
public:
    explicit SweepController(I2cDriver* bridge)
        : VYRxxxxx_Controller(bridge, image()) {}
    void apply_yaml_config(const Value& yaml_cfg) override {
        applied.push_back(yaml_cfg.repr());
        // The number of mappings applied so far becomes the register value, so each step writes a
        // different byte and a register that failed to change is noticed.
        cfg["ENTRY"].value = static_cast<int>(applied.size());
    }
    std::vector<std::string> applied;

private:
    static RegisterSetConfig image() {
        RegisterSetConfig image;
        image.add("ENTRY", Register{0, "ENTRY", "rw", 0});
        return image;
    }
};

struct Sweep {
    std::string output;
    std::vector<std::string> applied;
    std::size_t writes;
    std::string mapping_after;
};

// Runs one sweep on fresh doubles. The mapping is a local copy, but loop_configs changes it in
// place by wrapping single values in lists, and mapping_after records that.
Sweep sweep(Value mapping, const std::string& input) {
    RecordingDriver driver;
    SweepController controller(&driver);
    std::istringstream in(input);
    std::ostringstream out;
    controller.loop_configs(mapping, in, out);
    return {out.str(), controller.applied, driver.writes.size(), mapping.repr()};
}

// Pads a key to the 30 columns of the report. A longer key would make the unsigned subtraction
// wrap, so keys must not exceed 30 characters.
std::string field(const std::string& key) { return key + std::string(30 - key.size(), ' '); }

}  // namespace

TEST(Sweep, AppliesEveryCombinationLastKeyFastestAndWaitsForEnterEachTime) {
    // The step count is the product of the list lengths, 1 * 2 * 3 = 6, and the input holds one
    // Enter for each step, the last included. A is left out of the report because it was given as
    // a single value.
    Sweep s = sweep(Map{{"A", 1}, {"B", List{"x", "y"}}, {"C", List{"p", "q", "r"}}}, "\n\n\n\n\n\n");
    std::string expected = "The following parameters are being swept:\n"
                           "\t" + field("B") + ": ['x', 'y']\n"
                           "\t" + field("C") + ": ['p', 'q', 'r']\n"
                           "\t-> 6 combinations\n\n";
    std::vector<std::string> applied;
    int step = 0;
    for (const char* b : {"x", "y"}) {
        for (const char* c : {"p", "q", "r"}) {
            ++step;
            expected += "step " + std::to_string(step) + " of 6 applied" +
                        (step < 6 ? " (press ENTER to switch to next step):\n"
                                  : "; that was the last step (press ENTER to finish):\n") +
                        "\t" + field("B") + ": " + b + "\n"
                        "\t" + field("C") + ": " + c + "\n";
            // The applied mapping holds the chosen single values, not lists, even for A, which the
            // sweep wraps internally.
            applied.push_back(std::string("{'A': 1, 'B': '") + b + "', 'C': '" + c + "'}");
        }
    }
    EXPECT_EQ(s.output, expected + "Done !\n");
    EXPECT_EQ(s.applied, applied);
    EXPECT_EQ(s.writes, 6u);
    EXPECT_EQ(s.mapping_after, "{'A': [1], 'B': ['x', 'y'], 'C': ['p', 'q', 'r']}");
}

TEST(Sweep, WithoutListsAppliesOnceAndWithAnEmptyListNever) {
    Sweep once = sweep(Map{{"A", 1}, {"B", true}}, "\n");
    EXPECT_EQ(once.output, "The following parameters are being swept:\n\t-> 1 combinations\n\n"
                           "step 1 of 1 applied; that was the last step (press ENTER to finish):\n"
                           "Done !\n");
    EXPECT_EQ(once.applied, std::vector<std::string>{"{'A': 1, 'B': True}"});
    EXPECT_EQ(once.mapping_after, "{'A': [1], 'B': [True]}");

    // The count reports the empty product, wherever the empty list stands.
    Sweep never = sweep(Map{{"A", List{1, 2}}, {"B", List{}}, {"C", List{3}}}, "");
    EXPECT_EQ(never.output, "The following parameters are being swept:\n"
                            "\t" + field("A") + ": [1, 2]\n"
                            "\t" + field("B") + ": []\n"
                            "\t" + field("C") + ": [3]\n"
                            "\t-> 0 combinations\n\nDone !\n");
    EXPECT_TRUE(never.applied.empty());
    EXPECT_EQ(never.writes, 0u);
}

TEST(Sweep, StopsWhenTheInputEndsOrAStepFails) {
    RecordingDriver driver;
    SweepController controller(&driver);
    Value mapping = Map{{"A", List{1, 2}}};
    // One Enter for two steps: the first step passes, the second is applied and written, and then
    // the wait meets the end of the input.
    std::istringstream in("\n");
    std::ostringstream out;
    EXPECT_THROW(controller.loop_configs(mapping, in, out), FileError);
    EXPECT_EQ(controller.applied.size(), 2u);

    VYR58641B_Controller chip(&driver);
    Value incomplete = Map{{"SRC1_MODE", List{"MPPT"}}};
    std::istringstream enter("\n");
    EXPECT_THROW(chip.loop_configs(incomplete, enter, out), KeyError);
    // Still the two bursts of the first sweep on the same driver. The chip controller failed on a
    // missing key before it wrote anything.
    EXPECT_EQ(driver.writes.size(), 2u);
}

TEST(Sweep, EachStepIsReadBackAndADifferenceStopsTheSweepThere) {
    RecordingDriver driver;
    SweepController controller(&driver);
    Value mapping = Map{{"A", List{1, 2, 3}}};
    std::istringstream in("\n\n\n");
    std::ostringstream out;
    controller.loop_configs(mapping, in, out);
    // The image has one register at address 0, hence one read of length 1 for each of the three
    // steps.
    EXPECT_EQ(driver.reads, (std::vector<std::pair<int, int>>(3, {0, 1}))) << "one read of the image per step";

    RecordingDriver stuck;
    // Register 0 keeps its initial 0 while the first step writes 1, so the very first read-back
    // differs.
    stuck.stuck = 0;
    SweepController failing(&stuck);
    std::istringstream enter("\n\n\n");
    try {
        failing.loop_configs(mapping, enter, out);
        FAIL() << "a step whose register kept its old value passed";
    } catch (const ReadBackError& e) {
        EXPECT_EQ(e.lines(), std::vector<std::string>{"ENTRY (0x00): wrote 0x01, read back 0x00"});
    }
    EXPECT_EQ(failing.applied.size(), 1u) << "the sweep stops at the failed step";
}

TEST(ReadBackCheck, ComparesWritableRegistersExceptCtrl) {
    VYR58641B_Controller controller;
    controller.cfg["CTRL"].value = 1;
    controller.cfg["VOVCH"].value = 0x5B;
    // Starts as an exact copy of the image; the lines below then change just the entries the
    // comparison must ignore.
    auto read = controller.cfg.register_values_to_list();
    read[23] = 0;         // CTRL: the chip acts on it rather than keeping it
    read[0] = 0x11;       // VERSION: read-only
    read[44] = 0x31;      // PN0: read-only
    EXPECT_TRUE(compare_read_back(controller.cfg, read).matches());

    read[controller.cfg["VOVCH"].address] = 0x50;
    const auto read_back = compare_read_back(controller.cfg, read);
    EXPECT_EQ(read_back.differing, std::vector<int>{controller.cfg["VOVCH"].address});
    EXPECT_EQ(describe_registers(read_back),
              std::vector<std::string>{
                  fmt::format("VOVCH (0x{:02X}): wrote 0x5B, read back 0x50", controller.cfg["VOVCH"].address)});

    // The image has 49 registers, so a list of 48 is refused rather than compared in part.
    EXPECT_THROW(compare_read_back(controller.cfg, std::vector<int>(48, 0)), ValueError);
}

TEST(BridgeTransfers, TheImageGoesOutAsOneBurstAndIsReadBackFromAddressZero) {
    auto wire = std::make_shared<Wire>();
    // The replies are 0 to 48, so each byte read back equals its register address and a shifted
    // result would show.
    for (int i = 0; i < 49; ++i) wire->replies.push_back(static_cast<std::uint8_t>(i));
    SC18IM704PWJ bridge(81, std::make_unique<RecordingLink>(wire));
    VYR58641B_Controller controller(&bridge);
    controller.cfg["CTRL"].value = 1;
    controller.i2c_write_config();
    std::vector<int> back = controller.i2c_read_config();

    ASSERT_EQ(wire->frames.size(), 2u);
    // The frame starts with S (0x53) and ends with P (0x50). 0xA2 is the device address 81 shifted
    // left by one with the write bit clear. The length 50 covers the start register and the 49
    // values.
    std::vector<std::uint8_t> burst = {0x53, 0xA2, 50, 0x00};
    for (int i = 0; i < 49; ++i) burst.push_back(i == 23 ? 1 : 0);
    burst.push_back(0x50);
    EXPECT_EQ(wire->frames[0], burst);
    // One frame holds both halves: a one-byte write that selects register 0, then a second S with
    // 0xA3, the same address with the read bit set, asking for 49 bytes. The single P at the end
    // keeps it one transaction.
    EXPECT_EQ(wire->frames[1], (std::vector<std::uint8_t>{0x53, 0xA2, 1, 0, 0x53, 0xA3, 49, 0x50}));
    ASSERT_EQ(back.size(), 49u);
    EXPECT_EQ(back[48], 48);

    // Without a bridge a controller can still build an image, but both transfers are refused.
    VYR58641B_Controller offline;
    EXPECT_THROW(offline.i2c_write_config(), AssertionError);
    EXPECT_THROW(offline.i2c_read_config(), AssertionError);
}

TEST(BridgeTransfers, AnImageValueThatIsNoByteSendsNothing) {
    RecordingDriver driver;
    VYR58641B_Controller controller(&driver);
    // 300 does not fit a byte. The whole image has to be checked before the burst starts, or the
    // chip could receive part of it.
    controller.cfg["TEMPPROTECTEN"].value = 300;
    EXPECT_THROW(controller.i2c_write_config(), ValueError);
    EXPECT_TRUE(driver.writes.empty());
}
