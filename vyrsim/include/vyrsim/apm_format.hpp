// The monitor's 24-bit result formats.
#pragma once

#include <cstdint>

namespace vyrsim {

struct ApmWord {
    std::uint32_t bits = 0;
    // The value did not fit and was saturated.
    bool overflow = false;
};

// Power format: mantissa x 2^exponent with a 19-bit mantissa in bits 18..0 and a 5-bit exponent
// in bits 23..19; the smallest exponent that fits, mantissa rounded to nearest.
ApmWord encode_power(double raw);
// Counter format: a 23-bit count.
ApmWord encode_counter(double count);

}  // namespace vyrsim
