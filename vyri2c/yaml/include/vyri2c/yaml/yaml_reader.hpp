// Reading YAML into plain data: ordered mappings, lists and scalars typed by the YAML 1.1 rules.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

// Configuration files are a few kilobytes; anything this large is not one.
inline constexpr std::size_t MAX_YAML_FILE_BYTES = std::size_t{4} << 20;

// A key given more than once in one mapping: the value of its last occurrence is the one read.
// One report per earlier occurrence; lines count from 1 and are those of the keys.
struct DuplicateKey {
    std::string key;
    int line_kept = 0;
    int line_dropped = 0;
    friend bool operator==(const DuplicateKey&, const DuplicateKey&) = default;
};

// The one document of the text, or None when the text holds none. A repeated key keeps its last
// value at the place of its first occurrence; "<<" merges mappings. YamlError naming the source,
// line and column when the text is not valid YAML, holds more than one document, uses a tag that
// builds anything but plain data, or would expand beyond a sane size through aliases.
// FormatError "<source>: out of memory" when memory runs out on the way.
Value parse_yaml(std::string_view text, std::string_view source = "<text>");

// As above, and the repeated keys of every mapping, ordered by their dropped lines.
Value parse_yaml(std::string_view text, std::string_view source,
                 std::vector<DuplicateKey>& duplicates);

// The one document of a file; FileError when the file cannot be read, FormatError when it holds
// more than MAX_YAML_FILE_BYTES.
Value read_yaml_file(const std::filesystem::path& path);
Value read_yaml_file(const std::filesystem::path& path, std::vector<DuplicateKey>& duplicates);

// One value given on a command line, such as 2.5, MPPT, "OFF" or [APMDONE, TEMPDONE].
Value parse_yaml_node(std::string_view text);

}  // namespace vyri2c
