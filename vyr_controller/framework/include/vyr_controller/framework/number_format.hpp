// Numbers shown with a parameter's number format ("nb_format").
#pragma once

#include <string>
#include <string_view>

#include "vyri2c/core/value.hpp"

namespace vyr_framework {

// The number formatted with a number format in {fmt}'s mini-language (".3f", "d", ">8.2e").
// An integer with a floating-point presentation or a precision is formatted as a float, as the
// usual formatting libraries do. FormatError for a value that is no number or a number format
// that does not fit it.
std::string format_number(const vyri2c::Value& number, std::string_view nb_format);

// A number, or a text that reads as one, as a double; ValueError otherwise.
double to_number(const vyri2c::Value& value);

}  // namespace vyr_framework
