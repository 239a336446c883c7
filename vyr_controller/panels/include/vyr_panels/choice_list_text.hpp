// A control's choices as the "value must be in the following list" box shows them.
#pragma once

#include <string>

#include "vyri2c/core/value.hpp"

namespace vyr_panels {

// "['a', 'b']": each choice in its text form (texts in single quotes, truth values as True and
// False); the two texts "Enable" and "Disable", in any order,
// as [True, False] when enable_as_truth is set. Longer than 80 characters, the list is broken
// after a comma into lines of at most 80 (79 on the line that closes the bracket), counting each
// item with its ", "; further lines start with one space.
std::string choice_list_text(const vyri2c::List& choices, bool enable_as_truth);

}  // namespace vyr_panels
