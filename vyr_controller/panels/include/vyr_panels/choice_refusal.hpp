// Why a value is none of a control's choices, in the words the command line uses for a file.
#pragma once

#include <string>
#include <string_view>

#include "vyri2c/core/value.hpp"

namespace vyr_panels {

// The unit that a control's name ends with in parentheses ("Overdischarge threshold VOVDIS (V)"
// gives "V"); empty when it has none.
std::string unit_of_name(std::string_view name);

// "35, 50, 65, 70, 75, 80 or 85 %, or "ZMPP"", "True or False", "Enable" or "Disable" in quotes;
// a long list of numbers as its count and range ("one of the 64 values of its list, 2.4 to 3.581 V").
std::string choices_text(const vyri2c::List& choices, const std::string& unit);

// "SRC1_MPPT_RATIO: 36 is not accepted; choose 35, 50, 65, 70, 75, 80 or 85 %, or "ZMPP""
std::string refused_choice_message(std::string_view yaml_id, const vyri2c::Value& value, const vyri2c::List& choices,
                                   std::string_view name);

}  // namespace vyr_panels
