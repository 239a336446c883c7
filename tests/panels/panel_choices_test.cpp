/*
 * Holds the shipped panel description against the chip model, so that a control cannot offer, show
 * or start at a value the chip does not know. The expected lists come from the chip's own tables
 * in chip_tables() or, for temperatures, from the thermistor network; the power-on values come
 * from the register defaults, either decoded directly by decoded_power_on() or through
 * reset_value(). The tests walk the parameters supplied by the panel fixture and trace each id, so
 * a failure names its control. Combo boxes, check boxes, thermistor entries and read-only fields
 * are covered in turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "panel_fixture.hpp"
#include "vyr_panels/format_value.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyr_panels/reset_value.hpp"
#include "vyr_panels/temperatures.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/config_file.hpp"
#include "vyri2c/registry/operations.hpp"

using namespace panel_fixture;
using namespace vyr_panels;
using vyri2c::List;
using vyri2c::Value;

namespace {

const vyri2c::VYR58641B& chip() { return vyri2c::VYR58641B::get(); }

// The table of the chip that each combo box offers, by yaml_id.
std::map<std::string, List> chip_tables() {
    // The keys must equal the yaml_id of the combo boxes: a writable one that is not a temperature
    // and has no entry here fails the list test.
    const auto& c = chip();
    List counts;
    // This table is computed, one count for each of the 256 register codes. Equal counts may stay
    // in it, since the comparison drops duplicates.
    for (int reg = 0; reg <= 255; ++reg) counts.push_back(c.APMACC_to_apm_count(reg));
    List truth{true, false};
    std::map<std::string, List> tables = {
        {"VOVDIS", c.VOVDIS_LIST()},           {"VCHRDY", c.VCHRDY_LIST()},
        {"VOVCH", c.VOVCH_LIST()},             {"VCHRDYBUCK", c.VCHRDYBUCK_LIST()},
        {"BUCK_VLOAD", c.BUCKCFG_VLOAD_LIST()}, {"BUCK_TMULT", c.BUCKCFG_TMULT_LIST()},
        {"SRC1_MPPT_RATIO", c.SRC1REGUx_MPPT_RATIO_LIST()},
        {"SRC2_MPPT_RATIO", c.SRC2REGUx_MPPT_RATIO_LIST()},
        {"APM_MODE", c.APM_MODE_LIST()},       {"APM_WINDOW", c.APM_WINDOW_LIST()},
        {"APMACC_COUNT", counts},              {"CHG5V_THRESH", c.CHG5V_THRESH_LIST()},
    };
    // Both sources share these tables, so each is entered once under the SRC1 or BOOST1 names and
    // once under those of source 2.
    for (const char* n : {"1", "2"}) {
        std::string s = std::string("SRC") + n;
        tables[s + "_MODE"] = c.SRCxREGU0_MODE_LIST();
        tables[s + "_LVL"] = c.SRCxREGUx_LVL_LIST();
        tables[s + "_MPPT_PERIOD"] = c.SRCxREGUx_MPPT_PERIOD_LIST();
        tables[s + "_MPPT_WAIT"] = c.SRCxREGUx_MPPT_WAIT_LIST();
        tables[s + "_LOW"] = c.SRCLOW_THRESHOLD_LIST();
        tables[std::string("BOOST") + n + "_TMULT"] = c.BSTxCFG_TMULT_LIST();
        tables[std::string("BOOST") + n + "_ENABLE"] = truth;
        tables[std::string("BOOST") + n + "_HP_EN"] = truth;
    }
    for (const char* id : {"TEMP_ENABLE", "APM_SRC1_ENABLE", "APM_SRC2_ENABLE", "APM_LOAD_ENABLE",
                           "APM_CHG5VEN", "CHG5V_EN", "CHG5V_CVEN"})
        tables[id] = truth;
    return tables;
}

// Temperature parameters are told apart by their decoder needing the values of other entries
// besides the registers. Their choices depend on the thermistor network, so they have no fixed
// chip table.
bool is_temperature(const ParamRef& ref) { return ref.param->find("register_decoder_entries"); }

// The order of the result matters: the temperature test compares it with the panel's list index by
// index.
std::vector<double> kit_temperatures() {
    return temperatures_from_config(vyri2c::Thermistor::DEFAULT_RDIV, vyri2c::Thermistor::DEFAULT_RTH0,
                                    vyri2c::Thermistor::DEFAULT_BETA, vyri2c::Thermistor::DEFAULT_T0);
}

// The decoder applied to the power-on values of the parameter's registers, unformatted.
Value decoded_power_on(const ParamRef& ref) {
    // A parameter spread over several registers lists their addresses, and one in a single
    // register gives a plain number. Both become a list, and the defaults are passed in the order
    // of the addresses.
    const Value& address = *ref.param->find("register_address");
    List args;
    for (const Value& a : address.is_list() ? address.as_list() : List{address})
        args.emplace_back(chip().REG().get_by_address(static_cast<int>(a.as_int()))->default_value);
    // The entries follow the register values in the argument list, in the order the panel names
    // them. They are looked up in the parameter's own frame, so an entry must stay in the same
    // frame as the parameter that uses it.
    if (const Value* entries = ref.param->find("register_decoder_entries"))
        for (const Value& id : entries->as_list())
            args.push_back(*ref.frame->find("params")->find(id.as_text())->find("values"));
    return vyri2c::invoke(ref.param->find("register_decoder")->as_text(), args);
}

// A file value as the combo box shows it stands for the file value itself.
Value file_value(const Value& choice) {
    // A choice without an entry in the map is returned unchanged, so numbers and ordinary texts
    // compare directly with the chip's table.
    for (const auto& [shown, in_file] : vyri2c::vyr58641_combobox_to_yaml())
        if (choice == Value(shown)) return in_file;
    return choice;
}

std::vector<ParamRef> write_combo_boxes() {
    std::vector<ParamRef> refs;
    for (const auto& ref : write_params())
        if (ref.type() == "DD") refs.push_back(ref);
    return refs;
}

}  // namespace

// The list holds each distinct entry of the chip's table once: the power-on value first, then
// the others in table order.
TEST(PanelChoices, EachListIsItsChipTableWithThePowerOnValueFirst) {
    auto tables = chip_tables();
    for (const auto& ref : write_combo_boxes()) {
        if (is_temperature(ref)) continue;
        SCOPED_TRACE(ref.id);
        auto table = tables.find(ref.id);
        ASSERT_NE(table, tables.end()) << "no chip table for this combo box";
        Value power_on = decoded_power_on(ref);
        // Starting from the power-on value and skipping what is already present moves it to the
        // front without repeating it: a table 1, 2, 2, 3 with power-on value 2 gives 2, 1, 3.
        List expected{power_on};
        for (const Value& entry : table->second)
            if (vyri2c::index_of(expected, entry) < 0) expected.push_back(entry);
        List shown;
        for (const Value& choice : ref.param->find("values")->as_list()) shown.push_back(file_value(choice));
        EXPECT_EQ(Value(shown), Value(expected));
        // Texts only where the table holds texts: a number must stay a number for the encoder.
        for (std::size_t i = 0; i < shown.size() && i < expected.size(); ++i)
            EXPECT_EQ(shown[i].kind(), expected[i].kind()) << shown[i].repr();
    }
}

TEST(PanelChoices, TemperatureListsAreTheThresholdsOfTheKitNetwork) {
    auto temperatures = kit_temperatures();
    for (const auto& ref : write_combo_boxes()) {
        if (!is_temperature(ref)) continue;
        SCOPED_TRACE(ref.id);
        const List& values = ref.param->find("values")->as_list();
        // The sizes must match before the loop, which indexes both lists with the same i.
        ASSERT_EQ(values.size(), temperatures.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i].as_float(), temperatures[i], 1e-9);
    }
}

// Each choice shows distinctly and its text reads back as that choice, not as a neighbour: what
// the configuration file receives is what the engineer picked.
TEST(PanelChoices, NumberFormatsShowEveryChoiceExactlyAndDistinctly) {
    for (const auto& ref : write_combo_boxes()) {
        SCOPED_TRACE(ref.id);
        const List& values = ref.param->find("values")->as_list();
        auto shown = displayed_choices(*ref.param);
        // A set drops repeated texts, so equal sizes mean that no two choices look the same.
        EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!values[i].is_number()) {
                EXPECT_EQ(shown[i], values[i].as_text());
                continue;
            }
            auto number = number_from_text(shown[i]);
            ASSERT_TRUE(number) << shown[i];
            std::size_t nearest = 0;
            // The strict comparison keeps the earlier choice on a tie, so a text halfway between
            // two neighbours fails for the later one.
            for (std::size_t j = 1; j < values.size(); ++j)
                if (values[j].is_number() && std::fabs(values[j].as_number() - number->as_number()) <
                                                 std::fabs(values[nearest].as_number() - number->as_number()))
                    nearest = j;
            EXPECT_EQ(nearest, i) << shown[i];
            if (is_temperature(ref)) {
                // A shown temperature may have lost digits, so the text and the full value need
                // only give the same register code.
                EXPECT_EQ(chip().TEMPCOLDCH_setter(*number, vyri2c::Thermistor{}), chip().TEMPCOLDCH_setter(values[i], vyri2c::Thermistor{})) << shown[i];
            } else if (values[i].is_float() != number->is_float()) {
                // An integer choice shown with decimals reads back as a float, such as 2 shown as
                // 2.0, so only the magnitudes are compared.
                EXPECT_EQ(number->as_number(), values[i].as_number()) << shown[i];
            } else {
                EXPECT_EQ(*number, values[i]) << shown[i];
            }
        }
    }
}

// The reset takes the power-on value of every control, and that value is one of its choices
// (compared as the combo-box check compares, after the number format).
TEST(PanelChoices, EveryPowerOnValueIsAChoiceAndTheFirstOne) {
    const auto& table = vyri2c::vyr58641_combobox_to_yaml();
    for (const auto& ref : write_combo_boxes()) {
        SCOPED_TRACE(ref.id);
        Value reset = reset_value(*ref.frame, ref.id, chip().REG(), table);
        auto shown = displayed_choices(*ref.param);
        // The reset text goes through the same number format as the choices, otherwise 2.55 would
        // not be found among texts like 2.550.
        std::string text = choice_text(reset.as_text(), *ref.param);
        EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
        // Temperature lists keep the order of the thresholds, so their power-on value may stand
        // anywhere. For the others the reset text must equal the first shown text without
        // reformatting.
        if (!is_temperature(ref)) {
            EXPECT_EQ(shown.front(), reset.as_text());
        }
    }
}

TEST(PanelChoices, CheckBoxesAndEntriesStartAtTheirPowerOnValue) {
    const auto& table = vyri2c::vyr58641_combobox_to_yaml();
    for (const auto& ref : write_params()) {
        SCOPED_TRACE(ref.id);
        if (ref.type() == "CK") {
            Value reset = reset_value(*ref.frame, ref.id, chip().REG(), table);
            ASSERT_TRUE(reset.is_bool());
            EXPECT_GE(vyri2c::index_of(ref.param->find("values")->as_list(), reset), 0);
        }
    }
    // The thermistor entries start with the kit's network, which the chip's decoders assume.
    std::map<std::string, Value> network = {{"RTH0", vyri2c::Thermistor::DEFAULT_RTH0},
                                            {"BETA", vyri2c::Thermistor::DEFAULT_BETA},
                                            {"RDIV", vyri2c::Thermistor::DEFAULT_RDIV},
                                            {"T0", vyri2c::Thermistor::DEFAULT_T0}};
    for (const auto& ref : write_params()) {
        auto it = network.find(ref.id);
        if (it == network.end()) continue;
        Value reset = reset_value(*ref.frame, ref.id, chip().REG(), table);
        // The reset text is parsed back to a number, so the comparison is with the constant's
        // value and not with its spelling.
        EXPECT_EQ(*number_from_text(reset.as_text()), it->second) << ref.id;
    }
}

// Read-only fields decode the power-on values too, so a simulated read right after start-up works.
TEST(PanelChoices, ReadOnlyFieldsDecodeThePowerOnValues) {
    for (const auto& ref : write_read_params()) {
        if (ref.writable()) continue;
        SCOPED_TRACE(ref.id);
        // An exception from the decoder already fails the test, which is the whole check for a
        // field that is neither a check box nor formatted.
        Value decoded = decoded_power_on(ref);
        if (ref.type() == "CK") {
            EXPECT_TRUE(decoded.is_bool());
        } else if (const Value* nb_format = ref.param->find("nb_format")) {
            EXPECT_NO_THROW(format_value(decoded, nb_format->as_text()));
        }
    }
}
