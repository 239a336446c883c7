// Combo-box texts and the configuration-file values that stand for them, both ways.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vyri2c/config/config_file.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_framework {

using YamlToCombobox = std::vector<std::pair<vyri2c::Value, std::string>>;

// "Enable" and "Disable" as truth values: the framework's own entries.
vyri2c::ComboboxToYaml framework_combobox_to_yaml();

// One entry per file value in first-seen order; when two texts share a value, the later wins.
YamlToCombobox invert_combobox_to_yaml(const vyri2c::ComboboxToYaml& combobox_to_yaml);

}  // namespace vyr_framework
