/*
 * Turns the bytes read from a chip into the values of a configuration file. dump_config walks the
 * panel description, and read_setting picks for each writable setting a value that the file can
 * express, falling back to the reset value. The result is then encoded back into a register image
 * and compared with the chip. Whatever the file cannot reproduce is noted beside the setting and
 * listed in ConfigDump::unexpressed, so a loss in the conversion is told.
 */
#include "config_dump.hpp"

#include <map>
#include <optional>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "field_differences.hpp"
#include "mode_branches.hpp"
#include "refused_codes.hpp"
#include "register_map_read.hpp"
#include "vyr_panels/format_value.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyr_panels/reset_value.hpp"
#include "vyr_panels/temperatures.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyrctl {

namespace {

using vyri2c::Value;
using SettingValue = std::variant<bool, std::string>;

// Nothing when the description has no format or holds something other than text there.
std::optional<std::string> number_format(const Value& param) {
    const Value* format = param.find("nb_format");
    if (!format || !format->is_text()) return std::nullopt;
    return format->as_text();
}

// A missing type gives an empty string, which matches none of the types that read_setting tests
// for.
std::string type_of(const Value& param) {
    const Value* type = param.find("type");
    return type ? type->str() : std::string();
}

// Nothing when the decoder refuses the code in the registers; callers choose their own fallback.
std::optional<Value> decoded(const vyr_panels::PanelParam& param, const std::vector<int>& chip,
                             const vyr_panels::EntryNumber& entries) {
    return unless_refused([&] { return vyr_panels::decode_param(param, chip, entries); });
}

// Booleans stay booleans so that the file's writer can tell a switch from a word; everything else
// becomes text.
SettingValue setting_value(const Value& value) {
    if (value.is_bool()) return value.as_bool();
    return value.str();
}

// The network's number as the entry shows it, unless its format would round it: then the file
// would encode the temperatures with another network than the one that decoded them.
std::string network_text(const Value& param, double number) {
    // The formatted text is kept only if it reads back as exactly the same number. Should a format
    // show 4.703 as 4.7, the comparison fails and the full 4.703 is written.
    if (const auto format = number_format(param)) {
        std::string text = vyr_panels::format_value(Value(number), *format);
        if (auto read = vyr_panels::number_from_text(text); read && read->as_number() == number) return text;
    }
    return vyri2c::float_repr(number);
}

double network_number(const std::string& yaml_id, const ThermistorNetwork& network) {
    return network_entries(network)(yaml_id).as_number();
}

// The control's choices as its combo box shows them; the temperature lists follow the network.
std::vector<std::string> choices_of(const Value& param, const ThermistorNetwork& network) {
    // Without decoder entries the choices are fixed in the description. With them they are
    // computed from the same network that decodes the chip, so that decoded temperatures and
    // choices agree.
    if (!param.find("register_decoder_entries")) return vyr_panels::displayed_choices(param);
    std::vector<std::string> choices;
    for (double t : vyr_panels::temperatures_from_config(network.rdiv, network.rth0, network.beta, network.t0))
        choices.push_back(vyr_panels::displayed_text(Value(t), number_format(param)));
    return choices;
}

// The choice the value matches, else the nearest number among the choices; nothing when neither.
std::optional<std::string> choice_for(const Value& param, const Value& result, const ThermistorNetwork& network) {
    // Tries an exact match on the displayed text first, then the nearest number. With choices 2.8,
    // 2.9 and 3.0, a result of 2.906 whose text matches none gives 2.9. Text that is neither a
    // choice nor a number gives nothing, and read_setting then takes the reset value.
    const auto choices = choices_of(param, network);
    Value shown = result;
    if (auto word = vyr_panels::combobox_word(result, vyri2c::vyr58641_combobox_to_yaml())) shown = Value(*word);
    const std::string text = vyr_panels::choice_text(shown.str(), param);
    if (std::find(choices.begin(), choices.end(), text) != choices.end()) return text;
    const auto number = result.is_number() ? std::optional(result) : vyr_panels::number_from_text(text);
    if (!number) return std::nullopt;
    // Word choices are left out because distance means nothing for them. The index from
    // nearest_choice counts within this filtered list, not within choices.
    std::vector<std::string> numeric;
    for (const auto& choice : choices)
        if (vyr_panels::number_from_text(choice)) numeric.push_back(choice);
    if (numeric.empty()) return std::nullopt;
    return numeric[vyr_panels::nearest_choice(number->as_number(), numeric)];
}

// Holds references, so the panels, chip bytes and network must outlive it. chip_mode is filled in
// after construction with a lambda that refers back to this very object; a copy would still call
// into the original.
struct DumpContext {
    const vyr_panels::PanelDescription& panels;
    const std::vector<int>& chip;
    const ThermistorNetwork& network;
    vyr_panels::EntryNumber entries;
    ModeOf chip_mode;
};

// The order of the tests matters. Network numbers are inputs of the dump and not chip contents, so
// they come first. A setting that the chip's mode does not select is not decoded, since its
// registers then need not hold it. What is left is decoded, and a refused code or a value without
// a choice falls back to the reset value.
SettingValue read_setting(const DumpContext& dump, const Value& frame, const std::string& id, const Value& param) {
    const auto reset = [&] {
        return setting_value(vyr_panels::reset_value(frame, id, dump.panels.VYR_CLASS->REG(),
                                                     vyri2c::vyr58641_combobox_to_yaml()));
    };
    const std::string type = type_of(param);
    if (type == "EN") return network_text(param, network_number(id, dump.network));
    if (!key_selected(id, dump.chip_mode)) return reset();
    const auto result = decoded({&frame, id, &param}, dump.chip, dump.entries);
    if (!result) return reset();
    if (type == "CK") return result->as_number() != 0;
    if (auto choice = choice_for(param, *result, dump.network)) return *choice;
    return reset();
}

std::string hex_byte(int value) { return fmt::format("0x{:02X}", value); }

// The chip vector is indexed by register address, so it must reach the highest address passed in.
// Two registers give text such as 'A 0x1B, B 0x06', with their own names.
std::string chip_code(const DumpContext& dump, const std::vector<int>& addresses) {
    std::vector<std::string> codes;
    for (int address : addresses)
        codes.push_back(dump.panels.VYR_CLASS->REG().get_by_address(address)->name + " " +
                        hex_byte(dump.chip[static_cast<std::size_t>(address)]));
    return fmt::format("{}", fmt::join(codes, ", "));
}

// The pointer leads into the caller's vectors and is good until they grow or are destroyed; null
// when no setting has that id.
vyri2c::ConfigParam* find_param(std::vector<vyri2c::ConfigFrameValues>& frames, const std::string& id) {
    for (auto& frame : frames)
        for (auto& param : frame.params)
            if (param.yaml_id == id) return &param;
    return nullptr;
}

// Goes through the actual file text and the YAML parser, so the image is what loading the dumped
// file would give, including rounding in its texts. The controller has no bridge here, and nothing
// reaches a chip.
std::vector<int> image_of(const std::vector<vyri2c::ConfigFrameValues>& frames, const std::string& name) {
    vyri2c::VYR58641B_Controller controller;
    controller.apply_yaml_config(
        vyri2c::parse_yaml(vyri2c::config_file_text(name, frames, vyri2c::vyr58641_combobox_to_yaml())));
    return bytes_by_address(controller.cfg);
}

// Names each setting that the file does not give as the chip holds it, in the file and for stderr.
void tell_unexpressed(const DumpContext& dump, const ImageDifferences& differences, ConfigDump& result) {
    for (const auto& difference : differences.settings) {
        auto* param = find_param(result.frames, difference.param.yaml_id);
        const std::string code = chip_code(dump, vyr_panels::register_addresses(difference.param));
        // A reference into result.frames, so the note ends up in the file itself. An existing '#
        // x' becomes '# x; the chip holds ...', and an empty comment gets its '# ' here.
        std::string& comment = param->yaml_inline_comment;
        comment = (comment.empty() ? "# " : comment + "; ") + "the chip holds " + code + ", which no choice gives";
        const auto written = vyri2c::encode_config_value(param->value, vyri2c::vyr58641_combobox_to_yaml());
        result.unexpressed.push_back(
            fmt::format("{}: the chip holds {}, which no choice gives; written as {}", param->yaml_id, code, written));
    }
    // These bits belong to no setting, so there is no line in the file to annotate; they are told
    // in unexpressed alone.
    for (int address : differences.other_addresses) {
        const int held = dump.chip[static_cast<std::size_t>(address)];
        result.unexpressed.push_back(fmt::format("{} ({}): the chip holds {}, with bits that no setting gives",
                                                 dump.panels.VYR_CLASS->REG().get_by_address(address)->name,
                                                 hex_byte(address), hex_byte(held)));
    }
}

}  // namespace

// The chip's name without its last character. For an empty name the length wraps around to the
// largest size, which substr clips, so the result is empty too.
std::string display_name(const vyr_panels::PanelDescription& panels) {
    const std::string name = panels.VYR_CLASS->NAME_STR();
    return name.substr(0, name.size() - 1);
}

ConfigDump dump_config(const vyr_panels::PanelDescription& panels, const std::vector<int>& chip,
                       const ThermistorNetwork& network) {
    const Value& frame_configs = panels.write_read_frame_configs;
    // Indexed by YAML id so that the mode lookup below can find the setting that holds a mode;
    // at() throws for a key that is not decodable.
    std::map<std::string, vyr_panels::PanelParam> decodable;
    for (const auto& param : vyr_panels::decoded_params(frame_configs)) decodable.emplace(param.yaml_id, param);
    DumpContext dump{panels, chip, network, network_entries(network), {}};
    // Set after dump exists because the lambda needs its chip bytes and entries. A mode whose code
    // is refused yields an empty Value instead of stopping the dump.
    dump.chip_mode = [&dump, &decodable](const std::string& mode_key) {
        return decoded(decodable.at(mode_key), dump.chip, dump.entries).value_or(Value());
    };

    ConfigDump result;
    for (const Value& frame : frame_configs.as_list()) {
        vyri2c::ConfigFrameValues values{frame.find("yaml_frame_title")->str(), {}};
        for (const auto& [key, param] : frame.find("params")->as_map()) {
            const std::string id = key.str();
            // Settings that cannot be written are left out, since the file is meant to be loaded
            // back into a chip.
            if (!vyr_panels::PanelParam{&frame, id, &param}.writable()) continue;
            values.params.push_back({id, read_setting(dump, frame, id, param),
                                     param.find("yaml_pre_comment")->str(), param.find("yaml_inline_comment")->str()});
        }
        result.frames.push_back(std::move(values));
    }

    // Needs the finished frames, as it encodes them into an image to set against the chip. The
    // predicate passes on the mode selection read from the chip, the same test by which
    // read_setting chose between decoding and the reset value.
    const auto differences = field_differences(
        frame_configs, panels.VYR_CLASS->REG(), chip, image_of(result.frames, display_name(panels)), dump.entries,
        [&dump](const vyr_panels::PanelParam& p) { return key_selected(p.yaml_id, dump.chip_mode); });
    // Comes after the comparison because it adds its notes to the frames from which the image was
    // made.
    tell_unexpressed(dump, differences, result);
    return result;
}

}  // namespace vyrctl
