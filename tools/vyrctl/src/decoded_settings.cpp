#include "decoded_settings.hpp"

#include "refused_codes.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyr_panels/reset_value.hpp"
#include "vyri2c/config/config_file.hpp"

namespace vyrctl {

namespace {

using vyri2c::Value;

std::optional<std::string> number_format(const vyr_panels::PanelParam& param) {
    const Value* format = param.param->find("nb_format");
    if (!format || !format->is_text()) return std::nullopt;
    return format->as_text();
}

std::string shown_text(const DecodedSetting& setting) {
    if (!setting.value) return "a code that the chip model cannot decode";
    const Value* type = setting.param.param->find("type");
    if (type && *type == Value("CK")) return Value(setting.value->as_number() != 0).str();
    Value result = *setting.value;
    if (setting.addresses.size() == 1)
        if (auto word = vyr_panels::combobox_word(result, vyri2c::vyr58641_combobox_to_yaml())) result = Value(*word);
    return vyr_panels::displayed_text(result, number_format(setting.param));
}

}  // namespace

std::vector<DecodedSetting> decode_settings(const Value& frame_configs, const std::vector<int>& bytes,
                                            const vyr_panels::EntryNumber& entries) {
    std::vector<DecodedSetting> settings;
    for (auto& param : vyr_panels::decoded_params(frame_configs)) {
        DecodedSetting setting{param, vyr_panels::register_addresses(param), std::nullopt, {}, {}, {}};
        setting.value =
            unless_refused([&] { return vyr_panels::decode_param(param, bytes, entries); }, &setting.refusal);
        setting.shown = shown_text(setting);
        if (vyr_panels::number_from_text(setting.shown)) setting.unit = param.unit();
        settings.push_back(std::move(setting));
    }
    return settings;
}

}  // namespace vyrctl
