/*
 * Checks the power monitor's result registers against figures worked out from the model's
 * parameters. A test writes a configuration, loads it with start_monitor() or CTRL, moves the
 * clock on, then reads the result block and decodes it with the library's own conversions.
 * steady_load() makes the buck power a known constant, while the test in the default light takes
 * the model's own last result as its reference. The last tests count results over long runs, one
 * polled and one left unread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sim_bench.hpp"

using vyri2c::invoke;

namespace {

constexpr int APMDONE = 0x40;
constexpr int APMERR_FLAG = 0x80;

// A kit in the dark with a constant, known load: the buck voltage across the model's load
// resistance, from a storage element too large to sag during a test.
vyrsim::KitOptions steady_load() {
    vyrsim::KitOptions o;
    o.model.storage_capacitance_f = 100.0;
    o.model.storage_initial_v = 3.5;
    o.model.pv_isc_max_a = 0.0;
    o.model.teg_voc_mean_v = o.model.teg_voc_swing_v = 0.0;
    o.model.charger_on_s = 0.0;
    return o;
}

// Voltage squared over resistance, 3.24 / R watts; it holds only for a bench whose buck is set to
// 1.8 V.
double steady_load_w(const vyrsim::ModelParams& p) { return 1.8 * 1.8 / p.load_resistance_ohm; }

// With the sources' MPPT periods at 233 ms, so that windows are 233 ms long.
void buck_on(SimBench& sim, double volts) {
    // Writes BUCKCFG without loading it: the setting takes effect with the start_monitor() or CTRL
    // write that has to follow.
    sim.slow_mppt();
    sim.write("BUCKCFG", encode("BUCKCFG_setter", {volts, 4}));
}

// Sixteen registers from APM0SRC1: three bytes each for source 1, source 2 and the buck at 0, 3
// and 6, the charger's two at 9, and the error byte at 11.
std::vector<int> result_block(SimBench& sim) { return sim.bridge.read_n_registers(addr("APM0SRC1"), 16); }

// Channels 0 and 1 are the sources and 2 is the buck, so channel 2 takes bytes 6 to 8. The result
// is a count of power units, which callers multiply by power_unit_w.
double power_data(const std::vector<int>& block, int channel) {
    return static_cast<double>(
        invoke("APMxSRCx_to_power_data", {block[3 * channel], block[3 * channel + 1], block[3 * channel + 2]})
            .as_int());
}

}  // namespace

TEST(Monitor, AWindowEndsAfter233Or116MillisecondsAsConfigured) {
    struct Case {
        const char* what;
        int window;
        const char* src1_period;  // "cv" for constant voltage
        int src2_period;
        int expected_ms;
    };
    // A 233 ms window needs the window bit and both MPPT periods at 233; a single 116 among them
    // shortens it.
    const Case cases[] = {
        {"window bit 233", 233, "233", 233, 233},
        {"window bit 116", 116, "233", 233, 116},
        {"source 1 MPPT every 116 ms", 233, "116", 233, 116},
        {"source 2 MPPT every 116 ms", 233, "233", 116, 116},
        // The level bits of a constant-voltage source are not an MPPT period.
        {"source 1 at constant voltage", 233, "cv", 233, 233},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimBench sim;
        const auto src1 = std::string(c.src1_period) == "cv"
                              ? invoke("SRCxREGUx_LVL_setter", {1.0})
                              : invoke("SRCxREGUx_MPPT_setter", {35, std::stoi(c.src1_period), 1.8});
        const auto src2 = invoke("SRCxREGUx_MPPT_setter", {35, c.src2_period, 1.8});
        sim.bridge.write_n_registers(addr("SRC1REGU0"), {int(src1.as_list()[0].as_int()), int(src1.as_list()[1].as_int()),
                                                         int(src2.as_list()[0].as_int()), int(src2.as_list()[1].as_int())});
        sim.start_monitor("power", c.window);
        // Windows count from the load, so the time is taken before the read below can use up any.
        const auto loaded = sim.clock->now();
        sim.read("IRQFLG1");
        for (int window = 1; window <= 3; ++window) {
            const auto end = loaded + std::chrono::milliseconds(window * c.expected_ms);
            // One millisecond before the end the line must still be low, which pins the length to
            // the millisecond. With 116 ms windows the ends fall at 116, 232 and 348 ms.
            sim.advance_to(end - std::chrono::milliseconds(1));
            EXPECT_FALSE(sim.interrupt()) << "window " << window;
            sim.advance_to(end);
            EXPECT_TRUE(sim.interrupt()) << "window " << window;
            EXPECT_EQ(sim.read("IRQFLG1") & APMDONE, APMDONE);
            EXPECT_FALSE(sim.interrupt());
        }
    }
}

TEST(Monitor, PowerFormatResultsDecodeToTheModelPowerWithinTheirRounding) {
    SimBench sim;
    sim.slow_mppt();
    sim.start_monitor();
    sim.advance_ms(233 * 40);
    const auto block = result_block(sim);
    const auto& result = sim.kit->chip().last_apm_result();
    ASSERT_TRUE(result.has_value());
    const auto& p = sim.kit->options().model;
    for (int ch : {0, 1}) {
        const double model_w = result->power_w[ch];
        ASSERT_GT(model_w, 0.0) << "the sources harvest in the default light";
        // A 19-bit mantissa rounded to nearest: within half a step of 2^-18 relative.
        EXPECT_NEAR(power_data(block, ch) * p.power_unit_w[ch], model_w, model_w * 0x1.0p-19) << ch;
    }
}

TEST(Monitor, KnownLoadPowerInBothFormats) {
    const auto options = steady_load();
    const double load_w = steady_load_w(options.model);
    {
        SimBench sim(options);
        buck_on(sim, 1.8);
        sim.start_monitor("power");
        sim.advance_ms(233);
        const auto block = result_block(sim);
        EXPECT_NEAR(power_data(block, 2) * options.model.power_unit_w[2], load_w, load_w * 0x1.0p-19);
        EXPECT_EQ(power_data(block, 0), 0.0) << "no light, no harvest";
    }
    {
        SimBench sim(options);
        buck_on(sim, 1.8);
        sim.start_monitor("counter");
        sim.advance_ms(233);
        const auto block = result_block(sim);
        const auto count = invoke("APMxBUCK_to_counter_data", {block[6], block[7], block[8]}).as_int();
        // A counter result is energy: watts times 0.233 s, in steps of counter_unit_j, rounded to
        // the nearest count.
        EXPECT_EQ(count, std::llround(load_w * 0.233 / options.model.counter_unit_j[2]));
    }
}

TEST(Monitor, AccumulatedWindowsSumIntoOneResultAndCounterOverflowIsFlagged) {
    const auto options = steady_load();
    SimBench sim(options);
    buck_on(sim, 1.8);
    sim.start_monitor("power", 233, 4);
    sim.read("IRQFLG1");
    // Three windows make 699 ms and raise nothing; the fourth, at 932 ms, ends the accumulation.
    sim.advance_ms(3 * 233);
    EXPECT_FALSE(sim.interrupt());
    sim.advance_ms(233);
    EXPECT_TRUE(sim.interrupt());
    const double load_w = steady_load_w(options.model);
    // Powers are added, not averaged, so four windows give 4 * load_w, and the rounding tolerance
    // grows with the sum.
    EXPECT_NEAR(power_data(result_block(sim), 2) * options.model.power_unit_w[2], 4 * load_w, 4 * load_w * 0x1.0p-19);

    // 256 windows of counts overflow the 23-bit counter: saturated, APMERR and its flag set.
    SimBench big(options);
    // 3.3 V across the same resistance gives (3.3 / 1.8) squared, about 3.4 times the power at 1.8
    // V, which fills the counter faster.
    buck_on(big, 3.3);
    big.bridge.write_n_registers(addr("IRQEN0"), irq_enables({"APMDONE", "APMERR"}));
    big.write("APM", encode("APM_setter", {false, false, true, false, "counter", 233}));
    big.write("APMACC", encode("APMACC_setter", {256}));
    big.write("CTRL", 1);
    big.advance_ms(256 * 233);
    const auto block = result_block(big);
    // (1 << 23) - 1 = 8388607 is the largest count that 23 bits hold.
    EXPECT_EQ(invoke("APMxBUCK_to_counter_data", {block[6], block[7], block[8]}).as_int(), (1 << 23) - 1);
    EXPECT_EQ(invoke("APMERR_to_load_overflow", {block[11]}).as_int(), 1);
    EXPECT_EQ(big.read("IRQFLG1") & (APMDONE | APMERR_FLAG), APMDONE | APMERR_FLAG);
}

TEST(Monitor, ChargerCounterIsTheShareOfTheWindowSpentCharging) {
    struct Case {
        const char* what;
        double on_s;
        double storage_v;
        double threshold;
        int expected;
        int current_limited;
    };
    // 127 stands for a whole window of charging, since 180 s covers the 233 ms. Charging needs the
    // storage below the threshold: 3.5 V charges against 4.7 V but not against 2.65 V.
    const Case cases[] = {
        {"plugged in, storage below its threshold", 180.0, 3.5, 4.7, 127, 0},
        {"plugged in, storage overdischarged", 180.0, 2.45, 4.7, 127, 1},
        {"plugged in, storage above its threshold", 180.0, 3.5, 2.65, 0, 0},
        {"unplugged", 0.0, 3.5, 4.7, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto options = steady_load();
        options.model.charger_on_s = c.on_s;
        options.model.storage_initial_v = c.storage_v;
        SimBench sim(options);
        sim.write("CHG5V", int(invoke("CHG5V_setter", {true, false, c.threshold}).as_int()));
        sim.start_monitor();
        sim.advance_ms(233);
        const auto block = result_block(sim);
        EXPECT_EQ(invoke("APMxCH5V_to_counter_data", {block[9], block[10]}).as_int(), c.expected);
        EXPECT_EQ(invoke("APMERR_to_5V_charger_current_limited", {block[11]}).as_int(), c.current_limited);
    }
}

TEST(Monitor, TenMinutesOfPollingSeeEveryWindowAt233Milliseconds) {
    SimBench sim;
    sim.slow_mppt();
    sim.start_monitor();
    const int ten_minutes_ms = 10 * 60 * 1000;
    const auto loaded = sim.clock->now();
    int seen = 0;
    // Polling every 50 ms leaves at least four polls in a 233 ms window, so each result is seen
    // before the next replaces it. Times are counted from the load, so the steps add no drift.
    for (int t = 50; t <= ten_minutes_ms; t += 50) {
        sim.advance_to(loaded + std::chrono::milliseconds(t));
        if (sim.interrupt()) {
            EXPECT_EQ(sim.read("IRQFLG1") & APMDONE, APMDONE);
            ++seen;
        }
    }
    // 600000 / 233 gives 2575 whole windows; the last ends at 599975 ms, just before the final
    // poll.
    EXPECT_EQ(seen, ten_minutes_ms / 233);
    EXPECT_EQ(sim.kit->chip().apm_results(), ten_minutes_ms / 233);
    EXPECT_EQ(sim.kit->chip().apm_results_missed(), 0);
}

TEST(Monitor, SpeedFactorRunsTheModelFasterThanTheHostClock) {
    vyrsim::KitOptions options;
    options.speed = 20.0;
    SimBench sim(options);
    sim.slow_mppt();
    sim.start_monitor();
    sim.advance_ms(30 * 1000);
    // 30 s of host time at speed 20 is 600 s of model time.
    EXPECT_EQ(sim.kit->chip().tick(), 600 * 1000);
    EXPECT_EQ(sim.kit->chip().apm_results(), 600 * 1000 / 233);
    // The host read nothing in between: all but one result went unread.
    EXPECT_EQ(sim.kit->chip().apm_results_missed(), sim.kit->chip().apm_results() - 1);
}
