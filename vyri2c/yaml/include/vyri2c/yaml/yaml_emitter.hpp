// Writing plain data as a YAML block mapping in insertion order.
#pragma once

#include <string>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

struct YamlEntry {
    std::string key;
    Value value;
    // A text value written in double quotes whatever it holds.
    bool double_quoted = false;
};

// Block style, keys in the given order. Texts stand plain when YAML 1.1 readers take them for
// text and are single-quoted otherwise; truth values are true/false, None is null, floats use
// yaml_float_text. Lists and mappings nest in block style.
std::string emit_yaml_mapping(const std::vector<YamlEntry>& entries);

// The shortest text that reads back as the same float, always with a point: 298.15, 1.0e-06,
// .inf, -.inf, .nan.
std::string yaml_float_text(double d);

}  // namespace vyri2c
