/*
 * Pins down what the configuration check and the sweep check say: a refusal when the chip cannot
 * take the values, warnings for input that is ignored, guessed or contradictory, and rule breaks
 * for accepted values that conflict with each other. Tests describe a configuration as a few edits
 * of the shipped example, which edited() turns into YAML text and parses, and then compare the
 * parts of the result. The controller itself is run to tie refusals to what it really refuses. For
 * sweeps, two slow reference routines rebuild the expected result from checks of single
 * configurations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "source_tree.hpp"
#include "vyri2c/config/config_check.hpp"
#include "vyri2c/config/encoder_arguments.hpp"
#include "vyri2c/config/vyr58641b_config_keys.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;

namespace {

// Read from disk at the first call and kept for the rest of the run, as each edited configuration
// starts from this text.
const std::string& example_text() {
    static const std::string text = [] {
        std::ifstream in(fixtures::source_file("examples/config_reset.yaml"));
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }();
    return text;
}

// An edit of the example as a user makes it: the key's line replaced by "KEY: yaml", or dropped
// when there is no text; a key the example lacks is added at the end.
struct Edit {
    std::string key;
    // Pasted into the line as it stands, so the quotes decide the type: 2.5 is a number, "2.5"
    // with quotes a string. An empty text is not the same as no text: it leaves "KEY: ", a key
    // with an empty value, while no text removes the key.
    std::optional<std::string> yaml;
};

// The edits are made on the text, before parsing, so that the values get their types from the YAML
// reader as those of a user's file do. A list of edits should name a key once: a second edit of
// the same key finds its line already taken and is appended as a repeated key.
Value edited(const std::vector<Edit>& edits) {
    std::istringstream in(example_text());
    std::string text;
    std::vector<bool> used(edits.size(), false);
    for (std::string line; std::getline(in, line);) {
        bool replaced = false;
        for (std::size_t i = 0; i < edits.size() && !replaced; ++i) {
            // The key must start the line and be followed by its colon. Without the colon, an edit
            // of VCHRDY would also replace the line of VCHRDYBUCK.
            if (line.rfind(edits[i].key + ":", 0) != 0) continue;
            if (edits[i].yaml) text += edits[i].key + ": " + *edits[i].yaml + "\n";
            // Set for a dropped line too: the edit has done its work, and the line must not be
            // copied below.
            used[i] = replaced = true;
        }
        if (!replaced) text += line + "\n";
    }
    // Edits that matched no line are appended in their own order; dropping a key that the example
    // lacks does nothing.
    for (std::size_t i = 0; i < edits.size(); ++i)
        if (!used[i] && edits[i].yaml) text += edits[i].key + ": " + *edits[i].yaml + "\n";
    return parse_yaml(text);
}

// One configuration and the full result expected of its check. The lists are compared whole, so
// their order matters and an extra warning fails the case.
struct Case {
    std::vector<Edit> edits;
    // No value means that the configuration is accepted; otherwise this is the complete line shown
    // to the user.
    std::optional<std::string> refusal;
    std::vector<std::string> warnings;
    // Empty by default, so that cases which break no interlock rule can leave it out.
    std::vector<std::string> rule_breaks = {};
};

}  // namespace

TEST(ConfigCheck, MistakesOfANewUserGetOneLineEach) {
    const std::string buck = "0.6, 0.9, 1.2, 1.5, 1.8, 2.2, 2.5, 2.8, 3.0 or 3.3 V, or \"OFF\"";
    // A refusal names the key, shows the value as parsed and ends with a hint when only the form
    // is wrong. VOVDIS 3 lies within 2.4 to 3.581 but is an integer, hence "with a decimal point";
    // a bare OFF is a YAML boolean, so the message shows False and asks for the quotes. Keys of
    // the mode not in use are not judged: an SRC1_MPPT_RATIO of 36 passes once SRC1_MODE is
    // "Constant Voltage".
    const Case cases[] = {
        {{{"VOVDIS", "9.9"}}, "VOVDIS: 9.9 is not accepted; choose 2.4 to 3.581 V", {}},
        {{{"VOVDIS", "abc"}}, "VOVDIS: abc is not accepted; choose 2.4 to 3.581 V", {}},
        {{{"VOVDIS", "3"}}, "VOVDIS: 3 is not accepted; choose 2.4 to 3.581 V, with a decimal point", {}},
        {{{"VOVDIS", "\"2.5\""}},
         "VOVDIS: \"2.5\" is not accepted; choose 2.4 to 3.581 V, without quotes", {}},
        {{{"VCHRDYBUCK", ""}},
         "VCHRDYBUCK: an empty value is not accepted; choose 2.456 to 4.312 V", {}},
        {{{"SRC1_MPPT_RATIO", "36"}},
         "SRC1_MPPT_RATIO: 36 is not accepted; choose 35, 50, 65, 70, 75, 80 or 85 %, or \"ZMPP\"", {}},
        {{{"SRC2_MPPT_RATIO", "\"ZMPP\""}},
         "SRC2_MPPT_RATIO: ZMPP is not accepted; choose 35, 50, 65, 70, 75, 80, 85 or 100 %", {}},
        {{{"SRC1_MPPT_WAIT", "2"}},
         "SRC1_MPPT_WAIT: 2 is not accepted; choose 1.8, 3.6, 7.3, 15, 29, 116, 233 or 465 ms", {}},
        {{{"SRC1_MODE", "\"Constant Voltage\""}, {"SRC1_LVL", "9.5"}},
         "SRC1_LVL: 9.5 is not accepted; choose 0.0 to 4.455 V", {}},
        {{{"BOOST1_ENABLE", "1"}}, "BOOST1_ENABLE: 1 is not accepted; choose True or False", {}},
        {{{"BOOST2_HP_EN", "\"True\""}},
         "BOOST2_HP_EN: \"True\" is not accepted; choose True or False, without quotes", {}},
        {{{"APMACC_COUNT", "0"}}, "APMACC_COUNT: 0 is not accepted; choose 1 to 256", {}},
        {{{"APMACC_COUNT", "2.0"}},
         "APMACC_COUNT: 2.0 is not accepted; choose 1 to 256, without a decimal point", {}},
        {{{"BUCK_VLOAD", "OFF"}}, "BUCK_VLOAD: False is not accepted; choose " + buck + ", with the quotes", {}},
        {{{"BUCK_VLOAD", "3"}}, "BUCK_VLOAD: 3 is not accepted; choose " + buck + ", with a decimal point", {}},
        {{{"BUCK_TMULT", "5"}}, "BUCK_TMULT: 5 is not accepted; choose 1, 2, 3, 4, 6, 8, 12 or 16", {}},
        {{{"APM_MODE", "\"Power\""}}, "APM_MODE: Power is not accepted; choose \"counter\" or \"power\"", {}},
        {{{"APM_WINDOW", "100"}}, "APM_WINDOW: 100 is not accepted; choose 233 or 116 ms", {}},
        {{{"SRC2_LOW", "0.31"}},
         "SRC2_LOW: 0.31 is not accepted; choose 0.113, 0.203, 0.255, 0.3, 0.36, 0.405, 0.51 or 0.6 V", {}},
        {{{"CHG5V_THRESH", "3.31"}},
         "CHG5V_THRESH: 3.31 is not accepted; choose 2.65, 2.75, 2.85, 2.95, 3.05, 3.15, 3.25, 3.3, "
         "3.35, 3.4, 3.45, 3.5, 3.55, 3.6, 3.65, 3.7, 3.75, 3.8, 3.85, 3.9, 3.95, 4.0, 4.05, 4.1, "
         "4.15, 4.2, 4.25, 4.3, 4.4, 4.5, 4.6 or 4.7 V", {}},
        {{{"TEMP_HOT_DISCHARGE", "-95"}},
         "TEMP_HOT_DISCHARGE: -95 is not accepted; choose -81.8 °C or more", {}},
        {{{"RDIV", "x"}}, "RDIV: x is not accepted; choose a positive number (Ω)", {}},
        // Values that no entry or list of the window can show.
        {{{"BETA", "abc"}}, "BETA: abc is not accepted; choose a positive number (K)", {}},
        {{{"RTH0", "\"\""}}, "RTH0: \"\" is not accepted; choose a positive number (Ω)", {}},
        {{{"RTH0", "-5"}}, "RTH0: -5 is not accepted; choose a positive number (Ω)", {}},
        {{{"TEMP_ENABLE", "abc"}}, "TEMP_ENABLE: abc is not accepted; choose True or False", {}},
        {{{"VOVCH", "[3.7, 3.8]"}},
         "VOVCH: [3.7, 3.8] is not accepted; choose 2.7 to 4.594 V, one value rather than a list", {}},
        {{{"VOVCH", std::nullopt}, {"VOVHC", "3.788"}}, "missing key VOVCH; the file has VOVHC",
         {"unknown key VOVHC is ignored; did you mean VOVCH?"}},
        {{{"APMACC_COUNT", std::nullopt}, {"apmacc_count", "1"}},
         "missing key APMACC_COUNT; the file has apmacc_count",
         {"unknown key apmacc_count is ignored; did you mean APMACC_COUNT?"}},
        {{{"VCHRDYBUCK", std::nullopt}}, "missing key VCHRDYBUCK", {}},
        // Ignored or guessed, and said so; the configuration still goes to the chip.
        {{{"FUTURE_KEY", "1"}}, std::nullopt, {"unknown key FUTURE_KEY is ignored"}},
        {{{"SRC1_LVL", std::nullopt}, {"SRC1_LEVL", "0.0"}}, std::nullopt,
         {"unknown key SRC1_LEVL is ignored; did you mean SRC1_LVL?"}},
        {{{"SRC2_MODE", "\"Constant voltage\""}}, std::nullopt,
         {"SRC2_MODE: Constant voltage is not \"Constant Voltage\", \"MPPT\" or \"ZMPP\"; it is taken as MPPT"}},
        {{{"SRC2_MODE", "\"ZMPP\""}}, std::nullopt, {}},
        {{{"SRC1_MODE", "\"Constant Voltage\""}, {"SRC1_MPPT_RATIO", "36"}}, std::nullopt, {}},
        {{}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        ConfigCheck check = check_vyr58641b_config(edited(c.edits));
        // The unedited example is a case too, and has no first edit to take a label from.
        std::string label = c.edits.empty() ? "example" : c.edits[0].key;
        EXPECT_EQ(check.refusal, c.refusal) << label;
        EXPECT_EQ(check.warnings, c.warnings) << label;
        EXPECT_EQ(check.rule_breaks, c.rule_breaks) << label;
    }
}

TEST(ConfigCheck, EveryKeyReadGoesToAnArgumentOfAKnownEncoder) {
    for (const auto& read : vyr58641b_config_reads()) {
        // Reads with another use have no encoder argument to look up.
        if (read.use != ConfigKeyRead::Use::Encoder) continue;
        const Encoder* encoder = find_encoder(read.encoder);
        // Stops the test here, because the pointer is followed in the next statement.
        ASSERT_NE(encoder, nullptr) << read.key;
        EXPECT_TRUE(std::any_of(encoder->arguments.begin(), encoder->arguments.end(),
                                [&](const EncoderArgument& a) { return a.name == read.argument; }))
            << read.key;
    }
    // The count is held against a fixed number and against the example, so a key added to the
    // controller's reads but not to the example fails here. Only the numbers are compared; the
    // next test goes through the keys by name.
    EXPECT_EQ(vyr58641b_config_keys().size(), 59u);
    EXPECT_EQ(vyr58641b_config_keys().size(), edited({}).as_map().size());
}

// Each key in turn is taken out of the example and the controller is run on the rest. If it throws
// a KeyError, the check must name the same key; if it does not need the key in the example's
// modes, the check must accept the configuration as well.
TEST(ConfigCheck, TheRefusalNamesTheKeyThatStopsTheController) {
    const Value example = edited({});
    for (const auto& key : vyr58641b_config_keys()) {
        Value config = example;
        // Removed from the parsed map rather than from the text, which leaves the other entries in
        // place and adds no unknown key that would lengthen the refusal with a similar name.
        std::erase_if(config.as_map(), [&](const MapEntry& e) { return e.key == Value(key); });
        std::optional<std::string> thrown;
        try {
            VYR58641B_Controller().apply_yaml_config(config);
        } catch (const KeyError& e) {
            // Relies on the exception's text being the bare key, so that the two messages can be
            // compared as a whole.
            thrown = "missing key " + std::string(e.what());
        }
        EXPECT_EQ(check_vyr58641b_config(config).refusal, thrown) << key;
    }
    // A bad value before a missing key of the same step: all keys of a step are read first.
    EXPECT_EQ(check_vyr58641b_config(edited({{"BOOST1_ENABLE", "1"}, {"BOOST1_TMULT", std::nullopt}})).refusal,
              "missing key BOOST1_TMULT");

    // Every value that the controller refuses is pinned on its key, never left to the
    // controller's bare words.
    const std::vector<Edit> refused[] = {
        {{"VOVDIS", "3"}}, {{"BUCK_VLOAD", "\"3\""}}, {{"APM_MODE", "\"Power\""}}, {{"APM_WINDOW", "100"}},
        {{"CHG5V_THRESH", "4"}}, {{"SRC1_LOW", "0.31"}}, {{"APMACC_COUNT", "0"}},
        {{"BOOST1_ENABLE", "1"}}, {{"SRC1_MPPT_RATIO", "\"ZMPPT\""}}, {{"VCHRDYBUCK", "[]"}},
        {{"SRC2_MPPT_PERIOD", "117"}}, {{"T0", "0"}}, {{"BETA", "abc"}}, {{"TEMP_COLD_CHARGE", "-273.15"}},
        {{"APM_CHG5VEN", "\"no\""}}, {{"CHG5V_CVEN", "0"}}, {{"BUCK_TMULT", "\"4\""}}, {{"TEMP_ENABLE", "256"}},
    };
    for (const auto& edits : refused) {
        Value config = edited(edits);
        VYR58641B_Controller controller;
        // A bad value may be refused while the configuration is applied or only when the register
        // values are put together, so both steps belong to the expectation.
        EXPECT_ANY_THROW({
            controller.apply_yaml_config(config);
            controller.cfg.register_values_to_list();
        }) << edits[0].key;
        auto refusal = check_vyr58641b_config(config).refusal;
        // Must stop on failure, since the refusal is dereferenced next.
        ASSERT_TRUE(refusal.has_value()) << edits[0].key;
        // A match at position 0 means that the refusal begins with the key and its colon. The
        // words after it depend on the key and are tested above.
        EXPECT_EQ(refusal->rfind(edits[0].key + ": ", 0), 0u) << *refusal;
    }
    // An empty value and a list have no keys to report as absent, so both get a line of their own.
    EXPECT_EQ(check_vyr58641b_config(Value()).refusal, "the configuration holds no mapping of keys to values");
    EXPECT_EQ(check_vyr58641b_config(List{1}).refusal, "the configuration holds no mapping of keys to values");
}

namespace {

// Rule breaks are compared character by character, so these texts include the blank line between
// the two paragraphs.
const std::string OVERDISCHARGE =
    "Vovdis should be at least 100mV below Vchrdy.\n\nIt is forbidden to have Vovdis superior or even equal to Vchrdy.";
// One text serves two conditions: it is expected both when VOVDIS reaches VCHRDYBUCK and when
// BUCK_VLOAD does.
const std::string BUCK =
    "Vovdis and Vload should be at least 100mV below Vchrdybuck.\n\nIt is forbidden to have Vovdis superior or even "
    "equal to Vchrdybuck.";
const std::string OVERCHARGE =
    "Vchrdy should be at least 100mV below Vovch\n\nIt is forbidden to have Vchrdy superior or even equal to Vovch.";

// The key, SRC1_LOW or SRC2_LOW, is the only part that tells the two sources apart.
std::string source_low(const std::string& key) {
    return key + ": in constant voltage mode, Source low voltage threshold must be 0.113 V.";
}

}  // namespace

// The texts advise a distance of 100 mV, but a rule breaks only when the lower threshold reaches
// the upper one. With both charge-ready thresholds at 2.55 V, a VOVDIS of 2.531 is about 19 mV
// below them and passes, while 2.549 is taken as 2.55 and breaks two rules. In the case with three
// edits, 3.5 is below the VCHRDY of 4.3, so the overdischarge rule holds, but above the VCHRDYBUCK
// of 2.6, so the buck rule breaks.
TEST(ConfigCheck, TheWindowsInterlockRulesAreBrokenOnTheValuesTheChipGets) {
    const std::string constant = "\"Constant Voltage\"";
    const Case cases[] = {
        // 2.549 V is taken as the table's 2.55 V, equal to both charge-ready thresholds.
        {{{"VOVDIS", "2.549"}}, std::nullopt, {}, {OVERDISCHARGE, BUCK}},
        {{{"VOVDIS", "2.531"}}, std::nullopt, {}, {}},
        {{{"BUCK_VLOAD", "2.8"}}, std::nullopt, {}, {BUCK}},
        {{{"BUCK_VLOAD", "2.5"}}, std::nullopt, {}, {}},
        {{{"VCHRDY", "3.8"}}, std::nullopt, {}, {OVERCHARGE}},
        {{{"VOVDIS", "3.5"}, {"VCHRDY", "4.3"}, {"VCHRDYBUCK", "2.6"}}, std::nullopt, {}, {BUCK, OVERCHARGE}},
        // A constant-voltage source keeps the lowest source-low threshold, while its boost runs.
        {{{"SRC1_MODE", constant}, {"SRC1_LOW", "0.3"}}, std::nullopt, {}, {source_low("SRC1_LOW")}},
        {{{"SRC1_MODE", constant}, {"SRC1_LOW", "0.113"}}, std::nullopt, {}, {}},
        {{{"SRC1_MODE", "\"MPPT\""}, {"SRC1_LOW", "0.6"}}, std::nullopt, {}, {}},
        {{{"SRC2_MODE", "\"ZMPP\""}, {"SRC2_LOW", "0.3"}}, std::nullopt, {}, {}},
        {{{"SRC2_MODE", constant}, {"SRC2_LOW", "0.203"}, {"BOOST2_ENABLE", "False"}}, std::nullopt, {}, {}},
        {{{"SRC2_MODE", constant}, {"SRC2_LOW", "0.203"}}, std::nullopt, {}, {source_low("SRC2_LOW")}},
        // Taken as MPPT, as the window takes any other text.
        {{{"SRC1_MODE", "\"Constant voltage\""}, {"SRC1_LOW", "0.3"}},
         std::nullopt,
         {"SRC1_MODE: Constant voltage is not \"Constant Voltage\", \"MPPT\" or \"ZMPP\"; it is taken as MPPT"},
         {}},
        // In the window's order: source 1, source 2, then the storage thresholds.
        {{{"SRC2_MODE", constant}, {"SRC2_LOW", "0.6"}, {"VOVDIS", "2.549"}, {"SRC1_MODE", constant},
          {"SRC1_LOW", "0.36"}},
         std::nullopt,
         {},
         {source_low("SRC1_LOW"), source_low("SRC2_LOW"), OVERDISCHARGE, BUCK}},
        // A configuration the chip cannot take has no rule breaks to tell.
        {{{"VOVDIS", "2.549"}, {"APMACC_COUNT", "0"}}, "APMACC_COUNT: 0 is not accepted; choose 1 to 256", {}, {}},
    };
    for (const auto& c : cases) {
        ConfigCheck check = check_vyr58641b_config(edited(c.edits));
        // The label reads the first edit's text directly, so a case in this table must not begin
        // with an edit that drops a key.
        std::string label = c.edits[0].key + ": " + *c.edits[0].yaml;
        EXPECT_EQ(check.refusal, c.refusal) << label;
        EXPECT_EQ(check.warnings, c.warnings) << label;
        EXPECT_EQ(check.rule_breaks, c.rule_breaks) << label;
    }
}

// Network values that are not positive are refused, while a hot limit below its cold one is only
// warned about, since the chip can still take it. Limits are compared within a pair, charge with
// charge and discharge with discharge, and only strictly: -26 against the example's -24.9 warns,
// -24.9 against -24.9 does not. The nan case matters because nan <= 0 is false, so a test written
// that way would let it through.
TEST(ConfigCheck, TheThermistorNetworkIsPositiveAndHotLimitsAreNotBelowColdOnes) {
    const Case cases[] = {
        // Accepted by the chip's arithmetic, but no thermistor: 0x00 at every temperature, or cold
        // and hot swapped.
        {{{"RTH0", "0"}}, "RTH0: 0 is not accepted; choose a positive number (Ω)", {}},
        {{{"RTH0", "-10000"}}, "RTH0: -10000 is not accepted; choose a positive number (Ω)", {}},
        {{{"BETA", "-3380"}}, "BETA: -3380 is not accepted; choose a positive number (K)", {}},
        {{{"BETA", "0"}}, "BETA: 0 is not accepted; choose a positive number (K)", {}},
        {{{"RDIV", "0.0"}}, "RDIV: 0.0 is not accepted; choose a positive number (Ω)", {}},
        {{{"RDIV", "-22000"}}, "RDIV: -22000 is not accepted; choose a positive number (Ω)", {}},
        {{{"T0", "-298.15"}}, "T0: -298.15 is not accepted; choose a positive number (K)", {}},
        {{{"T0", ".nan"}}, "T0: nan is not accepted; choose a positive number (K)", {}},
        {{{"RTH0", "4700"}, {"BETA", "3950.5"}, {"RDIV", "10000"}, {"T0", "300"}}, std::nullopt, {}},
        {{{"TEMP_HOT_CHARGE", "10"}, {"TEMP_COLD_CHARGE", "20"}}, std::nullopt,
         {"TEMP_HOT_CHARGE: 10 is below TEMP_COLD_CHARGE: 20; no temperature is within these limits"}},
        {{{"TEMP_HOT_DISCHARGE", "-30.5"}}, std::nullopt,
         {"TEMP_HOT_DISCHARGE: -30.5 is below TEMP_COLD_DISCHARGE: -24.9; no temperature is within these limits"}},
        {{{"TEMP_HOT_CHARGE", "-26"}, {"TEMP_HOT_DISCHARGE", "-26"}}, std::nullopt,
         {"TEMP_HOT_CHARGE: -26 is below TEMP_COLD_CHARGE: -24.9; no temperature is within these limits",
          "TEMP_HOT_DISCHARGE: -26 is below TEMP_COLD_DISCHARGE: -24.9; no temperature is within these limits"}},
        // Equal limits, and a cold charge limit above the hot discharge one, are no contradiction.
        {{{"TEMP_HOT_CHARGE", "-24.9"}}, std::nullopt, {}},
        {{{"TEMP_COLD_CHARGE", "60"}, {"TEMP_HOT_DISCHARGE", "50"}}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        ConfigCheck check = check_vyr58641b_config(edited(c.edits));
        EXPECT_EQ(check.refusal, c.refusal) << c.edits[0].key << ": " << *c.edits[0].yaml;
        EXPECT_EQ(check.warnings, c.warnings) << c.edits[0].key << ": " << *c.edits[0].yaml;
    }
}

// The repeated key and its line number come in as a second argument and go into the warning as
// given; 42 is no line looked up in the text. These warnings stand before those found in the
// values.
TEST(ConfigCheck, RepeatedKeysAsTheReaderReportsThemComeFirst) {
    ConfigCheck check = check_vyr58641b_config(edited({{"FUTURE_KEY", "1"}}), {{"VOVDIS", 42}});
    EXPECT_EQ(check.warnings, (std::vector<std::string>{
                                  "key VOVDIS is given more than once; the value on line 42 counts",
                                  "unknown key FUTURE_KEY is ignored"}));
}

// A list in place of a value makes a sweep. The listed values are judged first, and the rules are
// tried on combinations only if nothing is refused. With VOVDIS at 2.5, 2.55 and 2.6, steps 2 and
// 3 both break rules, but only step 2 is told. For TEMP_HOT_CHARGE, -30 stands in the list twice
// and warns once, ahead of -40, in the order of the list.
TEST(SweepCheck, EveryListedValueIsCheckedOnItsOwnBeforeTheFirstCombination) {
    const Case cases[] = {
        {{{"SRC1_MPPT_RATIO", "[35, 36, 50]"}},
         "SRC1_MPPT_RATIO: 36 is not accepted; choose 35, 50, 65, 70, 75, 80 or 85 %, or \"ZMPP\"", {}},
        {{{"VOVDIS", "[2.5, 2.531]"}, {"APMACC_COUNT", "[1, 300]"}},
         "APMACC_COUNT: 300 is not accepted; choose 1 to 256", {}},
        {{{"VOVDIS", "[9.9, 2.5]"}}, "VOVDIS: 9.9 is not accepted; choose 2.4 to 3.581 V", {}},
        // The other branch of a mode needs its own keys.
        {{{"SRC1_MODE", "[\"MPPT\", \"Constant Voltage\"]"}, {"SRC1_LVL", std::nullopt}},
         "missing key SRC1_LVL", {}},
        // Warnings once each, also when several values give them; the rules break at the first
        // combination that breaks them.
        {{{"FUTURE_KEY", "1"}, {"VOVDIS", "[2.5, 2.55, 2.6]"}},
         std::nullopt,
         {"unknown key FUTURE_KEY is ignored"},
         {"step 2 of 3 (VOVDIS 2.55): " + OVERDISCHARGE, "step 2 of 3 (VOVDIS 2.55): " + BUCK}},
        // An empty list would write nothing at all: refused with its key, before any value.
        {{{"APMACC_COUNT", "[0]"}, {"VOVDIS", "[]"}}, "VOVDIS: the list of values to sweep is empty", {}},
        {{{"SRC1_MPPT_RATIO", "[35, 50, 65]"}}, std::nullopt, {}},
        // Each value is checked with what it takes part in: its step, its encoder's own words and
        // the warnings its value decides.
        {{{"BETA", "[3380, 3400, -3380]"}}, "BETA: -3380 is not accepted; choose a positive number (K)", {}},
        {{{"TEMP_ENABLE", "[True, 300]"}}, "TEMP_ENABLE: 300 is not accepted; choose True or False", {}},
        {{{"SRC2_MODE", "[\"MPPT\", \"Constant Voltage\", \"constant\"]"}}, std::nullopt,
         {"SRC2_MODE: constant is not \"Constant Voltage\", \"MPPT\" or \"ZMPP\"; it is taken as MPPT"}},
        {{{"SRC2_MODE", "[\"MPPT\", \"Constant Voltage\"]"}, {"SRC2_LVL", "9.5"}},
         "SRC2_LVL: 9.5 is not accepted; choose 0.0 to 4.455 V", {}},
        {{{"SRC1_LVL", "[0.5, 9.5]"}}, std::nullopt, {}},
        {{{"TEMP_HOT_CHARGE", "[70, -30, 10, -40, -30]"}}, std::nullopt,
         {"TEMP_HOT_CHARGE: -30 is below TEMP_COLD_CHARGE: -24.9; no temperature is within these limits",
          "TEMP_HOT_CHARGE: -40 is below TEMP_COLD_CHARGE: -24.9; no temperature is within these limits"}},
    };
    for (const auto& c : cases) {
        // Expected texts carry a step prefix only where something is swept and a rule breaks;
        // refusals and warnings read the same as for a single configuration.
        ConfigCheck check = check_vyr58641b_sweep(edited(c.edits));
        EXPECT_EQ(check.refusal, c.refusal) << c.edits[0].key;
        EXPECT_EQ(check.warnings, c.warnings) << c.edits[0].key;
        EXPECT_EQ(check.rule_breaks, c.rule_breaks) << c.edits[0].key;
    }
    // The shipped sweep has to pass without a refusal or a warning, as users start from it.
    ConfigCheck shipped = check_vyr58641b_sweep(read_yaml_file(fixtures::source_file("examples/sweep.yaml")));
    // The streamed part is evaluated only when the expectation fails, and then there is a refusal
    // to dereference.
    EXPECT_FALSE(shipped.refusal.has_value()) << *shipped.refusal;
    EXPECT_TRUE(shipped.warnings.empty());
    EXPECT_EQ(check_vyr58641b_sweep(List{1}).refusal, "the configuration holds no mapping of keys to values");
}

namespace {

// The sweep's check done the long way: the whole configuration's check of the first values, then of
// every configuration that differs from it in one listed value.
ConfigCheck check_every_variant(const Value& sweep) {
    Map first;
    for (const auto& e : sweep.as_map()) first.push_back({e.key, e.value.is_list() ? e.value.as_list()[0] : e.value});
    ConfigCheck check = check_vyr58641b_config(Value(first));
    // Keys are taken in file order and values in list order, and both loops stop at the first
    // refusal, so the one returned is the earliest in that order.
    for (std::size_t i = 0; i < first.size() && !check.refusal; ++i) {
        // The same index fits both maps, as first was filled entry by entry from the sweep.
        const Value& listed = sweep.as_map()[i].value;
        // Starts at 1 because value 0 was part of the first check; for a key without a list the
        // condition fails at once.
        for (std::size_t j = 1; listed.is_list() && j < listed.as_list().size() && !check.refusal; ++j) {
            Map variant = first;
            variant[i].value = listed.as_list()[j];
            ConfigCheck other = check_vyr58641b_config(Value(variant));
            // Unknown keys and the like would warn again for each variant, so a warning is kept
            // only the first time it is seen.
            for (auto& w : other.warnings)
                if (std::find(check.warnings.begin(), check.warnings.end(), w) == check.warnings.end())
                    check.warnings.push_back(w);
            // Ends both loops when set.
            check.refusal = other.refusal;
        }
    }
    // The rule breaks in this result belong to the first values alone, as those of the variants
    // are not gathered. Callers should compare only the refusal and the warnings.
    return check;
}

}  // namespace

TEST(SweepCheck, SaysWhatTheWholeCheckOfEveryVariantSays) {
    // No expected texts are given: the two checks only have to agree, whether a list holds good
    // values, bad ones or both. The lists favour values whose verdict depends on other keys, such
    // as RDIV or BETA, which change the temperatures that can be encoded, and the modes, which
    // decide whether SRC1_LVL or SRC2_MPPT_WAIT is read at all.
    const std::vector<Edit> sweeps[] = {
        {{"RDIV", "[22000, 10000, 1]"}},
        {{"RDIV", "[22000, 0.5]"}},
        {{"BETA", "[3380, 4500, 20000]"}},
        {{"T0", "[298.15, 1, .inf]"}},
        {{"RTH0", "[10000, 100, .nan]"}},
        {{"TEMP_COLD_CHARGE", "[-25, 0, -90, 80]"}},
        {{"TEMP_HOT_DISCHARGE", "[70, -40, abc]"}},
        {{"SRC1_MODE", "[MPPT, \"Constant Voltage\", other]"}, {"SRC1_LVL", "9.5"}},
        {{"SRC2_MODE", "[\"Constant Voltage\", ZMPP]"}, {"SRC2_MPPT_WAIT", "2"}},
        {{"SRC1_MPPT_RATIO", "[35, ZMPP, \"ZMPP\", 36]"}},
        {{"SRC1_LVL", "[0.5, 9.5]"}},
        {{"TEMP_ENABLE", "[True, 255, 256]"}},
        {{"IRQ_VOVDIS_ENABLE", "[True, 5, []]"}},
        {{"VOVDIS", "[2.5, 2.55, 3.0, 3.7]"}, {"VCHRDY", "[2.6, 3.1]"}},
        {{"BUCK_VLOAD", "[\"OFF\", 2.8, 3.3, 3.4]"}},
        {{"BUCK_TMULT", "[4, 5]"}, {"BUCK_VLOAD", "[\"OFF\", 2.8]"}},
        {{"APM_MODE", "[counter, power, 5]"}},
        {{"FUTURE_KEY", "[1, 2]"}, {"VOVCH", "[3.788, 3.7]"}},
        // A network under which the sample temperature, 25 degC, cannot be encoded.
        {{"TEMP_COLD_CHARGE", "[40, 50, 350]"}, {"TEMP_COLD_DISCHARGE", "40"}, {"RTH0", "10000000"}, {"RDIV", "15000"}},
        {{"TEMP_COLD_CHARGE", "[40, 50, 25]"}, {"TEMP_COLD_DISCHARGE", "40"}, {"RTH0", "10000000"}, {"RDIV", "15000"}},
    };
    for (const auto& edits : sweeps) {
        const Value sweep = edited(edits);
        const ConfigCheck fast = check_vyr58641b_sweep(sweep);
        const ConfigCheck full = check_every_variant(sweep);
        EXPECT_EQ(fast.refusal, full.refusal) << edits[0].key << ": " << *edits[0].yaml;
        EXPECT_EQ(fast.warnings, full.warnings) << edits[0].key << ": " << *edits[0].yaml;
    }
}

// Steps count through the combinations with the last key changing fastest. In the first case they
// are 2.5/2.7, 2.5/2.55, 2.6/2.7 and 2.6/2.55 for VOVDIS/VCHRDY; only in the fourth does VOVDIS
// reach VCHRDY, and a VCHRDYBUCK of 2.7 keeps the buck rule out of it. The values in brackets list
// the swept keys, not the fixed ones.
TEST(SweepCheck, TheRulesAreCheckedInEveryCombinationAndTheFirstBreakNamesItsStep) {
    const std::string constant = "\"Constant Voltage\"";
    const Case cases[] = {
        // Neither value breaks a rule with the other key at its first value; together they do.
        {{{"VOVDIS", "[2.5, 2.6]"}, {"VCHRDY", "[2.7, 2.55]"}, {"VCHRDYBUCK", "2.7"}},
         std::nullopt,
         {},
         {"step 4 of 4 (VOVDIS 2.6, VCHRDY 2.55): " + OVERDISCHARGE}},
        {{{"SRC1_MODE", "[\"MPPT\", " + constant + "]"}, {"SRC1_LOW", "[0.113, 0.3]"}},
         std::nullopt,
         {},
         {"step 4 of 4 (SRC1_MODE Constant Voltage, SRC1_LOW 0.3): " + source_low("SRC1_LOW")}},
        {{{"SRC1_MODE", constant}, {"SRC1_LOW", "0.3"}, {"BOOST1_ENABLE", "[False, True]"}},
         std::nullopt,
         {},
         {"step 2 of 2 (BOOST1_ENABLE True): " + source_low("SRC1_LOW")}},
        // A key that no rule reads is at its first value in the step named, and counts in its number.
        {{{"VOVDIS", "[2.5, 2.6]"}, {"APMACC_COUNT", "[1, 2]"}},
         std::nullopt,
         {},
         {"step 3 of 4 (VOVDIS 2.6, APMACC_COUNT 1): " + OVERDISCHARGE, "step 3 of 4 (VOVDIS 2.6, APMACC_COUNT 1): " + BUCK}},
        {{{"VOVDIS", "2.6"}, {"SRC1_MPPT_RATIO", "[35, 50]"}},
         std::nullopt,
         {},
         {"step 1 of 2 (SRC1_MPPT_RATIO 35): " + OVERDISCHARGE, "step 1 of 2 (SRC1_MPPT_RATIO 35): " + BUCK}},
        // Nothing swept: the configuration's own words.
        {{{"VCHRDY", "3.8"}}, std::nullopt, {}, {OVERCHARGE}},
        {{{"BUCK_VLOAD", "[\"OFF\", 2.5]"}, {"BUCK_TMULT", "[4, 8]"}}, std::nullopt, {}, {}},
        // A refusal leaves no rule breaks to tell.
        {{{"VOVDIS", "[2.6, 9.9]"}}, "VOVDIS: 9.9 is not accepted; choose 2.4 to 3.581 V", {}, {}},
    };
    for (const auto& c : cases) {
        ConfigCheck check = check_vyr58641b_sweep(edited(c.edits));
        EXPECT_EQ(check.refusal, c.refusal) << c.edits[0].key << ": " << *c.edits[0].yaml;
        EXPECT_EQ(check.warnings, c.warnings) << c.edits[0].key << ": " << *c.edits[0].yaml;
        EXPECT_EQ(check.rule_breaks, c.rule_breaks) << c.edits[0].key << ": " << *c.edits[0].yaml;
    }
}

namespace {

// The rule breaks of a sweep found the long way: the whole check of every combination in the
// sweep's order, the last key fastest, until one breaks a rule.
std::vector<std::string> first_breaking_combination(const Value& sweep) {
    const Map& entries = sweep.as_map();
    // One position per key, read together like the digits of a counter; it stays 0 for a key
    // without a list.
    std::vector<std::size_t> choice(entries.size(), 0);
    std::size_t steps = 1;
    // A single value counts as a factor of 1. Lists of 3, 3 and 2 values make 18 steps.
    for (const auto& e : entries) steps *= e.value.is_list() ? e.value.as_list().size() : 1;
    for (std::size_t step = 1; step <= steps; ++step) {
        Map combination;
        std::string values;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Value& v = entries[i].value;
            combination.push_back({entries[i].key, v.is_list() ? v.as_list()[choice[i]] : v});
            // Names each swept key with its current value, whether or not a rule reads it, as the
            // sweep check does.
            if (v.is_list()) values += (values.empty() ? "" : ", ") + entries[i].key.str() + " " + v.as_list()[choice[i]].str();
        }
        // A combination that is refused has no rule breaks and would be passed over here without a
        // word, so the caller first makes sure that the sweep has no refusal.
        auto breaks = check_vyr58641b_config(Value(combination)).rule_breaks;
        if (!breaks.empty()) {
            for (auto& b : breaks) b = "step " + std::to_string(step) + " of " + std::to_string(steps) + " (" + values + "): " + b;
            return breaks;
        }
        // Moves to the next combination from the last key backwards. A position that still fits
        // its list ends the move; one that runs over goes back to 0 and carries to the list before
        // it, so with two lists of two, positions 0,1 become 1,0.
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (!entries[i].value.is_list()) continue;
            if (++choice[i] < entries[i].value.as_list().size()) break;
            choice[i] = 0;
        }
    }
    return {};
}

}  // namespace

TEST(SweepCheck, TheRuleBreaksAreThoseOfTheWholeCheckOfTheFirstCombinationThatBreaksOne) {
    // The sweeps mix keys that the rules read with keys they do not, so the step number and the
    // values named are tested along with the rule. In the last one no combination breaks a rule,
    // and both sides must come out empty.
    const std::vector<Edit> sweeps[] = {
        {{"VOVDIS", "[2.4, 2.5, 2.6]"}, {"VCHRDY", "[3.0, 2.6, 2.5]"}, {"VCHRDYBUCK", "[3.0, 2.5]"}},
        {{"BUCK_VLOAD", "[\"OFF\", 1.8, 2.8]"}, {"BUCK_TMULT", "[4, 16]"}, {"VCHRDYBUCK", "[3.0, 2.6]"}},
        {{"SRC2_MODE", "[\"Constant Voltage\", MPPT]"}, {"SRC2_LOW", "[0.113, 0.51]"}, {"BOOST2_ENABLE", "[False, True]"},
         {"VOVCH", "[4.0, 2.7]"}},
        {{"SRC1_MPPT_RATIO", "[35, 50, 65]"}, {"VCHRDY", "[2.55, 3.0]"}, {"VOVCH", "2.9"}, {"TEMP_ENABLE", "[True, False]"}},
        {{"SRC1_MPPT_RATIO", "[35, 50, 65]"}, {"VOVCH", "[4.0, 3.0]"}},
    };
    for (const auto& edits : sweeps) {
        const Value sweep = edited(edits);
        const ConfigCheck check = check_vyr58641b_sweep(sweep);
        // A refused sweep reports no rule breaks, while the long way could still find some among
        // its accepted combinations, so the comparison holds only for sweeps without a refusal.
        ASSERT_FALSE(check.refusal.has_value()) << *check.refusal;
        EXPECT_EQ(check.rule_breaks, first_breaking_combination(sweep)) << edits[0].key << ": " << *edits[0].yaml;
    }
}
