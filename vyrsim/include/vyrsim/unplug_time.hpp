// When a kit asked to be unplugged after some seconds is unplugged, on a clock started at zero.
#pragma once

#include <optional>

#include "vyri2c/core/clock.hpp"

namespace vyrsim {

// The clock time the given seconds (not negative) after its start; nothing, for never, when the
// time is infinite or beyond what the clock counts in nanoseconds (about 292 years).
std::optional<vyri2c::Nanos> unplug_time(double seconds);

}  // namespace vyrsim
