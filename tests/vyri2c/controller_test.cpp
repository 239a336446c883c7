/*
 * Checks how a YAML mapping becomes the register image of the chip. Most tests start from the
 * reset example, change or remove a few keys and look either at the resulting bytes or at the
 * error. They fix more than the values: which keys are required in which mode, in what order keys
 * are read and registers filled, and which error type comes through. Some expectations depend on
 * that order, so moving a step in the mapping code can break them even when the final image stays
 * the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "source_tree.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;

namespace {

// The file is read once per process, at the first call; each caller gets its own Value to change.
Value reset_config() {
    static const Value config = read_yaml_file(fixtures::source_file("examples/config_reset.yaml"));
    return config;
}

// Replaces the value of a key that is present and appends one that is not. Callers go on using the
// configuration they passed in, so copying a Value must not share its map.
Value with(Value config, const std::vector<std::pair<const char*, Value>>& changes) {
    for (const auto& [key, value] : changes) {
        auto& map = config.as_map();
        auto it = std::find_if(map.begin(), map.end(), [&](const MapEntry& e) { return e.key == Value(key); });
        if (it == map.end()) map.push_back({key, value});
        else it->value = value;
    }
    return config;
}

Value without(Value config, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        std::erase_if(config.as_map(), [&](const MapEntry& e) { return e.key == Value(key); });
    return config;
}

// A new controller for each call, so nothing from an earlier configuration can show up in the
// result.
std::vector<int> image(const Value& config) {
    VYR58641B_Controller controller;
    controller.apply_yaml_config(config);
    return controller.cfg.register_values_to_list();
}

// Returns the error text, which is the bare key name, or "none" when the configuration is
// accepted. Only KeyError is caught: a rejected value raises another type, which escapes and fails
// the test. The order tests rely on that.
std::string missing_key(const Value& config) {
    try {
        image(config);
    } catch (const KeyError& e) {
        return e.what();
    }
    return "none";
}

}  // namespace

TEST(ConfigurationMapping, EveryKeyLandsInItsRegisterThroughItsEncoder) {
    Value config = with(reset_config(), {
        {"SRC1_MODE", "Constant Voltage"}, {"SRC1_LVL", 1.0},
        {"SRC2_MPPT_RATIO", 100}, {"SRC2_MPPT_PERIOD", 116}, {"SRC2_MPPT_WAIT", 1.8},
        {"VOVDIS", 2.5}, {"VCHRDY", 2.456}, {"VOVCH", 4.594},
        {"BOOST1_ENABLE", true}, {"BOOST1_HP_EN", false}, {"BOOST1_TMULT", 4},
        {"BOOST2_ENABLE", false}, {"BOOST2_HP_EN", true}, {"BOOST2_TMULT", 16},
        {"BUCK_VLOAD", 1.8}, {"BUCK_TMULT", 8}, {"VCHRDYBUCK", 4.312},
        {"TEMP_COLD_CHARGE", 0}, {"TEMP_HOT_CHARGE", 45}, {"TEMP_COLD_DISCHARGE", -20},
        {"TEMP_HOT_DISCHARGE", 60.0}, {"TEMP_ENABLE", false},
        {"SRC1_LOW", 0.3}, {"SRC2_LOW", 0.6},
        {"APM_SRC1_ENABLE", true}, {"APM_SRC2_ENABLE", true}, {"APM_LOAD_ENABLE", true},
        {"APM_CHG5VEN", true}, {"APM_MODE", "power"}, {"APM_WINDOW", 233},
        {"IRQ_I2CRDY_ENABLE", true}, {"IRQ_CHG5VCONN_ENABLE", true}, {"IRQ_APMERR_ENABLE", true},
        {"CHG5V_EN", true}, {"CHG5V_CVEN", true}, {"CHG5V_THRESH", 3.3}, {"APMACC_COUNT", 256},
    });
    // Listed by register address from 0 to 23, where CTRL ends up as 1. APMACC holds the count
    // minus one, so 256 becomes 255 and still fits a byte, just as 5 becomes 4 in a later test.
    std::vector<int> expected = {0,   8,  10, 15,  0,   5,  0,  101, 13,  30, 0x55, 99,
                                 31, 144, 47, 198, 31,  0,  59, 31,  255, 129, 128, 1};
    // The registers after CTRL, addresses 24 to 48, receive nothing from a configuration and stay
    // 0.
    expected.resize(49, 0);
    EXPECT_EQ(image(config), expected);
}

TEST(ConfigurationMapping, AMissingKeyIsNamedUnlessItsBranchIsNotTaken) {
    const Value base = reset_config();
    for (const auto& entry : base.as_map()) {
        const std::string& key = entry.key.as_text();
        // The example runs both sources in an MPPT mode, so the two constant-voltage levels are
        // the keys it can do without.
        bool unused = key == "SRC1_LVL" || key == "SRC2_LVL";
        EXPECT_EQ(missing_key(without(base, {key.c_str()})), unused ? "none" : key);
    }
    // The reverse case: with both sources on constant voltage the six MPPT keys may be missing,
    // but a level may not.
    Value constant = with(base, {{"SRC1_MODE", "Constant Voltage"}, {"SRC2_MODE", "Constant Voltage"}});
    EXPECT_EQ(missing_key(without(constant, {"SRC1_MPPT_RATIO", "SRC1_MPPT_PERIOD", "SRC1_MPPT_WAIT",
                                             "SRC2_MPPT_RATIO", "SRC2_MPPT_PERIOD", "SRC2_MPPT_WAIT"})),
              "none");
    EXPECT_EQ(missing_key(without(constant, {"SRC2_LVL"})), "SRC2_LVL");
    // Any mode text but the exact constant-voltage one takes the MPPT branch.
    for (Value mode : {Value("ZMPP"), Value("constant voltage"), Value(1)})
        EXPECT_EQ(missing_key(without(with(base, {{"SRC2_MODE", mode}}), {"SRC2_MPPT_WAIT"})),
                  "SRC2_MPPT_WAIT");
}

TEST(ConfigurationMapping, KeysAreReadStepByStep) {
    const Value base = reset_config();
    // The interrupts (step 16) are read before the charger (step 17) and its bad threshold.
    EXPECT_EQ(missing_key(with(without(base, {"IRQ_TEMPDONE_ENABLE"}), {{"CHG5V_THRESH", 3.31}})),
              "IRQ_TEMPDONE_ENABLE");
    // Within a step every key is read before its encoder sees the first, rejected, value.
    const std::pair<const char*, const char*> bad_then_missing[] = {
        {"BOOST1_ENABLE", "BOOST1_TMULT"}, {"BUCK_VLOAD", "BUCK_TMULT"}, {"TEMP_COLD_CHARGE", "RDIV"},
        {"SRC1_LOW", "SRC2_LOW"}, {"APM_SRC1_ENABLE", "APM_CHG5VEN"}, {"CHG5V_EN", "CHG5V_THRESH"},
        {"SRC2_MPPT_RATIO", "SRC2_MPPT_WAIT"},
    };
    // Each pair gives one key an unusable value and removes another. Getting the missing key's
    // name proves it was looked up before the bad value reached its encoder.
    for (const auto& [bad, missing] : bad_then_missing)
        EXPECT_EQ(missing_key(with(without(base, {missing}), {{bad, List{}}})), missing) << bad;
    // The buck threshold comes after every key of steps 1 to 18 was read and accepted.
    VYR58641B_Controller controller;
    // A failed call leaves the image half filled. APMACC already holds 5 - 1 = 4, but IRQEN1 is
    // still 0 although the APMDONE interrupt was switched on, and CTRL has not been set. Interrupt
    // enables are thus stored after the buck threshold has been read.
    EXPECT_THROW(controller.apply_yaml_config(
                     with(without(base, {"VCHRDYBUCK"}), {{"APMACC_COUNT", 5}, {"IRQ_APMDONE_ENABLE", true}})),
                 KeyError);
    EXPECT_EQ(controller.cfg["APMACC"].value, Value(4));
    EXPECT_EQ(controller.cfg["IRQEN1"].value, Value(0));
    EXPECT_EQ(controller.cfg["CTRL"].value, Value(0));
}

TEST(ConfigurationMapping, EncoderFailuresPassThroughUnchanged) {
    const Value base = reset_config();
    try {
        image(with(base, {{"SRC1_MODE", "Constant Voltage"}, {"SRC1_LVL", 4.5}}));
        ADD_FAILURE() << "level 4.5 was accepted";
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "The SRC level specified in the Yaml file is out of range");
    }
    // Many of these lie close to an accepted value: VOVDIS takes 3.0 but not the integer 3,
    // APM_MODE takes power but not Power, and BOOST1_ENABLE wants a real truth value, not 1.
    const std::pair<const char*, Value> rejected[] = {
        {"VOVDIS", 3}, {"BUCK_VLOAD", "3"}, {"APM_MODE", "Power"}, {"APM_WINDOW", 100},
        {"CHG5V_THRESH", 4}, {"SRC1_LOW", 0.31}, {"APMACC_COUNT", 0}, {"BOOST1_ENABLE", 1},
        {"SRC1_MPPT_RATIO", "ZMPPT"}, {"VCHRDYBUCK", Value()},
    };
    for (const auto& [key, value] : rejected)
        EXPECT_THROW(image(with(base, {{key, value}})), AssertionError) << key;
    // An empty document or a list is no mapping, so it is refused as a format error before any key
    // is looked up.
    EXPECT_THROW(image(Value()), FormatError);
    EXPECT_THROW(image(List{1, 2}), FormatError);
}

TEST(ConfigurationMapping, InterruptsCountByTruthAndTheEnableIsStoredAsGiven) {
    const Value base = reset_config();
    std::vector<std::pair<const char*, Value>> all_false;
    // The pairs keep pointers into the key texts of base, so base must stay alive and unchanged as
    // long as the list is used.
    for (const auto& entry : base.as_map())
        if (entry.key.as_text().starts_with("IRQ_")) all_false.emplace_back(entry.key.as_text().c_str(), false);
    std::vector<int> values = image(with(base, all_false));
    EXPECT_EQ(values[21], 0);
    EXPECT_EQ(values[22], 0);

    // APMDONE is the bit worth 64 in register 22. Unlike the boost enable, an interrupt key
    // accepts any type: non-empty text and 0.5 switch it on, while zero, empty text, null and an
    // empty list leave it off.
    const std::pair<Value, int> truth[] = {{true, 64}, {1, 64}, {"x", 64}, {0.5, 64},
                                           {0.0, 0}, {"", 0}, {Value(), 0}, {List{}, 0}};
    for (const auto& [v, irqen1] : truth) {
        auto changes = all_false;
        changes.emplace_back("IRQ_APMDONE_ENABLE", v);
        EXPECT_EQ(image(with(base, changes))[22], irqen1) << v.repr();
    }

    // TEMP_ENABLE goes to register 17 without being reduced to 0 or 1, so 5 stays 5. Text that is
    // no number fails with ValueError, not with the AssertionError of the range-checked settings.
    const std::pair<Value, int> enables[] = {{true, 1}, {false, 0}, {5, 5}};
    for (const auto& [v, byte] : enables) EXPECT_EQ(image(with(base, {{"TEMP_ENABLE", v}}))[17], byte);
    EXPECT_THROW(image(with(base, {{"TEMP_ENABLE", "abc"}})), ValueError);
}

TEST(ConfigurationMapping, ApplyingTwiceGivesTheSameImageWithCtrlSet) {
    VYR58641B_Controller controller;
    const Value config = with(reset_config(), {{"VOVDIS", 3.0}});
    controller.apply_yaml_config(config);
    auto first = controller.cfg.register_values_to_list();
    // The second call starts from a filled image, so a step that added to old register values
    // instead of replacing them would change the result.
    controller.apply_yaml_config(config);
    EXPECT_EQ(controller.cfg.register_values_to_list(), first);
    EXPECT_EQ(first[23], 1);
    EXPECT_TRUE(std::all_of(first.begin() + 24, first.end(), [](int v) { return v == 0; }));
    EXPECT_EQ(first[0], 0);
}
