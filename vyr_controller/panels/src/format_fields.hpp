// A format text of the common mini-language ("*^8", "+.3f", "#_x"), read into its fields.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vyr_panels {

struct FormatSpec {
    std::string fill;       // one character (UTF-8); empty when not given
    char align = '\0';      // '<', '>', '=' or '^'; '\0' for the value's default
    char sign = '\0';       // '+', '-' or ' '; '\0' when not given
    bool no_negative_zero = false;
    bool alternate = false;
    bool zero_padding = false;  // the '0' before the width, which also sets the fill
    std::size_t width = 0;
    char grouping = '\0';   // ',' or '_'
    std::size_t group_size = 3;
    std::optional<std::size_t> precision;
    char type = '\0';
};

// The fields of a format text; FormatError when it is malformed or asks for a grouping that its
// presentation type does not take.
FormatSpec parse_format_spec(std::string_view spec);

}  // namespace vyr_panels
