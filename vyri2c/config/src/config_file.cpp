/*
 * Turns the values of the configuration panel's frames into the text of a YAML file and writes it.
 * A heading comes first, then for each frame an optional title line and one "key: value" line per
 * parameter, with its comments. Keys, comments and frame titles are checked before they are added,
 * and a piece that would break the format throws instead of being repaired. Shown texts become
 * file values through a ComboboxToYaml table, and other texts must be numbers.
 */
#include "vyri2c/config/config_file.hpp"

#include <algorithm>

#include "vyri2c/config/atomic_file.hpp"
#include "vyri2c/core/ascii_text.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/number_text.hpp"
#include "vyri2c/yaml/yaml_scalar.hpp"

namespace vyri2c {

namespace {

// The width to which "key: value" is filled with blanks, so that the inline comments line up.
constexpr std::size_t KEY_FIELD_WIDTH = 24;

// Lengths count characters, and titles from the panel description may hold non-ASCII ones.
std::size_t characters(std::string_view utf8) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "°C" has three
    // bytes but two characters.
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Being an identifier is not enough: a YAML reader may take a bare word for something other than
// text, and the key would then not be found under its name.
void check_key(const std::string& key) {
    if (!is_identifier(key) || !plain_scalar_reads_as_text(key))
        throw FormatError("The key '" + key + "' cannot stand in a configuration file");
}

// An empty comment means none. A line break would end the comment early and leave its rest in the
// file as content.
void check_comment(const std::string& key, const std::string& comment, const char* which) {
    if (comment.empty()) return;
    if (comment[0] != '#' || has_line_break(comment))
        throw FormatError(std::string("The ") + which + " of " + key +
                          " must be one line beginning with \"#\"");
}

}  // namespace

// Left is the text shown in the panel, right the value for the file; the search is by exact shown
// text, so "Counter" is found and "counter" is not.
const ComboboxToYaml& vyr58641_combobox_to_yaml() {
    static const ComboboxToYaml TABLE = {
        {"Enable", true},           {"Disable", false},
        {"Constant Voltage", "Constant Voltage"}, {"MPPT", "MPPT"},
        {"ZMPP", "ZMPP"},           {"Counter", "counter"},
        {"Power", "power"},         {"OFF", "OFF"},
    };
    return TABLE;
}

// The fill is split around the title, and an odd character goes to the right. With max_len 10, the
// title "AB" leaves 8, so 8 / 2 - 2 = 2 pad characters stand on each side: "#-- AB --#". An empty
// title gives an unbroken rule.
std::string yaml_title_padder(std::string_view title, char pad_char, int max_len) {
    auto length = static_cast<long>(characters(title));
    if (length > max_len) throw ValueError("String too long");
    std::string line = "#";
    if (length == 0) {
        line.append(static_cast<std::size_t>(std::max(max_len - 2, 0)), pad_char);
    } else {
        long pad = max_len - length;
        // The 2 stands for one "#" and one blank on this side. The floor of 0 matters for long
        // titles, where a negative count would become a huge size_t.
        line.append(static_cast<std::size_t>(std::max(pad / 2 - 2, 0L)), pad_char);
        line += ' ';
        line += title;
        line += ' ';
        line.append(static_cast<std::size_t>(std::max(pad - pad / 2 - 2, 0L)), pad_char);
    }
    line += '#';
    return line;
}

// Booleans come first, then the table, then numbers. The table goes before the number test, so a
// listed text takes its file value even if it could be read as a number.
std::string encode_config_value(const std::variant<bool, std::string>& value,
                                const ComboboxToYaml& table) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    const std::string& text = std::get<std::string>(value);
    for (const auto& [shown, in_file] : table) {
        if (shown != text) continue;
        if (in_file.is_bool()) return in_file.as_bool() ? "True" : "False";
        // The quotes keep the word a text: a bare OFF is a boolean in YAML 1.1. Nothing is
        // escaped, so words in the table must hold no quote or backslash.
        std::string word = in_file.str();
        word.insert(word.begin(), '"');
        word += '"';
        return word;
    }
    // Surrounding blanks read the same but would break the line if they were line ends.
    if (parse_float_text(text)) return std::string(trim_ascii_space(text));
    throw FormatError("Could not convert " + text + " (str) to either int or float");
}

std::string config_file_text(std::string_view display_name,
                             const std::vector<ConfigFrameValues>& frames,
                             const ComboboxToYaml& table) {
    std::string rule = yaml_title_padder("", '-');
    std::string title(display_name);
    title += " register configuration";
    std::string out = "\n";
    for (const std::string& line : {rule, yaml_title_padder(title, '-'), rule}) {
        out += line;
        out += '\n';
    }
    out += '\n';
    for (const auto& frame : frames) {
        // The title stands in a comment line, and whatever followed a line break would be outside
        // the comment.
        if (has_line_break(frame.yaml_frame_title))
            throw FormatError("The frame title '" + frame.yaml_frame_title + "' holds a line break");
        if (!frame.yaml_frame_title.empty()) {
            out += '\n';
            out += yaml_title_padder(frame.yaml_frame_title, '#');
            out += '\n';
        }
        for (const auto& param : frame.params) {
            check_key(param.yaml_id);
            check_comment(param.yaml_id, param.yaml_pre_comment, "pre-comment");
            check_comment(param.yaml_id, param.yaml_inline_comment, "inline comment");
            bool holds_text = std::holds_alternative<std::string>(param.value);
            // The pre-comment of a boolean is checked above but not written.
            if (holds_text && !param.yaml_pre_comment.empty()) {
                out += param.yaml_pre_comment;
                out += '\n';
            }
            std::string line = param.yaml_id;
            line += ": ";
            line += encode_config_value(param.value, table);
            std::size_t length = characters(line);
            // "A: True" has 7 characters and gets 17 blanks, then one more before the comment. A
            // longer line is not cut, and its comment just starts further right.
            if (length < KEY_FIELD_WIDTH) line.append(KEY_FIELD_WIDTH - length, ' ');
            out += line;
            out += ' ';
            out += param.yaml_inline_comment;
            out += '\n';
        }
    }
    return out;
}

void write_config_file(const std::filesystem::path& path, std::string_view display_name,
                       const std::vector<ConfigFrameValues>& frames, const ComboboxToYaml& table) {
    // The whole text is built before the file is touched, so a value that cannot be written throws
    // while the old content still stands.
    replace_file_content(path, config_file_text(display_name, frames, table));
}

}  // namespace vyri2c
