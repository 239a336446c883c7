#include "vyrsim/unplug_time.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vyrsim {

std::optional<vyri2c::Nanos> unplug_time(double seconds) {
    const double nanos = std::floor(seconds * 1e9);
    // 2^63 itself: the largest count converted back to a double rounds up to it.
    constexpr double BEYOND_THE_CLOCK = 0x1p63;
    static_assert(std::numeric_limits<vyri2c::Nanos::rep>::digits == 63);
    if (!(nanos < BEYOND_THE_CLOCK)) return std::nullopt;
    return vyri2c::Nanos(static_cast<std::int64_t>(nanos));
}

}  // namespace vyrsim
