/*
 * Turns raw register bytes into settings ready for display. For each parameter that has a decoder,
 * decode_settings runs it on the bytes, derives the shown text from the result, then decides on
 * the unit from that text, so the three steps must keep this order. A refused code leaves the
 * value empty and stores the reason, and the remaining parameters are still decoded.
 */
#include "decoded_settings.hpp"

#include "refused_codes.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyr_panels/reset_value.hpp"
#include "vyri2c/config/config_file.hpp"

namespace vyrctl {

namespace {

using vyri2c::Value;

constexpr const char* REFUSED_CODE = "a code that the chip model cannot decode";

std::optional<std::string> number_format(const vyr_panels::PanelParam& param) {
    const Value* format = param.param->find("nb_format");
    if (!format || !format->is_text()) return std::nullopt;
    return format->as_text();
}

std::string label_of(const vyr_panels::PanelParam& param) {
    const Value* name = param.param->find("name");
    return name ? name->str() : std::string();
}

std::string shown_text(const vyr_panels::PanelParam& param, const DecodedSetting& setting) {
    // Has to come first, since the code below dereferences the value.
    if (!setting.value) return REFUSED_CODE;
    const Value* type = param.param->find("type");
    // A check box of the write tab is an on/off setting, one of the read tab a status flag.
    if (type && *type == Value("CK"))
        return param.writable() ? (setting.value->as_number() != 0 ? "Enable" : "Disable") : flag_text(*setting.value);
    Value result = *setting.value;
    // Words are looked up only for a setting held in one register; a word that is found replaces
    // the value before formatting.
    if (setting.addresses.size() == 1)
        if (auto word = vyr_panels::combobox_word(result, vyri2c::vyr58641_combobox_to_yaml())) result = Value(*word);
    return vyr_panels::displayed_text(result, number_format(param));
}

}  // namespace

std::string flag_text(const Value& bit) { return bit.as_number() != 0 ? "set" : "clear"; }

std::vector<DecodedSetting> decode_settings(const Value& frame_configs, const std::vector<int>& bytes,
                                            const vyr_panels::EntryNumber& entries) {
    std::vector<DecodedSetting> settings;
    for (auto& param : vyr_panels::decoded_params(frame_configs)) {
        DecodedSetting setting{param.yaml_id, label_of(param), vyr_panels::register_addresses(param), std::nullopt, {},
                               {}, {}};
        setting.value =
            unless_refused([&] { return vyr_panels::decode_param(param, bytes, entries); }, &setting.refusal);
        setting.shown = shown_text(param, setting);
        // Tests the text rather than the value: a setting shown as "Enable" gets no unit although
        // its value may be numeric.
        if (vyr_panels::number_from_text(setting.shown)) setting.unit = param.unit();
        settings.push_back(std::move(setting));
    }
    return settings;
}

}  // namespace vyrctl
