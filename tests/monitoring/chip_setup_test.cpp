#include <gtest/gtest.h>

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

// The kit's bridge sees each frame whole; its time on the kit's clock tells where pauses fall.
struct ObservedKit : SimBench {
    ObservedKit() {
        kit->set_frame_observer([this](std::span<const std::uint8_t> frame, auto) {
            frames.emplace_back(frame.begin(), frame.end());
            times.push_back(clock->now());
        });
    }

    void set_sources(int src1_regu0, int src1_regu1, int src2_regu0, int src2_regu1) {
        bridge.write_n_registers(addr("SRC1REGU0"), {src1_regu0, src1_regu1, src2_regu0, src2_regu1});
        frames.clear();
        times.clear();
    }

    std::vector<int> start() {
        std::vector<int> backup;
        configure_chip_for_monitoring(bridge, vyri2c::VYR58641B::get(), *clock, backup);
        return backup;
    }

    // Writes of two registers: the MPPT rewrites.
    std::vector<Bytes> pair_writes() const {
        std::vector<Bytes> writes;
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
        {0x53, 0xA2, 0x01, 25, 0x53, 0xA3, 0x01, 0x50},    // IRQFLG1, discarded
        {0x53, 0xA2, 0x02, 23, 0x01, 0x50},                // CTRL: load
    };
    ASSERT_EQ(sim.frames, expected);
    EXPECT_EQ(sim.times[12] - sim.times[11], vyri2c::Nanos(100ms)) << "the pause before the interrupt enables";

    ASSERT_EQ(backup.size(), 49u);
    EXPECT_EQ(backup[1], 0x07);
    EXPECT_EQ(backup[2], 0x02) << "the backup keeps the 116 ms period";
    EXPECT_EQ(sim.kit->chip().peek(2), 0x0A);
    EXPECT_EQ(sim.kit->chip().peek(4), 0x06);
}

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

TEST(ChipSetup, RestoreWritesTheBackupFromAddressZeroInOneFrame) {
    ObservedKit sim;
    sim.set_sources(0x07, 0x02, 0x04, 0x06);
    const auto backup = sim.start();
    sim.advance_ms(1000);
    sim.frames.clear();

    restore_registers(sim.bridge, backup);
    Bytes expected{0x53, 0xA2, 0x32, 0x00};
    expected.insert(expected.end(), backup.begin(), backup.end());
    expected.push_back(0x50);
    EXPECT_EQ(sim.frames, std::vector<Bytes>{expected});
    EXPECT_EQ(sim.kit->chip().peek(2), 0x02) << "source 1 back at 116 ms";
    EXPECT_EQ(sim.kit->chip().peek(19), backup[19]) << "the APM as it was";

    sim.frames.clear();
    restore_registers(sim.bridge, {});
    EXPECT_TRUE(sim.frames.empty()) << "no backup, nothing to restore";
}

TEST(ChipSetup, InterruptReadyIsBitZeroOfTheGpioPort) {
    for (const auto& [port, ready] : {std::pair{0x01, true}, {0xFE, false}, {0xFF, true}, {0x00, false}}) {
        auto wire = std::make_shared<Wire>();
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
    const auto loaded = sim.clock->now();
    sim.advance_to(loaded + 232ms);
    EXPECT_FALSE(interrupt_ready(sim.bridge)) << "the window is 233 ms, not the source's 116 ms";
    sim.advance_to(loaded + 233ms);
    EXPECT_TRUE(interrupt_ready(sim.bridge));
}
