/*
 * Edits frame descriptions held as generic values: copies one under a new id, fills in fields left
 * at "default", and picks the list element closest to a number. find_mutable gives a pointer into
 * the mapping, or null for a missing key, so absent fields are skipped instead of failing.
 * duplicate_frame_cfg works on its own copy, while cfg_dict_handle_default_values changes the
 * caller's list.
 */
#include "vyr_controller/framework/frame_descriptions.hpp"

#include <cmath>
#include <string>

#include "vyr_panels/nb_format.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

namespace {

std::string replace_all(std::string text, std::string_view old_id, std::string_view new_id) {
    // An empty old_id would match at every position and the loop would not end.
    if (old_id.empty()) return text;
    // The search resumes behind the inserted text, so a new id that contains the old one is not
    // replaced again: "A1" to "A11" turns "A1_x" into "A11_x" and stops.
    for (auto at = text.find(old_id); at != std::string::npos;
         at = text.find(old_id, at + new_id.size())) {
        text.replace(at, old_id.size(), new_id);
    }
    return text;
}

void replace_in_text(vyri2c::Value* field, std::string_view old_id, std::string_view new_id) {
    if (field != nullptr && field->is_text()) {
        *field = vyri2c::Value(replace_all(field->as_text(), old_id, new_id));
    }
}

vyri2c::Value* find_mutable(vyri2c::Value& mapping, std::string_view key) {
    if (!mapping.is_map()) return nullptr;
    for (auto& entry : mapping.as_map()) {
        if (entry.key.is_text() && entry.key.as_text() == key) return &entry.value;
    }
    return nullptr;
}

void replace_default(vyri2c::Value& frame, std::string_view key, const vyri2c::Value& value) {
    auto* field = find_mutable(frame, key);
    // A number or a different text is an explicit setting and stays.
    if (field != nullptr && field->is_text() && field->as_text() == "default") *field = value;
}

}  // namespace

vyri2c::Value duplicate_frame_cfg(const vyri2c::Value& frame_cfg_dict, std::string_view old_id,
                                  std::string_view new_id) {
    vyri2c::Value copy = frame_cfg_dict;
    replace_in_text(find_mutable(copy, "yaml_frame_title"), old_id, new_id);
    replace_in_text(find_mutable(copy, "parent_frame"), old_id, new_id);
    if (auto* params = find_mutable(copy, "params"); params != nullptr && params->is_map()) {
        for (auto& [key, param] : params->as_map()) {
            // Keys are rewritten in place, so the parameters keep their order.
            if (key.is_text()) key = vyri2c::Value(replace_all(key.as_text(), old_id, new_id));
            replace_in_text(find_mutable(param, "yaml_inline_comment"), old_id, new_id);
            replace_in_text(find_mutable(param, "yaml_pre_comment"), old_id, new_id);
        }
    }
    return copy;
}

vyri2c::List& cfg_dict_handle_default_values(vyri2c::List& cfg_dict, const Constants& constants) {
    for (auto& frame : cfg_dict) {
        replace_default(frame, "label_width", constants.CFG_FRM_DEFAULT_LABEL_WIDTH);
        replace_default(frame, "widget_width", constants.CFG_FRM_DEFAULT_WIDGET_WIDTH);
        replace_default(frame, "relief", constants.CFG_FRM_DEFAULT_RELIEF);
        replace_default(frame, "borderwidth", constants.CFG_FRM_DEFAULT_BORDERWIDTH);
    }
    return cfg_dict;
}

vyri2c::Value find_nearest_value_in_list(double value, const vyri2c::List& lst) {
    if (lst.empty()) throw vyri2c::ValueError("no value to choose from: the list is empty");
    const vyri2c::Value* nearest = nullptr;
    double nearest_distance = 0.0;
    for (const auto& element : lst) {
        const double distance = std::abs(vyr_panels::number_of(element).as_number() - value);
        // The strict comparison keeps the earlier element on a tie: 2 with the list 1, 3 gives 1.
        if (nearest == nullptr || distance < nearest_distance) {
            nearest = &element;
            nearest_distance = distance;
        }
    }
    return *nearest;
}

}  // namespace vyr_framework
