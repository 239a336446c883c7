// Measured quantities as engineers read them: an SI prefix and the unit, "1.50 mW", "10 µW".
#pragma once

#include <string>
#include <string_view>

namespace vyri2c {

// The value in the prefix (p, n, µ, m, none, k, M) that leaves 1 to 999 before the point, rounded
// to `significant` digits on its exact binary value, a space and the unit: "1.50 mW", "-12.3 mJ",
// "1.00 kJ" for 999.6 J, "0 W". Beyond the prefixes the outermost one stays ("0.00200 pW",
// "5000 MW"); degrees Celsius take none ("-0.500 °C"). Not a number is "—", an infinity "∞ W" or
// "-∞ W". AssertionError when significant is below 1.
std::string si_format(double value, std::string_view unit, int significant = 3);

// A tick of an axis whose ticks are step apart: as many digits as tell it from its neighbours,
// without trailing zeros ("1.5 mW", "10 µW", "3.3005 V"); within half a step of 0 it is "0 W".
// AssertionError unless step is a finite number above 0.
std::string si_tick_format(double value, std::string_view unit, double step);

}  // namespace vyri2c
