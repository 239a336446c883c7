/*
 * Reads the description of a frame into typed attributes, then hands each entry of its params
 * mapping to ConfigFrameParam. The other fields are read first, so a mistake in them is reported
 * before one in a parameter.
 */
#include "vyr_controller/framework/config_frame_attributes.hpp"

#include "description_fields.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

ConfigFrameAttributes ConfigFrameAttributes::from_description(const vyri2c::Value& cfg_dict) {
    ConfigFrameAttributes cfg;
    cfg.title = text_field(required_field(cfg_dict, "title"), "title");
    cfg.yaml_frame_title =
        text_field(required_field(cfg_dict, "yaml_frame_title"), "yaml_frame_title");
    cfg.parent_frame = text_field(required_field(cfg_dict, "parent_frame"), "parent_frame");
    cfg.frame_name = text_field(required_field(cfg_dict, "frame_name"), "frame_name");
    cfg.row = int_field(required_field(cfg_dict, "row"), "row");
    cfg.col = int_field(required_field(cfg_dict, "col"), "col");
    cfg.label_width = int_field(required_field(cfg_dict, "label_width"), "label_width");
    cfg.widget_width = int_field(required_field(cfg_dict, "widget_width"), "widget_width");
    cfg.relief = text_field(required_field(cfg_dict, "relief"), "relief");
    cfg.borderwidth = int_field(required_field(cfg_dict, "borderwidth"), "borderwidth");
    // The one field that may be left out; ConfigFrame then counts one column.
    cfg.nb_col = optional_int_field(cfg_dict, "nb_col");
    const auto& params = required_field(cfg_dict, "params");
    // The key must be there, but it may hold nothing: that gives a frame without settings.
    if (params.is_none()) return cfg;
    if (!params.is_map()) {
        throw vyri2c::ValueError("'params' must be a mapping, not " + params.repr());
    }
    for (const auto& [key, description] : params.as_map()) {
        // The mapping's key becomes the parameter's yaml_id. Each parameter has its own
        // allocation, so its address holds when the vector grows, and controls can keep referring
        // to it.
        cfg.params.push_back(std::make_unique<ConfigFrameParam>(
            ConfigFrameParam::from_description(key.str(), description)));
    }
    return cfg;
}

}  // namespace vyr_framework
