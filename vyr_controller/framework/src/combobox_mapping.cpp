/*
 * Pairs the texts of combo boxes with configuration values, and turns such a table round so that a
 * value leads back to its text.
 */
#include "vyr_controller/framework/combobox_mapping.hpp"

#include <algorithm>

namespace vyr_framework {

vyri2c::ComboboxToYaml framework_combobox_to_yaml() {
    return {{"Enable", vyri2c::Value(true)}, {"Disable", vyri2c::Value(false)}};
}

YamlToCombobox invert_combobox_to_yaml(const vyri2c::ComboboxToYaml& combobox_to_yaml) {
    YamlToCombobox inverse;
    for (const auto& [text, value] : combobox_to_yaml) {
        auto same = std::find_if(inverse.begin(), inverse.end(),
                                 [&value](const auto& entry) { return entry.first == value; });
        if (same == inverse.end()) {
            inverse.emplace_back(value, text);
        } else {
            // When several texts share a value, the last one wins but keeps the first one's place.
            same->second = text;
        }
    }
    return inverse;
}

}  // namespace vyr_framework
