// How many combinations a sweep steps through, refused beyond what anyone steps through by hand.
#pragma once

#include <cstdint>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

// One ENTER per combination: more than this is no sweep anyone steps through.
inline constexpr std::uint64_t MAX_SWEEP_COMBINATIONS = 1'000'000;

// The product of the lengths of the listed values: 1 when none is listed, since the configuration
// is written once, and 0 when a list is empty.
// ValueError when the product passes MAX_SWEEP_COMBINATIONS (or 64 bits), before anything is written.
std::uint64_t sweep_combinations(const Map& entries);

}  // namespace vyri2c
