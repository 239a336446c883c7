/*
 * Calls plain functions that take settings as flags, texts and voltages and return decisions:
 * control states, a threshold to pin or give back, a refusal with its reset values, a parsed
 * number, or a selected list entry. The slots compare the returned values directly, so the order
 * in which they run does not matter and nothing carries over between them. Where many inputs go
 * through the same function, a table of cases feeds one loop. The storage rules also need the chip
 * description, which the slots only read.
 */
#include <QTest>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "vyr_controller/application/control_states.hpp"
#include "vyr_controller/application/source_regulation.hpp"
#include "vyr_controller/application/storage_thresholds.hpp"
#include "vyr_controller/application/thermistor_rules.hpp"
#include "vyr_panels/temperatures.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

using namespace vyr_application;

// The decisions of the write tab's interlocks, without widgets.
class InterlockRulesTest : public QObject {
    Q_OBJECT

    static const vyri2c::VYR072x& chip() { return vyri2c::VYR58641B::get(); }

private slots:
    void a_source_pins_its_low_threshold_in_constant_voltage_and_gives_it_back_in_mppt() {
        struct Case {
            const char* what;
            bool boost;
            bool constant_voltage;
            const char* low;
            bool pinned;
            bool from_file;
            SourceRegulation expected;
        };
        // Rows two and three show why the pinned flag matters. Unpinned, the current 0.300 belongs
        // to the user and replaces the remembered text; once pinned, the current 0.113 was written
        // by the rule itself, so the remembered 0.203 must survive. Row five has the same mode and
        // threshold as row two and is refused only because from_file is true.
        const Case cases[] = {
            {"boost off: nothing to regulate, threshold kept", false, true, "0.300", false, false,
             {DISABLED, DISABLED, SourceLow::Keep, "0.203"}},
            {"constant voltage remembers the user's threshold", true, true, "0.300", false, false,
             {READONLY, DISABLED, SourceLow::Pin, "0.300"}},
            {"constant voltage again keeps the remembered one", true, true, "0.113", true, false,
             {READONLY, DISABLED, SourceLow::Pin, "0.203"}},
            {"a start-up file's other threshold is pinned silently", true, true, "0.300", false, false,
             {READONLY, DISABLED, SourceLow::Pin, "0.300"}},
            {"a loaded file's other threshold is refused", true, true, "0.300", false, true,
             {READONLY, DISABLED, SourceLow::Refuse, "0.113"}},
            {"a loaded file's 0.113 is accepted", true, true, "0.113", false, true,
             {READONLY, DISABLED, SourceLow::Pin, "0.113"}},
            {"mppt checks the threshold", true, false, "0.300", false, false,
             {DISABLED, READONLY, SourceLow::Check, "0.203"}},
        };
        for (const auto& c : cases) {
            // Each row passes 0.203 as the text remembered so far, so an expected 0.203 means that
            // the memory was left alone.
            const auto rule = source_regulation(c.boost, c.constant_voltage, c.low, c.pinned, "0.203", c.from_file);
            QVERIFY2(rule.level_state == c.expected.level_state && rule.mppt_state == c.expected.mppt_state &&
                         rule.low == c.expected.low && rule.remembered == c.expected.remembered,
                     c.what);
        }
        // Of these three flag pairs only false, true gives back the remembered last argument; the
        // other two keep the current threshold, even when it differs from the remembered one.
        QCOMPARE(mppt_low_threshold(false, true, "0.113", "0.300"), std::string("0.300"));
        QCOMPARE(mppt_low_threshold(true, true, "0.255", "0.300"), std::string("0.255"));
        QCOMPARE(mppt_low_threshold(false, false, "0.255", "0.300"), std::string("0.255"));
        QCOMPARE(source_low_refusal("SRC2_LOW"),
                 std::string("SRC2_LOW: in constant voltage mode, Source low voltage threshold must be 0.113 V.\n\n"
                             "Reset parameters."));
    }

    void a_disabled_boost_greys_its_whole_source() {
        QCOMPARE(boost_states(2, false),
                 (ControlStates{{"SRC2_MODE", DISABLED}, {"SRC2_LVL", DISABLED}, {"SRC2_MPPT_RATIO", DISABLED},
                                {"SRC2_MPPT_PERIOD", DISABLED}, {"SRC2_MPPT_WAIT", DISABLED},
                                {"BOOST2_HP_EN", DISABLED}, {"BOOST2_TMULT", DISABLED}, {"SRC2_LOW", DISABLED},
                                {"SRC2DATA", DISABLED}}));
        // The enabled list leaves out SRC1_LVL and the three MPPT controls. Their state depends on
        // the mode, so source_regulation decides it through level_state and mppt_state.
        QCOMPARE(boost_states(1, true), (ControlStates{{"BOOST1_HP_EN", READONLY}, {"BOOST1_TMULT", READONLY},
                                                       {"SRC1_MODE", READONLY}, {"SRC1_LOW", READONLY},
                                                       {"SRC1DATA", READONLY}}));
    }

    void the_power_monitor_charger_and_temperature_controls_matter_only_when_used() {
        QCOMPARE(apm_states(false, false, false, false),
                 (ControlStates{{"APM_MODE", DISABLED}, {"APM_WINDOW", DISABLED}}));
        // The fourth flag alone opens the window but leaves the mode greyed, while the third flag
        // opens both.
        QCOMPARE(apm_states(false, false, false, true),
                 (ControlStates{{"APM_MODE", DISABLED}, {"APM_WINDOW", READONLY}}));
        QCOMPARE(apm_states(false, false, true, false),
                 (ControlStates{{"APM_MODE", READONLY}, {"APM_WINDOW", READONLY}}));
        // The threshold needs both flags, so a switched-off charger greys it even while constant
        // voltage is still set.
        QCOMPARE(chg5v_states(false, true), (ControlStates{{"CHG5V_CVEN", DISABLED}, {"CHG5V_THRESH", DISABLED}}));
        QCOMPARE(chg5v_states(true, false), (ControlStates{{"CHG5V_CVEN", READONLY}, {"CHG5V_THRESH", DISABLED}}));
        QCOMPARE(chg5v_states(true, true), (ControlStates{{"CHG5V_CVEN", READONLY}, {"CHG5V_THRESH", READONLY}}));
        const auto off = temperature_enable_states(false);
        QVERIFY(std::all_of(off.begin(), off.end(), [](const ControlState& s) { return s.state == DISABLED; }));
        // all_of also holds for an empty list, so the count is what gives the check above its
        // weight.
        QCOMPARE(off.size(), std::size_t{8});
        const auto on = temperature_enable_states(true);
        QCOMPARE(on.front(), (ControlState{"TEMP_COLD_CHARGE", READONLY}));
        QCOMPARE(on.back(), (ControlState{"T0", NORMAL}));
        // Here true greys the control, the reverse of the enable flags above.
        QCOMPARE(buck_states(true), (ControlStates{{"BUCK_TMULT", DISABLED}}));
    }

    void storage_thresholds_out_of_order_are_refused_with_the_first_rule_and_reset() {
        struct Case {
            vyri2c::StorageThresholds volts;  // vovdis, vchrdy, vovch, vchrdybuck, vload
            const char* message;
            const char* vchrdybuck;
        };
        // Equality already breaks a rule: 2.55 against 2.55 and 3.788 against 3.788 are both
        // refused. The fourth row is the only one with a load above zero, and its buck threshold
        // resets to 3.413, the value of vchrdybuck_above_load, instead of 2.55.
        const Case cases[] = {
            {{2.55, 2.55, 3.788, 2.55, 0.0}, vyri2c::VOVDIS_VCHRDY_MESSAGE, "2.55"},
            {{2.7, 2.55, 3.788, 3.0, 0.0}, vyri2c::VOVDIS_VCHRDY_MESSAGE, "2.55"},
            {{2.513, 2.55, 3.788, 2.456, 0.0}, vyri2c::VOVDIS_VLOAD_VCHRDYBUCK_MESSAGE, "2.55"},
            {{2.513, 2.55, 3.788, 2.5, 2.5}, vyri2c::VOVDIS_VLOAD_VCHRDYBUCK_MESSAGE, "3.413"},
            {{2.513, 3.788, 3.788, 2.55, 0.0}, vyri2c::VCHRDY_VOVCH_MESSAGE, "2.55"},
        };
        for (const auto& c : cases) {
            const auto refusal = storage_refusal(c.volts, chip());
            // QVERIFY leaves the slot on failure, so the lines below never dereference an empty
            // refusal.
            QVERIFY(refusal);
            QCOMPARE(refusal->message, std::string(c.message));
            QCOMPARE(refusal->reset, (StorageResetValues{"2.513", "2.55", "3.788", c.vchrdybuck}));
        }
        // Small gaps are enough to pass: 12 mV between the first two thresholds and 50 mV between
        // the buck threshold and the load.
        QVERIFY(!storage_refusal({2.538, 2.55, 3.788, 2.55, 2.5}, chip()));
        QCOMPARE(vchrdybuck_above_load(chip()), std::string("3.413"));
    }

    void the_buck_output_reads_off_as_zero_and_a_zero_as_off() {
        QCOMPARE(load_voltage("OFF"), std::optional(0.0));
        QCOMPARE(load_voltage("3.3"), std::optional(3.3));
        QCOMPARE(load_voltage("3,3"), std::optional<double>());
        for (const char* zero : {"0", "0.0", "0.000"}) QVERIFY(shows_zero_load(zero));
        // The text is judged, not the voltage: OFF is not a shown zero although load_voltage turns
        // it into 0.0.
        for (const char* other : {"OFF", "0.6", ""}) QVERIFY(!shows_zero_load(other));
    }

    void a_thermistor_parameter_is_a_finite_number_above_zero() {
        // A test for "not above zero" is not enough on its own: every comparison with nan is false
        // and inf is greater than zero, so finiteness has to be checked as well.
        const std::pair<const char*, std::optional<double>> cases[] = {
            {"22000", 22000.0}, {"298.15", 298.15}, {"1e4", 10000.0}, {"abc", std::nullopt}, {"", std::nullopt},
            {"0", std::nullopt}, {"-47000", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}};
        for (const auto& [text, expected] : cases) QVERIFY2(thermistor_number(text) == expected, text);
        // One unusable text, here the empty third one, leaves no network at all.
        QVERIFY(!thermistor_network("22000", "10000", "", "298.15"));
        QVERIFY(thermistor_network("22000", "10000", "3380", "298.15"));
    }

    void a_threshold_keeps_the_nearest_temperature_of_the_new_network() {
        // The arguments run in the order RDIV, RTH0, BETA, T0, as the values set in
        // interlocks_test.cpp show.
        const auto temperatures = vyr_panels::temperatures_from_config(47000, 10000, 3380, 298.15);
        const auto choices = threshold_choices(temperatures, 0.0, ".1f");
        QVERIFY(choices);
        QCOMPARE(choices->texts.size(), temperatures.size());
        const double chosen = temperatures.at(choices->selected);
        // The wanted temperature is 0.0, so the absolute value of an entry is its distance from
        // the target.
        for (double t : temperatures) QVERIFY(std::abs(chosen) <= std::abs(t));
        QCOMPARE(choices->texts.at(choices->selected).as_text(),
                 fmt::format("{:.1f}", temperatures.at(choices->selected)));
        // On a tie the first entry wins.
        const auto tie = threshold_choices({-1.0, 1.0, 3.0}, 0.0, std::nullopt);
        QCOMPARE(tie->selected, std::size_t{0});
        // With no temperatures there is no valid index to select, so the result is empty rather
        // than 0.
        QVERIFY(!threshold_choices({}, 0.0, std::nullopt));
    }
};

QTEST_APPLESS_MAIN(InterlockRulesTest)
#include "interlock_rules_test.moc"
