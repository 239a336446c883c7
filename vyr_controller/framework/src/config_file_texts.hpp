// What the write tab's file flows share: the loaded-file label, the file filter, the value text.
#pragma once

#include <string>

#include "vyr_controller/framework/dialogs.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_framework {

inline constexpr const char* LOADED_PREFIX = "\nCurrently loaded yaml file: ";
inline const FileFilter YAML_FILES{"YAML files", "*.yaml"};

// A loaded value as a combo box or entry shows it: numbers in the program's own text form.
inline std::string text_form(const vyri2c::Value& v) { return v.is_text() ? v.as_text() : v.str(); }

}  // namespace vyr_framework
