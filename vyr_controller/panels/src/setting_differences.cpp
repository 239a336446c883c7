/*
 * Compares settings on three levels: the number in the user's file, the value that the written
 * bytes stand for, and the value that the bytes read back stand for. The register bytes are
 * decoded through decode_param and compared as displayed text, so differences too small to be seen
 * are ignored. settings_read_back produces the structured result, describe_read_back turns it into
 * lines, and stored_value_notes reports rounding between the file and the register image.
 * Registers not explained by a reported setting are passed on as plain registers.
 */
#include "vyr_panels/setting_differences.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "vyr_panels/nb_format.hpp"
#include "vyr_panels/param_decoding.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_panels {

using vyri2c::Value;

namespace {

// The decoder entries (the thermistor network) as the file gives them, else as the frame starts.
EntryNumber entries_of(const PanelParam& param, const Value& config) {
    // The callback keeps references to param and config, so it must not be used after either is
    // gone. The lookup falls from the file's number to the frame's start value, given as a number
    // or as numeric text.
    return [&param, &config](const std::string& id) -> Value {
        if (const Value* v = config.is_map() ? config.find(id) : nullptr; v && v->is_number()) return *v;
        const Value* entry = param.frame->find("params")->find(id);
        const Value* initial = entry ? entry->find("values") : nullptr;
        if (initial && initial->is_number()) return *initial;
        if (initial && initial->is_text())
            if (auto number = number_from_text(initial->as_text())) return *number;
        throw vyri2c::FormatError(param.yaml_id + ": decoder entry " + id + " has no number");
    };
}

// A number uses the parameter's format if there is one; otherwise a float is cut to four
// significant digits, so 3.29999 with the unit "V" reads "3.3 V". Values that are no numbers get
// no unit, which keeps a word such as "OFF" bare.
std::string shown(const Value& value, const PanelParam& param) {
    std::string text;
    if (const Value* nb_format = param.param->find("nb_format"); nb_format && value.is_number())
        text = displayed_text(value, nb_format->str());
    else if (value.is_float())
        text = fmt::format("{:.4g}", value.as_float());
    else
        text = value.str();
    const auto unit = param.unit();
    return value.is_number() && !unit.empty() ? text + " " + unit : text;
}

// Whether the file's value and the decoded one read the same where the user sees them.
bool same_shown(const Value& in_file, const Value& decoded, const PanelParam& param) {
    // Equal values skip the formatting. Otherwise 3.3 in the file and 3.29999 decoded count as the
    // same when both read "3.3".
    return in_file == decoded || shown(in_file, param) == shown(decoded, param);
}

// The addresses must lie inside bytes, as they are used as indexes without a test. Bytes 0x0A and
// 0xFF at the two addresses give "0x0A 0xFF".
std::string hex_bytes(const std::vector<int>& bytes, const std::vector<int>& addresses) {
    std::string text;
    for (int address : addresses)
        text += fmt::format("{}0x{:02X}", text.empty() ? "" : " ", bytes[static_cast<std::size_t>(address)]);
    return text;
}

const Value* file_value(const Value& config, const std::string& id) {
    return config.is_map() ? config.find(id) : nullptr;
}

}  // namespace

SettingsReadBack settings_read_back(const Value& frame_configs, const vyri2c::ReadBack& read_back,
                                    const Value& config, const ToldSetting& told_setting) {
    // A set makes the repeated membership tests below cheap and independent of the order in which
    // the registers were listed.
    const std::set<int> differing(read_back.differing.begin(), read_back.differing.end());
    std::set<int> told;
    SettingsReadBack result;
    for (const auto& param : decoded_params(frame_configs)) {
        // An empty told_setting accepts each writable parameter. One that is turned down here does
        // not mark its registers as told, so their differences can still appear in the rest.
        if (!param.writable() || (told_setting && !told_setting(param))) continue;
        const auto addresses = register_addresses(param);
        if (std::none_of(addresses.begin(), addresses.end(), [&](int a) { return differing.count(a) > 0; })) continue;
        const auto entries = entries_of(param, config);
        // This decoding stands outside the try block on purpose of meaning: an error in the
        // written bytes reaches the caller, whereas bytes read from the chip may hold a code
        // without a meaning and are then described in words.
        const Value wrote = decode_param(param, read_back.written, entries);
        std::string read;
        try {
            read = shown(decode_param(param, read_back.read, entries), param);
        } catch (const vyri2c::VyrError&) {
            read = "a code that the chip model cannot decode";
        }
        // Settings that share a register with the differing one and read back the same are no news.
        if (read == shown(wrote, param)) continue;
        // The setting's full address list is marked, including registers that did not differ,
        // because its hex bytes show them too.
        told.insert(addresses.begin(), addresses.end());
        SettingReadBack setting{param.yaml_id, shown(wrote, param), {}, param.unit(), read,
                                hex_bytes(read_back.written, addresses), hex_bytes(read_back.read, addresses)};
        // The file's value is added when it reads differently from what was written, for instance
        // after rounding to the register's step. Otherwise in_file stays empty, which
        // describe_read_back takes as nothing to mention.
        if (const Value* v = file_value(config, param.yaml_id); v && !same_shown(*v, wrote, param))
            setting.in_file = v->str();
        result.settings.push_back(std::move(setting));
    }
    // Bits that no setting shows still differ.
    result.rest = read_back;
    // If registers 5 and 6 differ and a reported setting covers 5, the rest keeps 6.
    std::erase_if(result.rest.differing, [&](int a) { return told.count(a) > 0; });
    return result;
}

std::vector<std::string> describe_read_back(const Value& frame_configs, const vyri2c::ReadBack& read_back,
                                            const Value& config) {
    const auto read_backs = settings_read_back(frame_configs, read_back, config);
    std::vector<std::string> lines;
    for (const auto& s : read_backs.settings) {
        const std::string in_file = s.in_file.empty() ? "" : " (" + s.in_file + " in the file)";
        lines.push_back(fmt::format("{}: wrote {}{}, read back {} ({} / {})", s.yaml_id, s.asked, in_file, s.held,
                                    s.asked_bytes, s.held_bytes));
    }
    // The register lines follow the settings, so the readable messages come first.
    for (auto& line : vyri2c::describe_registers(read_backs.rest)) lines.push_back(std::move(line));
    return lines;
}

// Tells the user where a register step changed a number. If the file has 3301 for a setting in mV
// and its bytes decode to 3300, the note ends "3301 mV is stored as 3300 mV", provided the format
// shows the two differently. Words in the file are passed over, as are settings that decode to
// something other than a number.
std::vector<std::string> stored_value_notes(const Value& frame_configs, const std::vector<int>& image,
                                            const Value& config) {
    std::vector<std::string> notes;
    for (const auto& param : decoded_params(frame_configs)) {
        const Value* in_file = file_value(config, param.yaml_id);
        if (!param.writable() || !in_file || !in_file->is_number()) continue;
        const Value stored = decode_param(param, image, entries_of(param, config));
        if (!stored.is_number() || same_shown(*in_file, stored, param)) continue;
        const auto unit = param.unit().empty() ? std::string() : " " + param.unit();
        // The file's number is printed unformatted, so the user recognises what was entered, while
        // the stored one is printed as the panel shows it.
        notes.push_back(fmt::format("{} {}{} is stored as {}", param.yaml_id, in_file->str(), unit, shown(stored, param)));
    }
    return notes;
}

}  // namespace vyr_panels
