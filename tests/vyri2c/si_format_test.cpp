/*
 * Pins down the text that si_format and si_tick_format give for a value and its unit. The first
 * rounds to significant digits, three unless asked otherwise, and keeps trailing zeros; the second
 * takes its precision from the tick step and drops trailing zeros of the fraction. Both choose the
 * SI prefix by the size of the value and throw AssertionError when the precision asked for is
 * unusable.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/si_format.hpp"

namespace {

using vyri2c::si_format;
using vyri2c::si_tick_format;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

// The prefix has to suit the rounded value: 999.6 J rounds to 1000 and reads 1.00 kJ, while
// 999.4e-6 W rounds to 999 and stays in µW. Places past the significant digits are filled with
// zeros, so 1.2345e10 J gives 12300 MJ. Negative zero loses its sign.
TEST(SiFormat, ThreeSignificantDigitsInTheirPrefix) {
    const struct {
        double value;
        const char* unit;
        std::string text;
    } cases[] = {
        {1.5e-3, "W", "1.50 mW"},
        {1e-5, "W", "10.0 µW"},
        {3.79, "V", "3.79 V"},
        {0.0, "W", "0 W"},
        {-0.0, "W", "0 W"},
        {10.1e-3, "J", "10.1 mJ"},
        {1.03e-3, "W", "1.03 mW"},
        {456.7, "J", "457 J"},
        {-0.01234, "J", "-12.3 mJ"},
        {-4.5e-7, "W", "-450 nW"},
        // Every prefix.
        {1.23e-12, "W", "1.23 pW"},
        {12.3e-9, "W", "12.3 nW"},
        {123e-6, "W", "123 µW"},
        {1.234e3, "J", "1.23 kJ"},
        {45.6e6, "J", "45.6 MJ"},
        // Rounding carries into the next decade and the next prefix.
        {999.6, "J", "1.00 kJ"},
        {9.996e-3, "W", "10.0 mW"},
        {-999.96e-6, "W", "-1.00 mW"},
        {999.4e-6, "W", "999 µW"},
        // Beyond the prefixes the outermost one stays, with its significant digits.
        {2e-15, "W", "0.00200 pW"},
        {5e9, "J", "5000 MJ"},
        {1.2345e10, "J", "12300 MJ"},
        // Degrees Celsius take no prefix.
        {25.06, "°C", "25.1 °C"},
        {-0.5, "°C", "-0.500 °C"},
        {1234.0, "°C", "1230 °C"},
        {NAN_VALUE, "W", "—"},
        {INF, "W", "∞ W"},
        {-INF, "J", "-∞ J"},
    };
    for (const auto& c : cases) EXPECT_EQ(si_format(c.value, c.unit), c.text) << c.value << " " << c.unit;
}

TEST(SiFormat, MoreDigitsWhenAsked) {
    EXPECT_EQ(si_format(3.30051, "V", 5), "3.3005 V");
    // With one digit the 5 is the significant one; the zeros of 500 only hold its place under the
    // milli prefix.
    EXPECT_EQ(si_format(0.5, "F", 1), "500 mF");
    EXPECT_EQ(si_format(123456.0, "J", 6), "123.456 kJ");
    EXPECT_THROW(si_format(1.0, "V", 0), vyri2c::AssertionError);
}

// Ticks come as k times the step, with binary noise; neighbours must read differently.
TEST(SiTickFormat, DigitsThatTellTheTicksApart) {
    // The step sets the finest digit: 3.302 at a step of 0.002 needs three decimals. A value far
    // below the step, such as 1e-17 against 0.1, must read as a plain 0 without sign or prefix.
    const struct {
        double value;
        double step;
        const char* unit;
        std::string text;
    } cases[] = {
        {1.5e-3, 0.5e-3, "W", "1.5 mW"},
        {1e-3, 0.5e-3, "W", "1 mW"},
        {0.5e-3, 0.5e-3, "W", "500 µW"},
        {-1.5e-3, 0.5e-3, "W", "-1.5 mW"},
        {1e-5, 1e-5, "W", "10 µW"},  // a decade of a log axis
        {1e-3, 1e-3, "W", "1 mW"},
        {3 * 0.1, 0.1, "V", "300 mV"},
        {0.1 + 0.2, 0.1, "V", "300 mV"},
        {3.3005, 0.0005, "V", "3.3005 V"},
        {3.3, 0.0005, "V", "3.3 V"},
        {3.302, 0.002, "V", "3.302 V"},
        {1.2e-3, 0.2e-3, "W", "1.2 mW"},
        {15.0, 5.0, "J", "15 J"},
        {1e-17, 0.1, "V", "0 V"},  // 0 missed by a few bits
        {-1e-17, 0.1, "V", "0 V"},
        {22.5, 0.5, "°C", "22.5 °C"},
        {-0.5, 0.5, "°C", "-0.5 °C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(si_tick_format(c.value, c.unit, c.step), c.text) << c.value << " step " << c.step;
    // A step of zero or NaN names no finest digit, so both are refused.
    EXPECT_THROW(si_tick_format(1.0, "V", 0.0), vyri2c::AssertionError);
    EXPECT_THROW(si_tick_format(1.0, "V", NAN_VALUE), vyri2c::AssertionError);
}

}  // namespace
