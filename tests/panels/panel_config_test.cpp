#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "panel_fixture.hpp"
#include "source_tree.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyr_panels/reset_value.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/config_file.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace panel_fixture;
using namespace vyri2c;

namespace {

const std::filesystem::path EXAMPLE = fixtures::source_file("examples/config_reset.yaml");

std::filesystem::path test_folder() {
    auto dir = std::filesystem::path(::testing::TempDir()) /
               (std::string("panels_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return dir;
}

// The write tab after "Reset GUI values", frame by frame, as the configuration file takes it.
std::vector<ConfigFrameValues> power_on_settings() {
    std::vector<ConfigFrameValues> frames;
    for (const auto& frame : panels().write_read_frame_configs.as_list()) {
        ConfigFrameValues values{frame.find("yaml_frame_title")->as_text(), {}};
        for (const auto& entry : frame.find("params")->as_map()) {
            ParamRef ref{&frame, entry.key.as_text(), &entry.value};
            if (!ref.writable()) continue;
            Value reset = vyr_panels::reset_value(frame, ref.id, VYR58641B::get().REG(),
                                                  vyr58641_combobox_to_yaml());
            ConfigParam param{ref.id, std::string(), ref.param->find("yaml_pre_comment")->as_text(),
                              ref.param->find("yaml_inline_comment")->as_text()};
            if (reset.is_bool()) param.value = reset.as_bool();
            else param.value = reset.as_text();
            values.params.push_back(param);
        }
        frames.push_back(values);
    }
    return frames;
}

std::filesystem::path power_on_file() {
    auto path = test_folder() / "config.yaml";
    write_config_file(path, "VYR58641", power_on_settings(), vyr58641_combobox_to_yaml());
    return path;
}

std::vector<int> image_of(const Value& mapping) {
    VYR58641B_Controller controller;
    controller.apply_yaml_config(mapping);
    return controller.cfg.register_values_to_list();
}

std::vector<std::string> keys_of(const Value& mapping) {
    std::vector<std::string> keys;
    for (const auto& entry : mapping.as_map()) keys.push_back(entry.key.str());
    return keys;
}

Value without(Value mapping, const std::string& key) {
    std::erase_if(mapping.as_map(), [&key](const MapEntry& e) { return e.key.str() == key; });
    return mapping;
}

void set(Value& mapping, const std::string& key, const Value& value) {
    for (auto& e : mapping.as_map())
        if (e.key.str() == key) e.value = value;
}

Value with(Value mapping, const std::string& key, const Value& value) {
    set(mapping, key, value);
    return mapping;
}

}  // namespace

// Reset, then write: the chip gets its own power-on configuration, as from the reset example.
TEST(PanelConfig, ThePowerOnSettingsWriteTheResetExampleImage) {
    Value written = VYR58641B_Controller::read_yaml(power_on_file());
    Value example = VYR58641B_Controller::read_yaml(EXAMPLE);
    EXPECT_EQ(keys_of(written), keys_of(example));
    EXPECT_EQ(image_of(written), image_of(example));
}

// Removing any one control's key breaks the mapping: each control feeds the chip.
TEST(PanelConfig, TheConfigurationMappingReadsEveryWritableControl) {
    Value power_on = VYR58641B_Controller::read_yaml(power_on_file());
    Value constant_voltage = with(with(power_on, "SRC1_MODE", "Constant Voltage"), "SRC2_MODE",
                                  "Constant Voltage");
    for (const auto& ref : write_params()) {
        SCOPED_TRACE(ref.id);
        bool read = false;
        for (const Value& mapping : {power_on, constant_voltage}) {
            try {
                image_of(without(mapping, ref.id));
            } catch (const KeyError& e) {
                read = read || e.what() == ref.id;
            }
        }
        EXPECT_TRUE(read);
    }
}

// Every choice, as the configuration file writes it and reads it back, is accepted by the chip's
// encoders: choices are values the encoders take, not just texts that look like them. Step k sets
// every combo box to its k-th choice (its last one when it has fewer), once with both sources in
// constant-voltage mode and once in MPPT mode, so that each branch reads its keys.
TEST(PanelConfig, EveryChoiceIsAValueTheEncodersAccept) {
    Value power_on = VYR58641B_Controller::read_yaml(power_on_file());
    const auto& table = vyr58641_combobox_to_yaml();
    std::vector<std::pair<std::string, std::vector<Value>>> choices;
    std::size_t steps = 0;
    for (const auto& ref : write_params()) {
        if (ref.type() != "DD" || ref.id == "SRC1_MODE" || ref.id == "SRC2_MODE") continue;
        std::vector<Value> read_back;
        for (const std::string& shown : vyr_panels::displayed_choices(*ref.param))
            read_back.push_back(*parse_yaml(ref.id + ": " + encode_config_value(shown, table)).find(ref.id));
        steps = std::max(steps, read_back.size());
        choices.emplace_back(ref.id, read_back);
    }
    for (const char* mode : {"Constant Voltage", "MPPT"}) {
        Value base = with(with(power_on, "SRC1_MODE", mode), "SRC2_MODE", mode);
        for (std::size_t k = 0; k < steps; ++k) {
            Value mapping = base;
            for (const auto& [id, values] : choices)
                set(mapping, id, values[std::min(k, values.size() - 1)]);
            EXPECT_NO_THROW(image_of(mapping)) << mode << ", choice " << k << ": " << mapping.repr();
        }
    }
}
