// Values shown with a parameter's number format (its "nb_format"), and combo-box choices.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyr_panels {

// A text that reads as a number: an integer when it is one, else a float; nothing otherwise.
std::optional<vyri2c::Value> number_from_text(std::string_view text);

// A number as it is typed, or a text that reads as one (number_from_text); ValueError otherwise.
vyri2c::Value number_of(const vyri2c::Value& value);

// A value as a control shows it: formatted with the number format when there is one and the value
// can take it, else its text form (a choice such as "OFF" among numbers stays as it is).
std::string displayed_text(const vyri2c::Value& value, const std::optional<std::string>& nb_format);

// The choices of a "DD" parameter as its combo box shows them: each entry of "values" as
// displayed_text shows it with the parameter's "nb_format".
std::vector<std::string> displayed_choices(const vyri2c::Value& param);

// The text a combo box compares with its choices: with a "nb_format", a text that reads as a
// number is reformatted with it; any other text, or a number the format refuses, stays as it is.
std::string choice_text(std::string_view text, const vyri2c::Value& param);

// Position of the choice nearest to the value, the choices read as numbers; the first on a tie.
// FormatError when a choice is not a number or there is none.
std::size_t nearest_choice(double value, const std::vector<std::string>& choices);

}  // namespace vyr_panels
