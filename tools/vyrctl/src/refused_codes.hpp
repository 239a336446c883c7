// Decoders that may refuse a register code: one outside the chip model's tables.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "vyri2c/core/value.hpp"

namespace vyrctl {

// The decoding's result, or nothing when the chip model refuses the code (AssertionError,
// ValueError, ZeroDivisionError), with the refusal as the command line words it when asked for.
// Other failures, such as a wrongly described parameter, pass through.
std::optional<vyri2c::Value> unless_refused(const std::function<vyri2c::Value()>& decoding,
                                            std::string* refusal = nullptr);

}  // namespace vyrctl
