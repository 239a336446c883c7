// A value written with a format text, as the panel's "nb_format" texts mean it.
#pragma once

#include <string>
#include <string_view>

#include "vyri2c/core/value.hpp"

namespace vyr_panels {

// The value written with a format text of the common mini-language (fill, alignment, sign, 'z',
// '#', '0', width, grouping, precision, type), taken as the value is typed: a truth value is the
// integer 1 or 0 (but "True" with an empty format), an integer takes the integer types
// and the floating-point ones, a float only the floating-point ones, a text is padded, aligned
// and cut to the precision. An empty format gives the value's text form (2.0 stays
// "2.0"). FormatError when the value cannot take the format: a float with "d", a
// precision for an integer, a numeric format for a text, a malformed format.
std::string format_value(const vyri2c::Value& value, std::string_view format_spec);

}  // namespace vyr_panels
