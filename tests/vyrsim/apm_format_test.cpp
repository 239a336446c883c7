/*
 * Checks how measurement results are packed into 24-bit words. A power word holds a 19-bit
 * mantissa with the exponent above it, and is also decoded by the library to test the round trip;
 * a counter word is a plain number. Both saturate and raise a flag when the value does not fit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vyri2c/registry/operations.hpp"
#include "vyrsim/apm_format.hpp"

using vyrsim::encode_counter;
using vyrsim::encode_power;

namespace {
// What the tool reads back from the three result bytes.
double decode_power(std::uint32_t bits) {
    return static_cast<double>(vyri2c::invoke("APMxSRCx_to_power_data",
                                              {int(bits & 0xFF), int((bits >> 8) & 0xFF), int(bits >> 16)})
                                   .as_int());
}
}  // namespace

TEST(ApmFormat, PowerUsesTheSmallestExponentAndRoundsTheMantissa) {
    struct Case {
        double raw;
        std::uint32_t bits;
    };
    // 1048575 / 2 = 524287.5 rounds to 524288, one more than 19 bits hold, so it becomes 262144
    // with exponent 2.
    const Case cases[] = {
        {0.0, 0},
        {-5.0, 0},
        {1.4, 1},
        {524287.0, 524287},
        {524288.0, (1u << 19) | 262144},
        {524289.0, (1u << 19) | 262145},   // a half rounds up
        {1048575.0, (2u << 19) | 262144},  // rounding carries into the next exponent
        {0x1.0p40 * 3, (23u << 19) | 393216},
    };
    for (const auto& c : cases) {
        const auto word = encode_power(c.raw);
        EXPECT_EQ(word.bits, c.bits) << c.raw;
        EXPECT_FALSE(word.overflow);
    }
}

TEST(ApmFormat, PowerRoundTripsWithinHalfAMantissaStep) {
    for (double raw = 3.0; raw < 1e15; raw *= 7.3) {
        const double back = decode_power(encode_power(raw).bits);
        // Below 2^19 the step is 1, so the error is at most 0.5. Above, the mantissa is at least
        // 2^18, so half a step is at most raw / 2^19.
        EXPECT_NEAR(back, raw, std::max(0.5, raw * 0x1.0p-19)) << raw;
    }
}

TEST(ApmFormat, OverflowSaturates) {
    const auto power = encode_power(0x1.0p51);
    EXPECT_TRUE(power.overflow);
    EXPECT_EQ(power.bits, 0xFFFFFFu);
    // 8388607 is 2^23 - 1, the largest counter value; one more keeps those bits and sets the flag.
    EXPECT_EQ(encode_counter(8388607.0).bits, 8388607u);
    EXPECT_FALSE(encode_counter(8388607.0).overflow);
    const auto counter = encode_counter(8388608.0);
    EXPECT_TRUE(counter.overflow);
    EXPECT_EQ(counter.bits, 8388607u);
}
