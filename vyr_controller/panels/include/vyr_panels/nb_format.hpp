// Numbers shown with a parameter's number format (its "nb_format"), and combo-box choices.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyr_panels {

// The number formatted with a number format in the common mini-language (".3f", "d", "g");
// nothing when the value is not a number or the number format does not fit it (an integer type
// for a float, a precision for an integer, a malformed number format).
std::optional<std::string> format_number(const vyri2c::Value& value, std::string_view nb_format);

// A text that reads as a number: an integer when it is one, else a float; nothing otherwise.
std::optional<vyri2c::Value> number_from_text(std::string_view text);

// The choices of a "DD" parameter as its combo box shows them: each entry of "values" formatted
// with "nb_format" when it has one and the entry can be formatted, else the entry's text form.
std::vector<std::string> displayed_choices(const vyri2c::Value& param);

// The text a combo box compares with its choices: with a "nb_format", a text that reads as a
// number is reformatted with it; any other text stays as it is.
std::string choice_text(std::string_view text, const vyri2c::Value& param);

// Position of the choice nearest to the value, the choices read as numbers; the first on a tie.
// FormatError when a choice is not a number or there is none.
std::size_t nearest_choice(double value, const std::vector<std::string>& choices);

}  // namespace vyr_panels
