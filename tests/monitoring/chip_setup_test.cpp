/*
 * Checks how the chip is prepared for monitoring and put back afterwards, down to the bytes and
 * order of the frames sent. A simulated kit logs each frame with its time; tests start the set-up,
 * then compare the log, the returned backup and the chip's own registers. The order matters: the
 * backup is read before any register is written, and the set-up is read back before CTRL loads it.
 * Stuck registers and corrupted reads show where the set-up stops, what it leaves unwritten and
 * what a restore reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../vyri2c/recording_link.hpp"
#include "../vyrsim/sim_bench.hpp"
#include "vyr_monitoring/chip_setup.hpp"

using namespace vyr_monitoring;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

namespace {

const vyri2c::VYR58641B& chip() { return vyri2c::VYR58641B::get(); }
// IRQFLG1's end-of-window flag.
constexpr int APMDONE = 0x40;

// The kit's bridge sees each frame whole; its time on the kit's clock tells where pauses fall.
struct ObservedKit : SimBench {
    // Writes the four source registers in one go from SRC1REGU0, then empties the log so that a
    // test sees just the frames that follow.
    void set_sources(int src1_regu0, int src1_regu1, int src2_regu0, int src2_regu1) {
        bridge.write_n_registers(addr("SRC1REGU0"), {src1_regu0, src1_regu1, src2_regu0, src2_regu1});
        frames.clear();
        times.clear();
    }

    explicit ObservedKit(vyrsim::KitOptions options = {}) : SimBench(std::move(options)) {
        // The observer holds a pointer to this object, so an ObservedKit has to stay where it was
        // built. Each call adds one entry to both logs, which keeps frames[i] and times[i]
        // together.
        kit->set_frame_observer([this](std::span<const std::uint8_t> frame, auto) {
            frames.emplace_back(frame.begin(), frame.end());
            times.push_back(clock->now());
        });
    }

    std::vector<int> start() {
        // The backup is an output argument, so that it reaches the caller even when the set-up
        // throws; tests that expect an exception call the function themselves.
        std::vector<int> backup;
        configure_chip_for_monitoring(bridge, chip(), *clock, backup);
        return backup;
    }

    // Writes of two registers: the MPPT rewrites.
    std::vector<Bytes> pair_writes() const {
        std::vector<Bytes> writes;
        // A write frame's third byte counts the register address plus the data, so two registers
        // give 3 and a frame of 7 bytes. A register read is 8 bytes long and does not match.
        for (const auto& f : frames)
            if (f.size() == 7 && f[0] == 0x53 && f[1] == 0xA2 && f[2] == 0x03) writes.push_back(f);
        return writes;
    }

    std::vector<Bytes> frames;
    std::vector<vyri2c::Nanos> times;
};

}  // namespace

TEST(ChipSetup, StartSendsExactlyTheseFramesInOrder) {
    ObservedKit sim;
    // Source 1 in MPPT: ratio 70 %, period 116 ms, wait 7.3 ms. Source 2 at a constant voltage.
    sim.set_sources(0x07, 0x02, 0x04, 0x06);
    const auto backup = sim.start();

    const std::vector<Bytes> expected{
        {0x57, 0x02, 0x54, 0x50},                          // GPIO0 an input for the interrupt line
        {0x53, 0xA2, 0x01, 0x00, 0x53, 0xA3, 0x31, 0x50},  // 49 registers from 0
        {0x53, 0xA2, 0x01, 0x00, 0x53, 0xA3, 0x31, 0x50},  // again: the backup is what two reads agree on
        {0x53, 0xA2, 0x02, 19, 0x1F, 0x50},                // APM: all four, power, 233 ms
        {0x53, 0xA2, 0x02, 20, 0x00, 0x50},                // APMACC
        {0x53, 0xA2, 0x02, 17, 0x01, 0x50},                // TEMPPROTECT
        {0x53, 0xA2, 0x02, 13, 0xFF, 0x50},                // TEMPCOLDCH
        {0x53, 0xA2, 0x02, 14, 0x02, 0x50},                // TEMPHOTCH
        {0x53, 0xA2, 0x02, 15, 0xFF, 0x50},                // TEMPCOLDDIS
        {0x53, 0xA2, 0x02, 16, 0x02, 0x50},                // TEMPHOTDIS
        {0x53, 0xA2, 0x01, 1, 0x53, 0xA3, 0x02, 0x50},     // SRC1REGU0, SRC1REGU1
        {0x53, 0xA2, 0x01, 3, 0x53, 0xA3, 0x02, 0x50},     // SRC2REGU0, SRC2REGU1
        {0x53, 0xA2, 0x03, 1, 0x07, 0x0A, 0x50},           // source 1 at 233 ms, ratio and wait kept
        {0x53, 0xA2, 0x02, 21, 0x00, 0x50},                // IRQEN0
        {0x53, 0xA2, 0x02, 22, 0x40, 0x50},                // IRQEN1: APMDONE
        {0x53, 0xA2, 0x01, 1, 0x53, 0xA3, 22, 0x50},       // the set-up read back, SRC1REGU0 to IRQEN1
        {0x53, 0xA2, 0x01, 25, 0x53, 0xA3, 0x01, 0x50},    // IRQFLG1, discarded
        {0x53, 0xA2, 0x02, 23, 0x01, 0x50},                // CTRL: load
    };
    ASSERT_EQ(sim.frames, expected);
    // Frame 12 is the rewrite of source 1 and frame 13 the write to IRQEN0, so the difference is
    // the pause between them.
    EXPECT_EQ(sim.times[13] - sim.times[12], vyri2c::Nanos(100ms)) << "the pause before the interrupt enables";

    ASSERT_EQ(backup.size(), 49u);
    // The backup is indexed by register address: entry 1 is SRC1REGU0, entry 2 SRC1REGU1.
    EXPECT_EQ(backup[1], 0x07);
    EXPECT_EQ(backup[2], 0x02) << "the backup keeps the 116 ms period";
    // 0x02 became 0x0A: the period bits went from 116 ms to 233 ms, while the low three bits, the
    // wait, stayed.
    EXPECT_EQ(sim.kit->chip().peek(2), 0x0A);
    // Source 2 is not in MPPT, so its register keeps 0x06.
    EXPECT_EQ(sim.kit->chip().peek(4), 0x06);
}

// Setting 0x08 in a source's second register turns 116 ms into 233 ms, as in 0x00 to 0x08 or 0x07
// to 0x0F. Whether the source is in MPPT shows in its first register, so both have to be looked
// at: rewriting a constant-voltage source would change its voltage level instead.
TEST(ChipSetup, OnlyAnMpptSourceSamplingEvery116MsIsRewritten) {
    struct Case {
        const char* what;
        int src1_0, src1_1, src2_0, src2_1;
        std::vector<Bytes> writes;
    };
    const Case cases[] = {
        // Level code 50 puts 0 in the bits that hold an MPPT period: they read as 116 ms.
        {"constant voltage whose level bits read as 116", 0x04, 0x06, 0x04, 0x06, {}},
        {"source 2 with the last ratio and wait", 0x04, 0x06, 0x0F, 0x07, {{0x53, 0xA2, 0x03, 3, 0x0F, 0x0F, 0x50}}},
        {"both", 0x01, 0x00, 0x0B, 0x05,
         {{0x53, 0xA2, 0x03, 1, 0x01, 0x08, 0x50}, {0x53, 0xA2, 0x03, 3, 0x0B, 0x0D, 0x50}}},
        {"MPPT at 465 ms and 233 ms", 0x01, 0x10, 0x01, 0x08, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObservedKit sim;
        sim.set_sources(c.src1_0, c.src1_1, c.src2_0, c.src2_1);
        sim.start();
        EXPECT_EQ(sim.pair_writes(), c.writes);
    }
}

TEST(ChipSetup, RestoreWritesTheBackupInOneFrameLoadsItAndReadsItBack) {
    ObservedKit sim;
    sim.set_sources(0x07, 0x02, 0x04, 0x06);
    const auto backup = sim.start();
    sim.advance_ms(1000);
    sim.frames.clear();

    EXPECT_TRUE(restore_registers(sim.bridge, chip(), backup).empty());
    // 0x32 is 50: the start address plus the 49 saved registers.
    Bytes burst{0x53, 0xA2, 0x32, 0x00};
    burst.insert(burst.end(), backup.begin(), backup.end());
    burst.push_back(0x50);
    const std::vector<Bytes> expected{
        burst,
        {0x53, 0xA2, 0x02, 23, 0x01, 0x50},             // CTRL: the chip runs the restored registers
        {0x53, 0xA2, 0x01, 1, 0x53, 0xA3, 22, 0x50},    // SRC1REGU0 to IRQEN1 read back
    };
    EXPECT_EQ(sim.frames, expected);
    EXPECT_EQ(sim.kit->chip().peek(2), 0x02) << "source 1 back at 116 ms";
    EXPECT_EQ(sim.kit->chip().peek(19), backup[19]) << "the APM as it was";

    sim.frames.clear();
    // An empty backup, as left by a set-up that failed before saving anything, must not send a
    // frame.
    EXPECT_TRUE(restore_registers(sim.bridge, chip(), {}).empty());
    EXPECT_TRUE(sim.frames.empty()) << "no backup, nothing to restore";
}

TEST(ChipSetup, AStopOnANeverConfiguredChipLeavesItsPowerMonitorAtRest) {
    // At power-on CTRL reads 0: writing the backup back alone would leave the set-up running.
    ObservedKit sim;
    const auto backup = sim.start();
    // Makes sure the case is the intended one: with a saved CTRL of 1, the restore's separate load
    // would not be put to the test.
    ASSERT_EQ(backup[addr("CTRL")], 0);
    sim.advance_ms(2000);
    ASSERT_TRUE(restore_registers(sim.bridge, chip(), backup).empty());

    // Discards the flag left by windows that ended before the restore; otherwise the check below
    // would see an old one.
    sim.read("IRQFLG1");
    const auto before = sim.bridge.read_n_registers(addr("APM0SRC1"), 9);
    // Over eight windows of 233 ms fit into 2 s (8 x 233 = 1864 ms), so a monitor still running
    // would raise the flag.
    sim.advance_ms(2000);
    EXPECT_EQ(sim.read("IRQFLG1") & APMDONE, 0) << "no end-of-window flag";
    EXPECT_EQ(sim.bridge.read_n_registers(addr("APM0SRC1"), 9), before) << "the monitor's results stand still";
}

// The three stuck registers are written at different stages of the set-up: APM first, the last
// temperature threshold, and the last interrupt enable. The single read-back before CTRL has to
// catch each of them.
TEST(ChipSetup, ARegisterThatIgnoresTheSetUpStopsItBeforeTheChipLoadsIt) {
    struct Case {
        int stuck;
        const char* message;
    };
    const Case cases[] = {
        {0x13, "The chip did not take the monitoring set-up: APM (0x13) reads 0x00, not 0x1F."},
        {0x16, "The chip did not take the monitoring set-up: IRQEN1 (0x16) reads 0x00, not 0x40."},
        {0x10, "The chip did not take the monitoring set-up: TEMPHOTDIS (0x10) reads 0x18, not 0x02."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stuck);
        vyrsim::KitOptions options;
        options.faults.stuck_register = static_cast<std::uint8_t>(c.stuck);
        ObservedKit sim(options);
        std::vector<int> backup;
        try {
            configure_chip_for_monitoring(sim.bridge, chip(), *sim.clock, backup);
            // Reached when no exception came, which would mean a chip that ignored a register was
            // accepted.
            ADD_FAILURE() << "the set-up passed";
        } catch (const vyri2c::ChipStateError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(backup.size(), 49u) << "the backup stays for the restore";
        const Bytes ctrl_load{0x53, 0xA2, 0x02, 23, 0x01, 0x50};
        EXPECT_EQ(std::count(sim.frames.begin(), sim.frames.end(), ctrl_load), 0) << "CTRL never written";
        const Bytes re_read{0x53, 0xA2, 0x01, static_cast<std::uint8_t>(c.stuck), 0x53, 0xA3, 0x01, 0x50};
        // A register that differs is read again on its own before the set-up gives up, so one
        // corrupted read is not taken for a refused write.
        EXPECT_EQ(std::count(sim.frames.begin(), sim.frames.end(), re_read), 3) << "read again three times";
    }
}

// With half the bytes at risk, no two of the six 49-byte reads agree. The set-up then gives up
// with an empty backup rather than overwrite registers it could not restore.
TEST(ChipSetup, ABackupThatNeverReadsTheSameTwiceWritesNothingToTheChip) {
    vyrsim::KitOptions options;
    options.faults.corrupt_chip_probability = 0.5;
    ObservedKit sim(options);
    std::vector<int> backup;
    EXPECT_THROW(configure_chip_for_monitoring(sim.bridge, chip(), *sim.clock, backup), vyri2c::ChipStateError);
    EXPECT_TRUE(backup.empty());
    ASSERT_EQ(sim.frames.size(), 7u) << "the GPIO frame and six reads";
    for (std::size_t i = 1; i < sim.frames.size(); ++i)
        EXPECT_EQ(sim.frames[i], Bytes({0x53, 0xA2, 0x01, 0x00, 0x53, 0xA3, 0x31, 0x50})) << "a read, never a write";
}

TEST(ChipSetup, OnANoisyLineTheBackupIsTheChipsOwnRegisters) {
    // About one 49-byte read in five has a flipped byte among the writable registers.
    int trusted = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        vyrsim::KitOptions options;
        options.seed = seed;
        options.faults.corrupt_chip_probability = 0.01;
        ObservedKit sim(options);
        std::vector<int> chip_registers;
        // Peeked straight from the chip, past the noisy link, and before the set-up changes any of
        // them. Over 23 bytes, 1 - 0.99^23 is about 0.21, the one read in five mentioned above.
        for (int a = 1; a <= 23; ++a) chip_registers.push_back(sim.kit->chip().peek(a));
        std::vector<int> backup;
        try {
            configure_chip_for_monitoring(sim.bridge, chip(), *sim.clock, backup);
        } catch (const vyri2c::ChipStateError&) {
            // Giving up is allowed on a noisy line; what must not happen is a wrong backup handed
            // over as a good one.
            continue;
        }
        ++trusted;
        // Skips register 0 and takes 1 to 23, the same range as the peeks.
        EXPECT_EQ(std::vector<int>(backup.begin() + 1, backup.begin() + 24), chip_registers) << "seed " << seed;
    }
    // At least 18 of the 20 seeds have to get through, or the test could pass by skipping nearly
    // all of them.
    EXPECT_GE(trusted, 18);
}

// The set-up does not write VOVCH, so it passes although that register is stuck. Changing the
// saved value to 0x40 then makes the restore ask for something the chip, held at 0x3A, does not
// take.
TEST(ChipSetup, ARestoreNamesEachRegisterTheChipDoesNotHold) {
    vyrsim::KitOptions options;
    options.faults.stuck_register = 0x07;
    ObservedKit sim(options);
    auto backup = sim.start();
    backup[7] = 0x40;  // VOVCH as the chip cannot take it now
    const auto differences = restore_registers(sim.bridge, chip(), backup);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(restore_differences_text(chip(), differences),
              "The registers saved before the run were written back, but the chip does not hold them all:\n"
              "  VOVCH (0x07) reads 0x3A, not 0x40\n"
              "Restore the registers again, or write a configuration before relying on the chip.");
}

TEST(ChipSetup, InterruptReadyIsBitZeroOfTheGpioPort) {
    // 0xFE has each bit but the lowest set and still means not ready, so a plain test for a
    // non-zero port would fail here. The first pair spells out its type for the others.
    for (const auto& [port, ready] : {std::pair{0x01, true}, {0xFE, false}, {0xFF, true}, {0x00, false}}) {
        auto wire = std::make_shared<Wire>();
        // The bridge owns the link, while the wire is shared, so the test can queue the reply and
        // look at the frames afterwards.
        vyri2c::SC18IM704PWJ bridge(81, std::make_unique<RecordingLink>(wire));
        wire->replies = {static_cast<std::uint8_t>(port)};
        EXPECT_EQ(interrupt_ready(bridge), ready) << port;
        EXPECT_EQ(wire->frames, std::vector<Bytes>{Bytes({0x49, 0x50})});
    }
}

TEST(ChipSetup, TheKitRaisesTheLineAtTheEndOfEachWindowAfterTheStart) {
    ObservedKit sim;
    sim.set_sources(0x07, 0x02, 0x04, 0x06);
    sim.start();
    // Loading CTRL is the last frame of the set-up, so the first window is counted from here;
    // checks at 232 and 233 ms pin its end to the millisecond.
    const auto loaded = sim.clock->now();
    sim.advance_to(loaded + 232ms);
    EXPECT_FALSE(interrupt_ready(sim.bridge)) << "the window is 233 ms, not the source's 116 ms";
    sim.advance_to(loaded + 233ms);
    EXPECT_TRUE(interrupt_ready(sim.bridge));
}
