/*
 * Puts the simulated kit under light, darkness, heat and cold and checks what its registers then
 * report. The path is to set model options, build a SimBench, write settings, load them through
 * CTRL, advance the virtual clock and read back over the bridge. window_powers does the loading
 * and measuring in one go, so settings such as BUCKCFG, SRCLOW or TEMPPROTECT have to be written
 * before it is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim_bench.hpp"

using vyri2c::invoke;

namespace {

double sto_volts(SimBench& sim) { return invoke("STO_to_voltage", {sim.read("STO")}).as_number(); }

// Both the mean and the swing of the generator voltage have to be zero, as a swing alone would
// still harvest now and then. Storage settings keep their defaults, so a dark kit starts at the
// same voltage as a lit one.
vyrsim::KitOptions dark() {
    vyrsim::KitOptions o;
    o.model.pv_isc_max_a = 0.0;
    o.model.teg_voc_mean_v = o.model.teg_voc_swing_v = 0.0;
    o.model.charger_on_s = 0.0;
    return o;
}

// Raw power of SRC1, SRC2 and LOAD over the next 233 ms window.
std::vector<long long> window_powers(SimBench& sim) {
    sim.slow_mppt();
    sim.start_monitor();
    sim.advance_ms(233);
    // Three registers per channel: SRC1 in b[0..2], SRC2 in b[3..5], LOAD in b[6..8].
    const auto b = sim.bridge.read_n_registers(addr("APM0SRC1"), 9);
    std::vector<long long> raw;
    for (int ch = 0; ch < 3; ++ch)
        raw.push_back(invoke("APMxSRCx_to_power_data", {b[3 * ch], b[3 * ch + 1], b[3 * ch + 2]}).as_int());
    return raw;
}

constexpr int OVERDISCHARGE = 0x01, CHARGE_READY = 0x02, OVERCHARGE = 0x04, SRC2_LOW = 0x10;

}  // namespace

TEST(Physics, StorageRisesUnderHarvestAndFallsUnderLoad) {
    SimBench harvesting;
    const double start = sto_volts(harvesting);
    harvesting.advance_ms(60'000);
    EXPECT_GT(sto_volts(harvesting), start + 0.1);

    // The dark kit is compared with the start voltage read from the lit one, which holds because
    // both use the default initial storage.
    SimBench loaded(dark());
    loaded.write("BUCKCFG", encode("BUCKCFG_setter", {3.3, 4}));
    loaded.write("CTRL", 1);
    loaded.advance_ms(60'000);
    EXPECT_LT(sto_volts(loaded), start - 0.1);
}

TEST(Physics, StorageThresholdsStopChargingAndCutTheLoad) {
    struct Case {
        const char* what;
        double storage_v;
        bool light;
        int status0_bits;
        bool sources_harvest;
        bool load_runs;
    };
    const Case cases[] = {
        {"between the thresholds", 3.2, true, CHARGE_READY, true, true},
        {"at overcharge", 3.9, true, CHARGE_READY | OVERCHARGE, false, true},
        {"overdischarged", 2.45, false, OVERDISCHARGE, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto options = c.light ? vyrsim::KitOptions{} : dark();
        options.model.storage_initial_v = c.storage_v;
        // So large a storage keeps its voltage during the window: even 10 mA for 233 ms would move
        // it by only about 23 µV, so each case stays on its side of the thresholds.
        options.model.storage_capacitance_f = 100.0;
        SimBench sim(options);
        sim.write("BUCKCFG", encode("BUCKCFG_setter", {1.8, 4}));
        const auto raw = window_powers(sim);
        // The mask leaves out the other STATUS0 bits, such as SRC2_LOW, which this test does not
        // set up.
        EXPECT_EQ(sim.read("STATUS0") & (OVERDISCHARGE | CHARGE_READY | OVERCHARGE), c.status0_bits);
        EXPECT_EQ(raw[0] > 0 && raw[1] > 0, c.sources_harvest);
        EXPECT_EQ(raw[2] > 0, c.load_runs);
    }
}

TEST(Physics, FallingBelowOverdischargeFlagsItAndCutsTheLoad) {
    auto options = dark();
    options.model.storage_initial_v = 2.56;
    // A small storage lets the load cross the threshold within the 5 s: going from 2.56 V to 2.513
    // V takes only about 1.2 mJ.
    options.model.storage_capacitance_f = 0.01;
    SimBench sim(options);
    // Clears flags raised at power-up, so that the VOVDIS flag read later comes from the
    // discharge.
    sim.read("IRQFLG0");
    sim.write("BUCKCFG", encode("BUCKCFG_setter", {3.3, 4}));
    sim.write("CTRL", 1);
    sim.advance_ms(5'000);
    EXPECT_EQ(sim.read("STATUS0") & OVERDISCHARGE, OVERDISCHARGE);
    EXPECT_EQ(sim.read("IRQFLG0") & 0x02, 0x02) << "VOVDIS";
    EXPECT_EQ(window_powers(sim)[2], 0);
    EXPECT_NEAR(sim.kit->chip().model().storage_v(), 2.513, 0.01) << "nothing drains a cut-off storage";
}

TEST(Physics, MeasurementRegistersReportTheModel) {
    SimBench sim;
    // The bridge reads take clock time too; 12,345 ms leaves them 55 ms before the next
    // measurement at 12.4 s would make t_s stale.
    sim.advance_ms(12'345);
    const auto& model = sim.kit->chip().model();
    const double t_s = 12.3;  // the last measurement, every 100 ms
    EXPECT_NEAR(sto_volts(sim), model.storage_v(), 4.8 / 256);
    const double temperature =
        invoke("TEMP_to_temperature", {sim.read("TEMP"), 3380, 10000, 22000, 298.15}).as_number();
    EXPECT_NEAR(temperature, model.environment().temperature_c(t_s), 0.6);
}

TEST(Physics, SourceRegistersReportTheRegulationTarget) {
    SimBench sim;
    // Source 1 at a constant 1.0 V (the level 1.005); source 2 tracking at 80 % every 233 ms.
    const auto cv = invoke("SRCxREGUx_LVL_setter", {1.0}).as_list();
    const auto mppt = invoke("SRCxREGUx_MPPT_setter", {80, 233, 15}).as_list();
    sim.bridge.write_n_registers(addr("SRC1REGU0"), {int(cv[0].as_int()), int(cv[1].as_int()),
                                                     int(mppt[0].as_int()), int(mppt[1].as_int())});
    sim.write("CTRL", 1);
    sim.advance_ms(230);
    // Empties the flags just before the first sampling. It starts at 233 ms and lasts 15 ms, so
    // the read near 240 ms finds it started and the one near 260 ms finds it done. The second read
    // shows 0x08 alone because the first one cleared 0x04.
    sim.read("IRQFLG1");
    sim.advance_ms(10);
    EXPECT_EQ(sim.read("IRQFLG1") & 0x0F, 0x04) << "source 2 sampling started, not done";
    sim.advance_ms(20);
    EXPECT_EQ(sim.read("IRQFLG1") & 0x0F, 0x08) << "source 2 sampling done";
    // The open-circuit voltage is taken at the end of sampling, 248 ms, since the generator's
    // voltage drifts.
    const double voc = sim.kit->chip().model().environment().teg_open_circuit_v(0.233 + 0.015);

    EXPECT_DOUBLE_EQ(invoke("SRCx_to_voltage", {sim.read("SRC1")}).as_number(), 1.005);
    EXPECT_NEAR(invoke("SRCx_to_voltage", {sim.read("SRC2")}).as_number(), 0.8 * voc, 0.016);
}

TEST(Physics, TemperatureProtectionStopsChargingOutsideItsLimits) {
    struct Case {
        double temperature_c;
        bool protect;
        int status1;
        bool harvest;
    };
    const Case cases[] = {
        {25.0, true, 0x0, true},
        {80.0, true, 0xA, false},   // hot for charging and discharging
        {80.0, false, 0xA, true},   // reported, but not acted upon
        {-30.0, true, 0x5, false},  // cold for both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temperature_c);
        vyrsim::KitOptions options;
        options.model.temperature_mean_c = c.temperature_c;
        // Without a swing the temperature stays at the case's value for the whole window.
        options.model.temperature_swing_c = 0.0;
        SimBench sim(options);
        sim.write("TEMPPROTECT", c.protect ? 1 : 0);
        const auto raw = window_powers(sim);
        EXPECT_EQ(sim.read("STATUS1"), c.status1);
        EXPECT_EQ(raw[0] > 0, c.harvest);
    }
}

TEST(Physics, ALowSourceIsReportedAndNotHarvested) {
    SimBench sim;
    // These limits put source 2 below its own while source 1 stays above, so only the second
    // channel may drop to zero.
    sim.write("SRCLOW", int(invoke("SRCLOW_setter", {0.113, 0.6}).as_int()));
    const auto raw = window_powers(sim);
    EXPECT_EQ(sim.read("STATUS0") & SRC2_LOW, SRC2_LOW);
    EXPECT_EQ(raw[1], 0);
    EXPECT_GT(raw[0], 0);
}

TEST(Physics, TheSameSeedAndClockGiveTheSameKit) {
    const auto image_after = [](std::uint64_t seed) {
        vyrsim::KitOptions options;
        options.seed = seed;
        SimBench sim(options);
        sim.slow_mppt();
        sim.start_monitor();
        std::vector<int> image;
        // The growing steps add up to 37 * 210 = 7,770 ms and give 20 snapshots of 44 registers,
        // so a difference at any snapshot shows, not just one at the end.
        for (int step = 1; step <= 20; ++step) {
            sim.advance_ms(37 * step);
            const auto regs = sim.bridge.read_n_registers(0, 44);
            image.insert(image.end(), regs.begin(), regs.end());
        }
        return image;
    };
    EXPECT_EQ(image_after(7), image_after(7));
    // Without this check a kit that ignored its seed would pass as well.
    EXPECT_NE(image_after(7), image_after(8));
}
