// One parameter of a frame: its description fields, its value variable and its control.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "vyr_controller/framework/variables.hpp"
#include "vyri2c/core/value.hpp"

class QWidget;

namespace vyr_framework {

struct ConfigFrameParam {
    std::string yaml_id;
    std::string name;
    std::string type;  // "DD", "CK", "EN" or "TX"
    // DD: the choices (after building, the displayed texts); EN: the initial value; CK: the
    // values a file may hold. None when absent.
    vyri2c::Value values;
    std::optional<std::string> nb_format;
    std::optional<int> col;
    std::optional<int> row;
    std::optional<std::string> yaml_inline_comment;
    std::optional<std::string> yaml_pre_comment;
    vyri2c::Value register_address;
    std::optional<std::string> register_decoder;
    vyri2c::Value register_decoder_entries;
    std::string info = "No info.";
    // Made by the frame: a BoolVar for "CK", a StringVar otherwise.
    std::unique_ptr<Variable> variable;
    QWidget* control = nullptr;

    // KeyError naming "name" or "type" when the description lacks it.
    static ConfigFrameParam from_description(const std::string& yaml_id,
                                             const vyri2c::Value& description);

    // AssertionError when the parameter's variable is of the other kind.
    StringVar& text_variable() const;
    BoolVar& bool_variable() const;
};

}  // namespace vyr_framework
