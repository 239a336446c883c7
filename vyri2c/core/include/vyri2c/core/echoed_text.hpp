// A text from the user as a message repeats it: short enough to read, whatever was given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vyri2c {

inline constexpr std::size_t LONGEST_ECHO = 80;

// The text itself up to LONGEST_ECHO bytes; a longer one cut to that length, "..." included, at a
// character boundary.
std::string echoed(std::string_view text);

}  // namespace vyri2c
