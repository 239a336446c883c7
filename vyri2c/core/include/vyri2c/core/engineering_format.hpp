// Measurements as short texts with a power-of-thousand exponent, for the live monitoring values.
#pragma once

#include "vyri2c/core/value.hpp"

namespace vyri2c {

// The whole number 0 below 1e-18 (negative numbers included); otherwise the number scaled into
// its range, in fixed point with `decimals` digits, followed by a four-character suffix such as
// "E-3 " or "E+12". ValueError from 1e15 on, for infinities, NaN and a negative `decimals`.
Value engineering_format(double number, int decimals);

}  // namespace vyri2c
