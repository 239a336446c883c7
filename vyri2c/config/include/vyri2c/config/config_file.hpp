// The configuration file of the write tab's settings: title lines, value encodings and layout.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

inline constexpr int YAML_MAX_LINE_LENGTH = 120;

// Combo-box text -> the value that stands for it in the file (COMBOBOX_TO_YAML).
using ComboboxToYaml = std::vector<std::pair<std::string, Value>>;
// The VYR58641 application's table: Enable and Disable as truth values, then the words.
const ComboboxToYaml& vyr58641_combobox_to_yaml();

// One control of the write tab as the file needs it.
struct ConfigParam {
    std::string yaml_id;
    // A check box holds a truth value; combo boxes and entry fields hold their text.
    std::variant<bool, std::string> value;
    std::string yaml_pre_comment;
    std::string yaml_inline_comment;
};

// One frame of the write tab, in the write tab's order.
struct ConfigFrameValues {
    std::string yaml_frame_title;
    std::vector<ConfigParam> params;
};

// "#", pad characters, " title ", pad characters, "#", max_len characters long for titles of up
// to max_len - 4 characters; ValueError "String too long" beyond max_len characters.
std::string yaml_title_padder(std::string_view title, char pad_char,
                              int max_len = YAML_MAX_LINE_LENGTH);

// The value as its key line shows it. FormatError "Could not convert <text> (str) to either int
// or float" for a text that is neither a word of the table nor a number; the GUI prints that line
// and ends with exit status -1.
std::string encode_config_value(const std::variant<bool, std::string>& value,
                                const ComboboxToYaml& table);

// The whole file. Every value is encoded first, so a failure comes before any text exists;
// FormatError also for a key, title or comment that would corrupt the file (a line break, a
// comment without "#", a key that would not read back as itself).
std::string config_file_text(std::string_view display_name,
                             const std::vector<ConfigFrameValues>& frames,
                             const ComboboxToYaml& table);

// Writes config_file_text to the path; an existing file is replaced whole or, on any failure,
// kept as it was (FileError).
void write_config_file(const std::filesystem::path& path, std::string_view display_name,
                       const std::vector<ConfigFrameValues>& frames, const ComboboxToYaml& table);

}  // namespace vyri2c
