/*
 * Packs a raw power or count into a result word, powers as a 5-bit exponent above a 19-bit
 * mantissa, and marks values too large to fit.
 */
#include "vyrsim/apm_format.hpp"

#include <cmath>

namespace vyrsim {

namespace {
constexpr std::uint32_t MANTISSA_LIMIT = 1u << 19;
constexpr int MAX_EXPONENT = 31;
constexpr std::uint32_t COUNTER_MAX = (1u << 23) - 1;
}  // namespace

ApmWord encode_power(double raw) {
    if (!(raw > 0.0)) return {};
    for (int exponent = 0; exponent <= MAX_EXPONENT; ++exponent) {
        // Takes the smallest exponent that fits, for the finest resolution: 600000 exceeds 524287,
        // so it becomes exponent 1 with mantissa 300000.
        const double mantissa = std::round(std::ldexp(raw, -exponent));
        if (mantissa < MANTISSA_LIMIT)
            return {(static_cast<std::uint32_t>(exponent) << 19) | static_cast<std::uint32_t>(mantissa),
                    false};
    }
    return {(static_cast<std::uint32_t>(MAX_EXPONENT) << 19) | (MANTISSA_LIMIT - 1), true};
}

ApmWord encode_counter(double count) {
    if (!(count > 0.0)) return {};
    const double rounded = std::round(count);
    if (rounded > COUNTER_MAX) return {COUNTER_MAX, true};
    return {static_cast<std::uint32_t>(rounded), false};
}

}  // namespace vyrsim
