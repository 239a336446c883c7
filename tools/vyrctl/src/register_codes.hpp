// What calc tells of a register code that a decoder cannot take: the codes its field holds.
#pragma once

#include <optional>
#include <string>

#include "vyri2c/registry/operations.hpp"

namespace vyrctl {

// "300 is not accepted; choose 0 to 63" for the first argument of a register parameter ("reg",
// "reg0", "pn4") that is no register byte: the codes of a byte that the decoder takes, the other
// arguments as given, or 0 to 255 when it takes none. Nothing when each argument is a byte.
std::optional<std::string> register_byte_refusal(const vyri2c::Operation& op, const vyri2c::List& args);

// For a bare refusal of a decoder: "100 is not accepted; choose 0 to 63" for the first register
// argument whose code the decoder refuses while it takes others, the other arguments as given.
std::optional<std::string> register_code_refusal(const vyri2c::Operation& op, const vyri2c::List& args);

}  // namespace vyrctl
