/*
 * Checks the sentences that tell a user where a chip differs from the configuration file. A
 * controller turns the example configuration, with a few keys changed, into register bytes; some
 * bytes are then replaced to play the part of a chip that answers otherwise. The description
 * functions get the panel frames, the bytes and the configuration, and must name just the settings
 * concerned, in physical units. A last test covers the message for a register address that is no
 * number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_fixture.hpp"
#include "source_tree.hpp"
#include "vyr_panels/param_decoding.hpp"
#include "vyr_panels/setting_differences.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using panel_fixture::panels;
using vyri2c::Value;

namespace {

int addr(const char* name) { return vyri2c::VYR58641B::get().REG()[name].address; }

Value reset_config() { return vyri2c::read_yaml_file(fixtures::source_file("examples/config_reset.yaml")); }

// The example with some keys set otherwise.
Value config_with(const std::vector<std::pair<std::string, Value>>& changes) {
    // Changes only keys that the example already has; a key it lacks is passed over, and the case
    // would then run on the plain example.
    Value config = reset_config();
    for (auto& entry : config.as_map())
        for (const auto& [key, value] : changes)
            if (entry.key.str() == key) entry.value = value;
    return config;
}

std::vector<int> image_of(const Value& config) {
    vyri2c::VYR58641B_Controller controller;
    controller.apply_yaml_config(config);
    return controller.cfg.register_values_to_list();
}

// The read-back of the config's image with some registers holding other bytes.
vyri2c::ReadBack read_back_of(const Value& config, const std::vector<std::pair<int, int>>& changed) {
    vyri2c::VYR58641B_Controller controller;
    controller.apply_yaml_config(config);
    auto read = controller.cfg.register_values_to_list();
    // The list is indexed by register address, so an address must lie within the register map.
    for (auto [address, byte] : changed) read[static_cast<std::size_t>(address)] = byte;
    return vyri2c::compare_read_back(controller.cfg, read);
}

}  // namespace

TEST(SettingDifferences, EachDifferingSettingIsToldInPhysicalTermsWithItsBytes) {
    // file holds the configuration keys to change before writing, read the address and byte to put
    // into the read-back, lines the full expected output.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Value>> file;
        std::vector<std::pair<int, int>> read;
        std::vector<std::string> lines;
    };
    // VOVCH 4.4 is written as 0x5B, which decodes to 4.406 V; 0x50 is 11 codes lower and reads
    // 4.200 V. The file's value is shown only where it differs from the stored one. BST1CFG goes
    // from 0x07 to 0x06, which changes the decoded enable setting alone, so the other settings of
    // that register give no line.
    const Case cases[] = {
        {"a snapped value, as the file gave it",
         {{"VOVCH", 4.4}},
         {{addr("VOVCH"), 0x50}},
         {"VOVCH: wrote 4.406 V (4.4 in the file), read back 4.200 V (0x5B / 0x50)"}},
        {"a value the file gave exactly", {}, {{addr("VOVDIS"), 0x14}},
         {"VOVDIS: wrote 2.513 V, read back 2.775 V (0x06 / 0x14)"}},
        {"of the settings sharing a register, only those that differ",
         {},
         {{addr("BST1CFG"), 0x06}},
         {"BOOST1_ENABLE: wrote True, read back False (0x07 / 0x06)"}},
        {"a temperature, decoded with the file's thermistor network",
         {{"BETA", 3950}},
         {{addr("TEMPHOTCH"), 0x30}},
         {"TEMP_HOT_CHARGE: wrote 69.9 °C (69.8 in the file), read back 41.1 °C (0x13 / 0x30)"}},
        {"a code no setting can take", {}, {{addr("VOVCH"), 0xFF}},
         {"VOVCH: wrote 3.788 V, read back a code that the chip model cannot decode (0x3A / 0xFF)"}},
    };
    for (const auto& c : cases) {
        // The same configuration must go into the image and into the description, which takes the
        // file's values and the thermistor network from it.
        const auto config = config_with(c.file);
        EXPECT_EQ(vyr_panels::describe_read_back(panels().write_read_frame_configs, read_back_of(config, c.read), config), c.lines) << c.name;
    }
}

TEST(SettingDifferences, ValuesStoredAsTheirNearestStepGetANote) {
    // 2.5 V lies between the steps 2.494 and 2.513 and is nearer to the lower one. VOVCH 3.788
    // equals its stored value as shown, so it gets no note.
    const auto config = config_with({{"VOVDIS", 2.5}, {"TEMP_COLD_DISCHARGE", -80}, {"VOVCH", 3.788}});
    EXPECT_EQ(vyr_panels::stored_value_notes(panels().write_read_frame_configs, image_of(config), config),
              (std::vector<std::string>{"VOVDIS 2.5 V is stored as 2.494 V",
                                        "TEMP_COLD_DISCHARGE -80 °C is stored as -81.8 °C"}));
}

TEST(ParamDecoding, ARegisterAddressThatIsNoNumberIsNamed) {
    // The smallest frame that will do: one parameter whose address is text.
    const Value param = Value::map({{"register_address", "five"}, {"register_decoder", "VOVCH_to_voltage"}});
    const Value frame = Value::map({{"params", Value::map({{"X", param}})}});
    try {
        // The reference holds pointers to the two locals above; the result does not matter, just
        // the exception.
        vyr_panels::register_addresses({&frame, "X", &param});
        FAIL() << "a text address was taken";
    } catch (const vyri2c::FormatError& e) {
        EXPECT_STREQ(e.what(),
                     "X parameter wrongly configured: register address must be either an int or a list of int");
    }
}
