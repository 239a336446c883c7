/*
 * Runs interrupt_pass against an in-memory register file and checks what one pass leaves behind:
 * the I2C transfers, the display texts, the log record, the run state and the plain figures in
 * PassOutput. PassRun holds everything that lives on between passes, so a test sets registers,
 * calls pass_at with a chosen time and repeats. A first pass just sets the time base; energies of
 * the sources and the load, and rows for the log, need a second. The last tests cover the number
 * formats taken from the panel description.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "register_file_driver.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyr_panels/panel_description.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/engineering_format.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyr_monitoring;
using vyri2c::Value;

namespace {

const vyri2c::VYR58641B& chip() { return vyri2c::VYR58641B::get(); }
int addr(std::string_view name) { return chip().REG()[name].address; }

const MonitoringFormats& panel_formats() {
    // Loaded once and kept for the whole test program, because it comes from the panel file in the
    // source tree.
    static const MonitoringFormats formats = monitoring_formats(
        vyr_panels::load_panel_description(vyr_panels::source_tree_panel_file()).monitoring_frame_configs);
    return formats;
}

// A run on a chip whose measurement registers hold what each test puts there: both sources in MPPT
// with valid target codes, the storage at 3.6 V above a 3.0 V over-discharge threshold, the
// thermistor at 25 °C, the charger enabled at 100 mA, every alpha 1e-6, logging on.
struct PassRun {
    fixtures::RegisterFileDriver bridge;
    RunState state;
    Value record = init_data_log_dict();
    PassInputs inputs{{"0.000001", "0.000001", "0.000001"}, true};

    PassRun() {
        state.registers_backup.assign(49, 0);
        // The pass takes the over-discharge threshold from this backup, which is indexed by
        // register address: 2.4 V + 32 x 18.75 mV = 3.0 V.
        state.registers_backup[static_cast<std::size_t>(addr("VOVDIS"))] = 32;  // 3.0 V
        state.i5v_cc_mA = 100;
        set("SRC1REGU0", 1);
        set("SRC2REGU0", 1);
        set("SRC1", 13);  // 0.135 V
        set("SRC2", 13);
        set("TEMP", 80);  // 22 kOhm x 80 / 176 = 10 kOhm = R0
        set("STO", 192);  // 4.8 V x 192 / 256 = 3.6 V
        set("CHG5V", 1);
    }

    void set(std::string_view name, int value) { bridge.registers[static_cast<std::size_t>(addr(name))] = value; }
    // Takes the three bytes as the chip holds them, low byte first, so that a test can also set
    // the exponent bits at the top of b2. Converters follow each other three registers apart, in
    // enum order.
    void set_raw(Converter x, int b0, int b1, int b2) {
        const auto at = static_cast<std::size_t>(addr("APM0SRC1") + 3 * x);
        bridge.registers[at] = b0;
        bridge.registers[at + 1] = b1;
        bridge.registers[at + 2] = b2;
    }
    // Raw values below 2^19, so that the exponent bits stay 0.
    void set_raw(Converter x, int raw) { set_raw(x, raw & 0xFF, (raw >> 8) & 0xFF, raw >> 16); }
    // The counter spans two registers, low byte first.
    void set_counter(int counter) {
        set("APM0CHG5V", counter & 0xFF);
        set("APM1CHG5V", counter >> 8);
    }

    PassOutput pass_at(double seconds) {
        const vyri2c::Nanos t{std::llround(seconds * 1e9)};
        return interrupt_pass(bridge, chip(), state, record, inputs, panel_formats(), t);
    }

    // Gives the text form, in which an integer 0 reads 0 while a logged number reads as quoted
    // text such as '1.0000e-02'. Tests can thus tell an untouched field from a written one.
    std::string at(std::string_view name) const {
        const Value* v = record.find(name);
        return v ? v->repr() : "<absent>";
    }
};

// Returns no value when the pass did not write the display at all, which differs from writing "0"
// to it.
std::optional<std::string> shown(const PassOutput& out, std::string_view yaml_id) {
    for (const auto& [id, text] : out.displays)
        if (id == yaml_id) return text;
    return std::nullopt;
}

std::vector<std::string> ids(const PassOutput& out) {
    std::vector<std::string> result;
    for (const auto& display : out.displays) result.push_back(display.first);
    return result;
}

// Two decimals and an exponent, with a space at the end left for the unit: 0.18142 reads
// "181.42E-3 ".
std::string engineering(double x) { return vyri2c::engineering_format(x, 2).str(); }

}  // namespace

TEST(InterruptPass, ReadsTheFlagTheBlockTheChargerModeBothRegulationModesThenTheStatusInOrder) {
    PassRun run;
    run.pass_at(0);
    // Each entry is a start address and a byte count. The block read of 16 covers registers 28 to
    // 43 in one transfer, and the last read takes both status bytes, 26 and 27, together.
    // Splitting or reordering transfers breaks this test even if the displays stay the same.
    const std::vector<std::string> expected{"read 25 1", "read 28 16", "read 12 1", "read 1 1", "read 3 1",
                                            "read 26 2"};
    EXPECT_EQ(run.bridge.transfers, expected);
}

// STATUS0 and STATUS1 as read after the window; the monitor errors from the block's APMERR byte.
TEST(InterruptPass, GivesTheChipStatusAndTheWindowsMonitorErrors) {
    PassRun run;
    // 0x22 and 0x08 have three bits set, which give the first three ids expected below; the two
    // bits of 0x30 give the last two.
    run.set("STATUS0", 0x22);
    run.set("STATUS1", 0x08);
    run.set("APMERR", 0x30);
    const auto out = run.pass_at(0);
    std::vector<std::string> on;
    for (const auto& flag : out.status.status)
        if (flag.on) on.push_back(flag.id);
    for (const auto& flag : out.status.monitor_errors)
        if (flag.on) on.push_back(flag.id);
    const std::vector<std::string> expected{"CHARGE_READY", "CHG5V_CONNECTED", "TEMP_HOT_DISCHARGE", "LOAD_OVERFLOW",
                                            "LOAD_INVALID"};
    EXPECT_EQ(on, expected);
    EXPECT_TRUE(out.status.monitor_error());

    // The monitor errors belong to one window: a clean byte in the next pass clears them.
    run.set("APMERR", 0);
    EXPECT_FALSE(run.pass_at(0.233).status.monitor_error());
}

TEST(InterruptPass, FirstPassSetsTheTimeBaseSecondShowsEnergiesAndElapsedTimes) {
    PassRun run;
    run.set_counter(64);
    const auto first = run.pass_at(0);  // a virtual clock may well read 0 at the first pass
    // The energies and elapsed times of SRC1, SRC2 and LOAD are missing here because they need a
    // previous pass. The charger has both already, since its energy is counted by whole windows.
    const std::vector<std::string> first_ids{
        "CHG5V_TIME",   "APM_W_CHG5V",    "APM_J_ACC_CHG5V", "APM_W_AVG_CHG5V", "APM_TIME_ELAPSED_CHG5V",
        "APM_W_SRC1",   "APM_W_AVG_SRC1", "APM_W_SRC2",      "APM_W_AVG_SRC2",  "APM_W_LOAD",
        "APM_W_AVG_LOAD", "TEMP_MEAS",    "STO_MEAS",        "SRC1_MEAS",       "SRC2_MEAS"};
    EXPECT_EQ(ids(first), first_ids);
    // Without a time base there is no elapsed time to log, so the first pass asks for no row and
    // TIME keeps its initial integer 0.
    EXPECT_FALSE(first.append_row);
    EXPECT_EQ(run.at("TIME"), "0");
    EXPECT_EQ(shown(first, "APM_TIME_ELAPSED_CHG5V"), "00:00:00");

    const auto second = run.pass_at(0.5);
    // The same 15 displays plus energy and elapsed time for three converters, 21 in all. The order
    // is part of the check.
    const std::vector<std::string> second_ids{
        "CHG5V_TIME",     "APM_W_CHG5V",       "APM_J_ACC_CHG5V",  "APM_W_AVG_CHG5V",
        "APM_TIME_ELAPSED_CHG5V", "APM_W_SRC1", "APM_W_AVG_SRC1",  "APM_J_ACC_SRC1",
        "APM_TIME_ELAPSED_SRC1",  "APM_W_SRC2", "APM_W_AVG_SRC2",  "APM_J_ACC_SRC2",
        "APM_TIME_ELAPSED_SRC2",  "APM_W_LOAD", "APM_W_AVG_LOAD",  "APM_J_ACC_LOAD",
        "APM_TIME_ELAPSED_LOAD",  "TEMP_MEAS",  "STO_MEAS",        "SRC1_MEAS",
        "SRC2_MEAS"};
    EXPECT_EQ(ids(second), second_ids);
    EXPECT_TRUE(second.append_row);
    EXPECT_EQ(run.at("TIME"), "'0.500'");
    EXPECT_EQ(run.state.n, 2);
}

// 4.8 V x STO / 256 against the VOVDIS step 2.4 V + 18.75 mV x code; 3.0 V is code 32, and STO
// 160 reads exactly 3.0 V.
TEST(InterruptPass, ChargerDutyCyclePowerAndEnergy) {
    struct Case {
        const char* what;
        int counter, mode, sto;
        const char* chg5v_time;
        double power_w;  // 0: no power, and the power and energy displays left alone (or plain 0)
        std::optional<std::string> w_shown;
    };
    // First case: 64 / 127 x 0.1 A x 3.6 V = 0.18142 W. One STO step below the threshold, the
    // storage reads 2.98125 V and the current falls to 6.75 mA: 64 / 127 x 0.00675 A x 2.98125 V =
    // 0.01014 W.
    const Case cases[] = {
        {"64 of 127 at 3.6 V, 100 mA", 64, 1, 192, "50.39", 0.18141732283464565, "181.42E-3 "},
        {"at the threshold: the set current", 64, 1, 160, "50.39", 0.15118110236220475, "151.18E-3 "},
        {"just below it: 6.75 mA", 64, 1, 159, "50.39", 0.010140944881889762, "10.14E-3 "},
        {"the whole window", 127, 3, 192, "100.00", 0.36, "360.00E-3 "},
        {"above 127 the share exceeds 100 %", 200, 1, 192, "157.48", 0.5669291338582677, "566.93E-3 "},
        {"counter 0", 0, 1, 192, "0.00", 0.0, "0"},
        {"charger off: the share alone", 64, 0, 192, "50.39", 0.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PassRun run;
        run.set_counter(c.counter);
        // The upper six bits are set to show that just the low two decide whether the charger is
        // on: 0xFC still counts as off.
        run.set("CHG5V", 0xFC | c.mode);
        run.set("STO", c.sto);
        const auto out = run.pass_at(1);
        EXPECT_EQ(shown(out, "CHG5V_TIME"), c.chg5v_time);
        EXPECT_EQ(shown(out, "APM_W_CHG5V"), c.w_shown);
        EXPECT_DOUBLE_EQ(run.state.accumulator_w[CHG5V], c.power_w);
        EXPECT_DOUBLE_EQ(out.power_w[CHG5V], c.power_w);
        // One 233 ms window's energy per pass.
        EXPECT_DOUBLE_EQ(run.state.accumulator_j[CHG5V], c.power_w * 0.233);
        // Zero power leaves the energy display untouched, but the average is written in either
        // case, as the line after this branch checks.
        if (c.power_w == 0.0) {
            EXPECT_EQ(shown(out, "APM_J_ACC_CHG5V"), std::nullopt);
        } else {
            EXPECT_EQ(shown(out, "APM_J_ACC_CHG5V"), engineering(c.power_w * 0.233));
        }
        EXPECT_EQ(shown(out, "APM_W_AVG_CHG5V"), engineering(c.power_w));
    }
}

TEST(InterruptPass, ChargerEnergyAddsOneWindowPerPassAndItsAverageCountsIdlePasses) {
    PassRun run;
    run.set_counter(64);
    run.pass_at(0);
    // Five seconds later still only one window's worth: 0.18142 W x 0.233 s = 0.042270 J.
    const auto second = run.pass_at(5);
    EXPECT_NEAR(run.state.accumulator_j[CHG5V], 2 * 0.042270, 1e-6);
    EXPECT_EQ(shown(second, "APM_J_ACC_CHG5V"), "84.54E-3 ");
    // The idle pass adds no power but still counts in the divisor: 2 x 0.18142 W / 3 = 0.12094 W.
    run.set_counter(0);
    const auto idle = run.pass_at(5.233);
    EXPECT_EQ(shown(idle, "APM_W_CHG5V"), "0");
    EXPECT_EQ(shown(idle, "APM_W_AVG_CHG5V"), engineering(2 * 0.18141732283464565 / 3));
}

TEST(InterruptPass, PowerOfEachConverterInTheDisplaysAndTheRecord) {
    struct Case {
        const char* what;
        std::array<int, 3> raw;
        std::array<const char*, 3> alpha;
        std::array<const char*, 3> w_shown;
        std::array<const char*, 3> w_record;  // repr
        const char* total_w;                  // repr
    };
    // Power is raw value times alpha, and the total adds the two sources: 10000 x 1e-6 + 2000 x
    // 1e-5 = 0.03 W, whatever the load draws. In the last case, spaces around the number and an
    // underscore between digits are accepted, so " 1_0e-8 " is 1e-7 and gives 1 mW.
    const Case cases[] = {
        {"10000 x 1e-6 on source 1", {10000, 0, 0}, {"0.000001", "0.000001", "0.000001"},
         {"10.00E-3 ", "0", "0"}, {"'1.0000e-02'", "0", "0"}, "'1.0000e-02'"},
        {"the load never enters the total", {0, 0, 1000}, {"1", "1", "2"},
         {"0", "0", "2.00E+3 "}, {"0", "0", "'2.0000e+03'"}, "0"},
        {"both sources add up", {10000, 2000, 1000}, {"0.000001", "0.00001", "2"},
         {"10.00E-3 ", "20.00E-3 ", "2.00E+3 "}, {"'1.0000e-02'", "'2.0000e-02'", "'2.0000e+03'"}, "'3.0000e-02'"},
        {"zero raws stay integer zeros", {0, 0, 0}, {"3", "3", "3"}, {"0", "0", "0"}, {"0", "0", "0"}, "0"},
        {"an alpha that is no finite number counts 0", {10000, 10000, 10000}, {"abc", "nan", "inf"},
         {"0", "0", "0"}, {"0", "0", "0"}, "0"},
        {"an alpha as float() reads it", {10000, 0, 0}, {" 1_0e-8 ", "", "-"}, {"1.00E-3 ", "0", "0"},
         {"'1.0000e-03'", "0", "0"}, "'1.0000e-03'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PassRun run;
        run.inputs.alpha_texts = {c.alpha[0], c.alpha[1], c.alpha[2]};
        for (Converter x : {SRC1, SRC2, LOAD}) run.set_raw(x, c.raw[x]);
        const auto out = run.pass_at(1);
        for (Converter x : {SRC1, SRC2, LOAD}) {
            const std::string name = CONVERTER_NAMES[x];
            // A zero power is shown and logged as a plain 0, not in engineering or scientific
            // form.
            EXPECT_EQ(shown(out, "APM_W_" + name), c.w_shown[x]) << name;
            EXPECT_EQ(run.at("APM_" + name + "_W"), c.w_record[x]) << name;
            EXPECT_EQ(run.at("APM_" + name + "_RAW"), std::to_string(c.raw[x])) << name;
        }
        EXPECT_EQ(run.at("APM_TOTAL_SRC1_SRC2_W"), c.total_w);
        EXPECT_EQ(run.state.alpha_src1_2_load.size(), 3u);
    }
}

TEST(InterruptPass, GivesTheWindowsFiguresAsNumbersForPlotsAndTheLedger) {
    PassRun run;
    run.inputs.alpha_texts = {"0.000001", "0.00001", "2"};
    run.set_raw(SRC1, 10000);
    run.set_raw(SRC2, 2000);
    run.set_raw(LOAD, 1000);
    run.set_counter(64);
    // Starting at 2 s shows that elapsed_s is counted from the first pass: 3.5 - 2 = 1.5.
    run.pass_at(2);
    const auto out = run.pass_at(3.5);
    EXPECT_DOUBLE_EQ(out.elapsed_s, 1.5);
    EXPECT_DOUBLE_EQ(out.power_w[SRC1], 0.01);
    EXPECT_DOUBLE_EQ(out.power_w[SRC2], 0.02);
    EXPECT_DOUBLE_EQ(out.power_w[LOAD], 2000.0);
    EXPECT_NEAR(out.power_w[CHG5V], 0.18142, 1e-5);
    EXPECT_DOUBLE_EQ(out.storage_v, 3.6);
}

TEST(InterruptPass, RawValueTakesItsExponentBits) {
    PassRun run;
    run.inputs.alpha_texts = {"1", "1", "1"};
    run.set_raw(SRC1, 0x10, 0x27, 0x00);
    // The low three bits of 0x0D are the top of the mantissa and the bits above them the exponent,
    // a power of two: 0x50001 x 2^1 = 655362.
    run.set_raw(SRC2, 0x01, 0x00, 0x0D);  // mantissa 0x50001, exponent 1
    run.pass_at(0);
    EXPECT_EQ(run.at("APM_SRC1_RAW"), "10000");
    EXPECT_EQ(run.at("APM_SRC2_RAW"), std::to_string(0x50001 * 2));
}

TEST(InterruptPass, EnergiesIntegrateEachRawValueOverTheTimeSinceThePreviousPass) {
    PassRun run;
    run.inputs.alpha_texts = {"0.001", "0.001", "0.001"};
    run.set_raw(SRC1, 1000);
    run.set_raw(SRC2, 500);
    run.pass_at(10);  // no energy yet
    run.set_raw(SRC1, 3000);
    run.pass_at(10.5);  // 3000 x 0.5 s
    run.set_raw(SRC1, 2000);
    const auto out = run.pass_at(11.25);  // + 2000 x 0.75 s
    // For the sources and the load, accumulator_j holds raw units times seconds, and alpha comes
    // in when the value is shown: 3000 x 0.5 + 2000 x 0.75 = 3000, or 3 J at 0.001. The 1000 of
    // the first pass adds nothing here, but it does enter the average: (1000 + 3000 + 2000) / 3 x
    // 0.001 = 2 W. The charger's slot, by contrast, is in joules already.
    EXPECT_DOUBLE_EQ(run.state.accumulator_j[SRC1], 3000.0);
    EXPECT_EQ(shown(out, "APM_J_ACC_SRC1"), "3.00E+0 ");  // x 0.001 W per unit
    EXPECT_EQ(run.at("APM_SRC1_J"), "'3.0000e+00'");
    EXPECT_EQ(run.at("APM_SRC2_J"), "'6.2500e-01'");  // 500 x 1.25 s x 0.001
    EXPECT_EQ(run.at("TOTAL_ENERGY_ACC_J"), "'3.6250e+00'");
    EXPECT_EQ(run.at("TIME"), "'1.250'");
    // The average is the mean raw value of every pass, the first included, times alpha.
    EXPECT_EQ(shown(out, "APM_W_AVG_SRC1"), "2.00E+0 ");
}

TEST(InterruptPass, ElapsedTimeInWholeSecondsWithHoursModulo24) {
    PassRun run;
    run.pass_at(3);
    // 25 h and 61.999 s: the display drops the fraction and the full day and shows 01:01:01, while
    // TIME in the record keeps the whole 90061.999 s.
    const auto out = run.pass_at(3 + 25 * 3600 + 61.999);
    for (const char* id : {"APM_TIME_ELAPSED_SRC1", "APM_TIME_ELAPSED_LOAD", "APM_TIME_ELAPSED_CHG5V"})
        EXPECT_EQ(shown(out, id), "01:01:01") << id;
    EXPECT_EQ(run.at("TIME"), "'90061.999'");
}

TEST(InterruptPass, ResetsRestartTheAveragesAndTheEnergyTimeBase) {
    PassRun run;
    run.inputs.alpha_texts = {"1", "1", "1"};
    run.set_raw(SRC1, 100);
    run.pass_at(1);
    run.pass_at(2);
    // The reset falls between two passes. Without it the energy at 3 s would be 100 x 1 s + 400 x
    // 1 s = 500; with it, just the last interval of 1 s remains, 400. The elapsed time is 3 - 2.1
    // = 0.9 s.
    run.state.reset_energy_accumulator(vyri2c::Nanos(std::chrono::milliseconds(2100)));
    run.state.reset_power_average();
    run.set_raw(SRC1, 400);
    const auto out = run.pass_at(3);
    EXPECT_EQ(run.state.n, 1);
    EXPECT_EQ(shown(out, "APM_W_AVG_SRC1"), "400.00E+0 ");
    // The energy still integrates from the previous pass; the elapsed time from the reset.
    EXPECT_EQ(shown(out, "APM_J_ACC_SRC1"), "400.00E+0 ");
    EXPECT_EQ(run.at("TIME"), "'0.900'");
}

TEST(InterruptPass, TemperatureStorageAndTargetsWithThePanelFormats) {
    struct Case {
        const char* what;
        int src1regu0, src2regu0, src1, src2;
        const char* src1_text;
        const char* src2_text;
    };
    // Bit 0 of the regulation register selects MPPT: 0x07 and 0x01 have it set, 0x06 and 0x00 do
    // not, and the other bits make no difference.
    const Case cases[] = {
        {"both in MPPT", 0x07, 0x01, 13, 185, "0.135", "4.409"},
        // Code 60 is no valid target: a constant-voltage source is not decoded at all.
        {"source 1 at constant voltage", 0x06, 0x01, 60, 13, "CV", "0.135"},
        {"source 2 at constant voltage", 0x01, 0x00, 13, 60, "0.135", "CV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PassRun run;
        run.set("SRC1REGU0", c.src1regu0);
        run.set("SRC2REGU0", c.src2regu0);
        run.set("SRC1", c.src1);
        run.set("SRC2", c.src2);
        const auto out = run.pass_at(0);
        EXPECT_EQ(shown(out, "SRC1_MEAS"), c.src1_text);
        EXPECT_EQ(shown(out, "SRC2_MEAS"), c.src2_text);
        EXPECT_EQ(shown(out, "TEMP_MEAS"), "25.0");
        EXPECT_EQ(shown(out, "STO_MEAS"), "3.600");
        EXPECT_EQ(run.at("SRC1_TARGET"), "'" + std::string(c.src1_text) + "'");
        EXPECT_EQ(run.at("SRC2_TARGET"), "'" + std::string(c.src2_text) + "'");
        EXPECT_EQ(run.at("TEMPERATURE"), "'25.0'");
        EXPECT_EQ(run.at("STO"), "'3.600'");
    }
}

TEST(InterruptPass, ATargetCodeTheChipRejectsStopsThePass) {
    PassRun run;
    // PassRun puts both sources in MPPT, so code 60 does get decoded here, and the error leaves
    // interrupt_pass instead of becoming a display text.
    run.set("SRC2", 60);
    EXPECT_THROW(run.pass_at(0), vyri2c::ValueError);
}

TEST(InterruptPass, WithLoggingOffTheRecordIsBackAtItsInitialValues) {
    PassRun run;
    run.inputs.data_logging = false;
    run.set_raw(SRC1, 10000);
    run.pass_at(0);
    const auto out = run.pass_at(1);
    EXPECT_FALSE(out.append_row);
    // The record is compared after two passes, when with logging on it would hold a time, powers
    // and energies.
    EXPECT_EQ(run.record, init_data_log_dict());
    EXPECT_EQ(shown(out, "APM_W_SRC1"), "10.00E-3 ") << "the displays still show the pass";
}

TEST(InterruptPass, EnergyFieldsAndTimeKeepTheirValuesThroughAPassWithoutAPreviousOne) {
    PassRun run;
    run.set_raw(SRC1, 10000);
    run.pass_at(0);
    run.pass_at(1);
    // A fresh run state on the same record: its first pass leaves TIME and the energies alone,
    // but the energy total starts again from 0 on every pass.
    run.state = RunState{};
    // A new RunState has no backup, and the pass looks up the over-discharge threshold in it, so
    // it has to be filled again first.
    run.state.registers_backup.assign(49, 0);
    run.pass_at(2);
    // TIME and the energy, 10 mW x 1 s = 0.01 J, are still those of the pass at 1 s.
    EXPECT_EQ(run.at("TIME"), "'1.000'");
    EXPECT_EQ(run.at("APM_SRC1_J"), "'1.0000e-02'");
    EXPECT_EQ(run.at("TOTAL_ENERGY_ACC_J"), "0");
}

TEST(MonitoringFormats, TakenFromThePanelsDisplayFields) {
    const auto& f = panel_formats();
    EXPECT_EQ(f.chg5v_time, ".2f");
    EXPECT_EQ(f.temp_meas, ".1f");
    EXPECT_EQ(f.sto_meas, ".3f");
    EXPECT_EQ(f.src1_meas, ".3f");
    EXPECT_EQ(f.src2_meas, ".3f");
}

TEST(MonitoringFormats, AFieldWithoutAFormatShowsTheValuesTextForm) {
    // One frame with one field that has no format. Fields that are absent altogether, such as
    // CHG5V_TIME, are treated the same way.
    const Value frames = Value(vyri2c::List{Value::map({{"params", Value::map({{"STO_MEAS", Value::map({})}})}})});
    const auto formats = monitoring_formats(frames);
    EXPECT_EQ(formats.sto_meas, std::nullopt);
    PassRun run;
    run.set_counter(64);
    const auto out = interrupt_pass(run.bridge, chip(), run.state, run.record, run.inputs, formats, vyri2c::Nanos{0});
    // Without a format the full double shows: 4.8 x 192 / 256 is not exactly 3.6 in binary.
    EXPECT_EQ(shown(out, "STO_MEAS"), "3.5999999999999996");
    EXPECT_EQ(shown(out, "CHG5V_TIME"), "50.39370078740157");
}
