/*
 * Drives interrupt passes over an in-memory register file, hands the resulting run state to the
 * ledger and compares its summary with energies worked out by hand. LedgerRun owns the bridge,
 * state, record and inputs that a pass works on. A test runs the pass first and then gives the
 * ledger the same time, because the ledger takes its energies from what the pass has left in the
 * state. Other tests feed a blank state to count windows, or no pass at all to see what an empty
 * summary holds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "register_file_driver.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/energy_ledger.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyr_monitoring;

namespace {

const vyri2c::VYR58641B& chip() { return vyri2c::VYR58641B::get(); }

// Rounds instead of truncating, so that a time such as 0.233 s, which a double holds inexactly,
// still lands on the intended nanosecond.
vyri2c::Nanos at(double seconds) { return vyri2c::Nanos{std::llround(seconds * 1e9)}; }

// Passes over a register file: raw values 10000 (SRC1), 5000 (SRC2) and 2000 (LOAD) with every
// alpha 1e-6, so 10 mW, 5 mW and 2 mW; the charger at counter 64 of 127 with 100 mA and 3.6 V,
// 0.18142 W or 0.042270 J a pass; both sources in constant-voltage mode.
struct LedgerRun {
    fixtures::RegisterFileDriver bridge;
    RunState state;
    vyri2c::Value record = init_data_log_dict();
    PassInputs inputs{{"0.000001", "0.000001", "0.000001"}, false};

    LedgerRun() {
        bridge.logging = false;
        state.registers_backup.assign(49, 0);
        // The over-discharge threshold goes into the register backup, not the bridge: 2.4 V + 32 x
        // 18.75 mV = 3.0 V. Storage at 3.6 V is above it, so the charger's power is worked out
        // with the full 100 mA.
        state.registers_backup[address("VOVDIS")] = 32;  // 3.0 V
        state.i5v_cc_mA = 100;
        set_raw(SRC1, 10000);
        set_raw(SRC2, 5000);
        set_raw(LOAD, 2000);
        bridge.registers[address("APM0CHG5V")] = 64;
        bridge.registers[address("CHG5V")] = 1;
        bridge.registers[address("STO")] = 192;  // 3.6 V
        bridge.registers[address("TEMP")] = 80;
    }

    static std::size_t address(std::string_view name) {
        return static_cast<std::size_t>(chip().REG()[name].address);
    }
    void set_raw(Converter x, int raw) {
        // A converter has three consecutive registers, low byte first, in the order of the enum:
        // 10000 is 0x2710 and becomes 0x10, 0x27, 0x00. Raw values must stay below 2^19, since the
        // upper bits of the third byte are an exponent.
        const std::size_t first = address("APM0SRC1") + 3 * static_cast<std::size_t>(x);
        bridge.registers[first] = raw & 0xFF;
        bridge.registers[first + 1] = (raw >> 8) & 0xFF;
        bridge.registers[first + 2] = raw >> 16;
    }
    PassOutput pass(double seconds) {
        return interrupt_pass(bridge, chip(), state, record, inputs, MonitoringFormats{}, at(seconds));
    }
};

// 64 / 127 x 0.1 A x 3.6 V = 0.1814173 W, times one window of 0.233 s.
constexpr double CHARGER_J_PER_PASS = 0.0422702362;

}  // namespace

TEST(EnergyLedger, TwoPassesHalfASecondApart) {
    LedgerRun run;
    EnergyLedger ledger(0.1);
    // The first pass has no earlier one to integrate from, so it brings no energy for SRC1, SRC2
    // and LOAD, while the charger already gets a full window. The second pass gives SRC1 10 mW x
    // 0.5 s = 5 mJ.
    run.pass(0);
    ledger.add_pass(run.state, 3.0, at(0), false);
    run.pass(0.5);
    ledger.add_pass(run.state, 3.1, at(0.5), false);
    const RunSummary s = ledger.summary();

    const struct {
        Converter x;
        double energy_j, average_w;
    } channels[] = {
        {SRC1, 0.005, 0.010},
        {SRC2, 0.0025, 0.005},
        {LOAD, 0.001, 0.002},
        // Counted from the first pass: two windows of 0.233 s.
        {CHG5V, 2 * CHARGER_J_PER_PASS, 0.1814173228},
    };
    for (const auto& c : channels) {
        ASSERT_TRUE(s.channels[c.x]) << CONVERTER_NAMES[c.x];
        EXPECT_NEAR(s.channels[c.x]->energy_j, c.energy_j, 1e-10) << CONVERTER_NAMES[c.x];
        EXPECT_NEAR(s.channels[c.x]->average_w().value_or(-1), c.average_w, 1e-10) << CONVERTER_NAMES[c.x];
    }
    EXPECT_NEAR(s.harvested_j(), 0.0075, 1e-12);
    // The charger counts as income and the load as expense: 0.0075 + 0.0845 - 0.001 = 0.0910 J.
    // Storage minus net is then about -0.0605 J.
    EXPECT_NEAR(s.net_j(), 0.0075 + 2 * CHARGER_J_PER_PASS - 0.001, 1e-10);
    // 1/2 x 0.1 F x (3.1^2 - 3.0^2) V^2
    EXPECT_NEAR(s.storage_energy_j().value_or(-1), 0.0305, 1e-12);
    EXPECT_NEAR(s.storage_minus_net_j().value_or(-1), 0.0305 - s.net_j(), 1e-12);
    EXPECT_EQ(s.storage_start_v, 3.0);
    EXPECT_EQ(s.storage_end_v, 3.1);
    // The 0.5 s between the passes plus the 0.233 s window that ended with the first one.
    EXPECT_NEAR(s.duration_s, 0.733, 1e-12);
    EXPECT_EQ(s.windows_received, 2);
}

// The displays start again after a reset or show the sums at the current alpha; the ledger keeps
// the run's energy as the passes brought it.
TEST(EnergyLedger, KeepsTheWholeRunThroughResetsAndNewScaleFactors) {
    enum Kind { PASS, ENERGY_RESET, POWER_RESET, DOUBLE_SRC1_ALPHA };
    struct Step {
        Kind kind;
        double t;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        double src1_j;
    } cases[] = {
        {"passes only", {{PASS, 0}, {PASS, 0.5}, {PASS, 1.0}, {PASS, 1.5}}, 0.015},
        {"an energy reset", {{PASS, 0}, {PASS, 0.5}, {ENERGY_RESET, 0.75}, {PASS, 1.0}, {PASS, 1.5}}, 0.015},
        {"an energy reset before the first pass", {{ENERGY_RESET, 0}, {PASS, 0.1}, {PASS, 0.6}}, 0.005},
        {"a power-average reset", {{PASS, 0}, {PASS, 0.5}, {POWER_RESET, 0.75}, {PASS, 1.0}, {PASS, 1.5}}, 0.015},
        // Half a second at 1e-6, one at 2e-6.
        {"alpha doubled", {{PASS, 0}, {PASS, 0.5}, {DOUBLE_SRC1_ALPHA, 0.75}, {PASS, 1.0}, {PASS, 1.5}}, 0.025},
    };
    for (const auto& c : cases) {
        LedgerRun run;
        EnergyLedger ledger;
        int passes = 0;
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case PASS:
                    run.pass(step.t);
                    ledger.add_pass(run.state, 3.6, at(step.t), false);
                    ++passes;
                    break;
                // The ledger is not told about resets or a new alpha. It has to keep its sums
                // right from the state that the next add_pass brings.
                case ENERGY_RESET: run.state.reset_energy_accumulator(at(step.t)); break;
                case POWER_RESET: run.state.reset_power_average(); break;
                // The pass at 1.0 s applies the new alpha to its whole interval since 0.5 s, not
                // just from 0.75 s on: 0.5 s x 10 mW + 1.0 s x 20 mW = 25 mJ.
                case DOUBLE_SRC1_ALPHA: run.inputs.alpha_texts[SRC1] = "0.000002"; break;
            }
        }
        const RunSummary s = ledger.summary();
        EXPECT_NEAR(s.channels[SRC1]->energy_j, c.src1_j, 1e-12) << c.what;
        EXPECT_NEAR(s.channels[CHG5V]->energy_j, passes * CHARGER_J_PER_PASS, 1e-9) << c.what;
    }
}

TEST(EnergyLedger, WindowsReceivedAgainstTheElapsedTime) {
    const struct {
        const char* what;
        int passes;
        double step_s;
        std::int64_t expected, missed;
    } cases[] = {
        {"none", 0, 0.233, 0, 0},
        {"one", 1, 0.233, 1, 0},
        {"every window", 10, 0.233, 10, 0},
        // The first pass's window began 0.233 s before it: 3.5 s in all.
        {"10 over 3.5 s", 10, (3.5 - 0.233) / 9, 15, 5},
        {"the chip's windows a little short", 20, 0.220, 19, 0},
    };
    for (const auto& c : cases) {
        EnergyLedger ledger;
        const RunState state;
        // Starting at 10 s shows that time differences count, not the clock's value. For 3.5 s,
        // 3.5 / 0.233 = 15.02 gives 15 windows. Twenty passes at 0.220 s span 19 x 0.220 + 0.233 =
        // 4.413 s, or 18.94 windows, rounded to 19; the missed count then stays at 0 instead of
        // going to -1.
        for (int i = 0; i < c.passes; ++i) ledger.add_pass(state, 3.6, at(10 + i * c.step_s), false);
        const RunSummary s = ledger.summary();
        EXPECT_EQ(s.windows_received, c.passes) << c.what;
        EXPECT_EQ(s.windows_expected(), c.expected) << c.what;
        EXPECT_EQ(s.windows_missed(), c.missed) << c.what;
    }
}

// The flags come from each pass's APMERR byte, as the window and vyrctl feed them.
TEST(EnergyLedger, CountsTheWindowsTheMonitorFlagged) {
    LedgerRun run;
    EnergyLedger ledger;
    EXPECT_EQ(ledger.summary().monitor_error_windows, 0);
    const int apmerr[] = {0, 0x30, 0, 0x01, 0x01};
    for (std::size_t i = 0; i < std::size(apmerr); ++i) {
        run.bridge.registers[LedgerRun::address("APMERR")] = apmerr[i];
        const double t = 0.233 * static_cast<double>(i);
        // The pass runs while the arguments are evaluated, so the flag belongs to the window being
        // added. 0x30 has two bits set but counts as one flagged window.
        ledger.add_pass(run.state, 3.6, at(t), run.pass(t).status.monitor_error());
    }
    const RunSummary s = ledger.summary();
    EXPECT_EQ(s.windows_received, 5);
    EXPECT_EQ(s.monitor_error_windows, 3);
}

TEST(EnergyLedger, WithoutPassesNothingIsMeasured) {
    // A capacitance is given here, so the storage energy is absent for lack of voltages. The
    // channel entry exists, but with no time to divide by it has no average.
    const RunSummary s = EnergyLedger(0.1).summary();
    EXPECT_EQ(s.duration_s, 0);
    EXPECT_FALSE(s.channels[SRC1]->average_w());
    EXPECT_FALSE(s.storage_start_v);
    EXPECT_FALSE(s.storage_energy_j());
}

TEST(EnergyLedger, TheCapacitanceIsAPositiveNumberOfFarads) {
    // NaN needs its own case: comparisons such as farads <= 0 are false for it, so a plain sign
    // check would let it through.
    for (double farads : {0.0, -0.1, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(EnergyLedger{farads}, vyri2c::ValueError) << farads;
    EXPECT_NO_THROW(EnergyLedger{1e-6});
}
