// Reading YAML into plain data: ordered mappings, lists and scalars typed by the YAML 1.1 rules.
#pragma once

#include <filesystem>
#include <string_view>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

// The one document of the text, or None when the text holds none. A repeated key keeps its last
// value at the place of its first occurrence; "<<" merges mappings. YamlError naming the source,
// line and column when the text is not valid YAML, holds more than one document, uses a tag that
// builds anything but plain data, or would expand beyond a sane size through aliases.
Value parse_yaml(std::string_view text, std::string_view source = "<text>");

// The one document of a file; FileError when the file cannot be read.
Value read_yaml_file(const std::filesystem::path& path);

// One value given on a command line, such as 2.5, MPPT, "OFF" or [APMDONE, TEMPDONE].
Value parse_yaml_node(std::string_view text);

}  // namespace vyri2c
