/*
 * Reads the description of a single setting and gives typed access to its variable. Only name and
 * type are required here; whether values suits the type is checked later, when the control is
 * made. The variable and the control are not set by from_description but by the control factory
 * and ConfigFrame, so text_variable and bool_variable work only after that.
 */
#include "vyr_controller/framework/config_frame_param.hpp"

#include "description_fields.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

namespace {

// A missing key gives a default Value, so callers need not handle a null pointer.
vyri2c::Value optional_value(const vyri2c::Value& description, std::string_view key) {
    const auto* field = description.find(key);
    return field == nullptr ? vyri2c::Value() : *field;
}

}  // namespace

ConfigFrameParam ConfigFrameParam::from_description(const std::string& yaml_id,
                                                    const vyri2c::Value& description) {
    ConfigFrameParam param;
    param.yaml_id = yaml_id;
    param.name = text_field(required_field(description, "name"), "name");
    param.type = text_field(required_field(description, "type"), "type");
    param.values = optional_value(description, "values");
    param.nb_format = optional_text_field(description, "nb_format");
    param.col = optional_int_field(description, "col");
    param.row = optional_int_field(description, "row");
    param.yaml_inline_comment = optional_text_field(description, "yaml_inline_comment");
    param.yaml_pre_comment = optional_text_field(description, "yaml_pre_comment");
    param.register_address = optional_value(description, "register_address");
    param.register_decoder = optional_text_field(description, "register_decoder");
    param.register_decoder_entries = optional_value(description, "register_decoder_entries");
    // Without an info text the member keeps its default.
    if (auto info = optional_text_field(description, "info")) param.info = *info;
    return param;
}

// The cast gives null both for a variable of another kind and for one not yet created, so either
// case is caught here. DD, EN and TX have a text variable.
StringVar& ConfigFrameParam::text_variable() const {
    auto* variable_of_kind = dynamic_cast<StringVar*>(variable.get());
    vyri2c::require(variable_of_kind != nullptr, yaml_id + " has no text variable");
    return *variable_of_kind;
}

// Only CK parameters have a boolean variable. The reference is valid for as long as the parameter
// keeps that variable.
BoolVar& ConfigFrameParam::bool_variable() const {
    auto* variable_of_kind = dynamic_cast<BoolVar*>(variable.get());
    vyri2c::require(variable_of_kind != nullptr, yaml_id + " has no boolean variable");
    return *variable_of_kind;
}

}  // namespace vyr_framework
