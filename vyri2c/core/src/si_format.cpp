// SI prefixes by decimal digits rather than by scaling, so that rounding never leaves a prefix
// range half-way (999.96 mW is 1.00 W, not 1000 mW).
#include "vyri2c/core/si_format.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <fmt/format.h>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

constexpr int LOWEST_EXPONENT = -12;
constexpr std::array<std::string_view, 7> PREFIXES = {"p", "n", "µ", "m", "", "k", "M"};
constexpr int HIGHEST_EXPONENT = LOWEST_EXPONENT + 3 * (static_cast<int>(PREFIXES.size()) - 1);
constexpr std::string_view CELSIUS = "°C";
// Digits enough to find a number's decade through the noise of its last bits (0.1 + 0.2).
constexpr int DECADE_DIGITS = 15;

// A magnitude rounded to `significant` digits, without the point, and the decade of the first.
struct Digits {
    std::string digits;
    int decade = 0;
};

Digits rounded(double magnitude, int significant) {
    // {fmt} rounds the exact binary value and carries into the exponent (999.6 to "1.00e+03").
    const std::string text = fmt::format("{:.{}e}", magnitude, significant - 1);
    const std::size_t e = text.find('e');
    Digits result;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') result.digits += text[i];
    result.decade = std::stoi(text.substr(e + 1));
    return result;
}

int floor_to_thousands(int decade) { return decade >= 0 ? decade / 3 * 3 : -((2 - decade) / 3 * 3); }

std::string formatted(double value, std::string_view unit, int significant, bool trimmed) {
    if (std::isnan(value)) return "—";
    const std::string sign = value < 0 ? "-" : "";
    if (std::isinf(value)) return fmt::format("{}∞ {}", sign, unit);
    if (value == 0) return fmt::format("0 {}", unit);
    const Digits rounded_value = rounded(std::abs(value), significant);
    const std::string& digits = rounded_value.digits;
    const int exponent =
        unit == CELSIUS ? 0 : std::clamp(floor_to_thousands(rounded_value.decade), LOWEST_EXPONENT, HIGHEST_EXPONENT);
    // Digits before the point: one to three within the prefixes, more or none beyond them.
    const int whole = rounded_value.decade - exponent + 1;
    std::string number;
    if (whole <= 0)
        number = "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
    else if (static_cast<std::size_t>(whole) >= digits.size())
        number = digits + std::string(static_cast<std::size_t>(whole) - digits.size(), '0');
    else
        number = digits.substr(0, static_cast<std::size_t>(whole)) + '.' + digits.substr(static_cast<std::size_t>(whole));
    if (trimmed && number.find('.') != std::string::npos) {
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') number.pop_back();
    }
    const std::string_view prefix = PREFIXES[static_cast<std::size_t>((exponent - LOWEST_EXPONENT) / 3)];
    return fmt::format("{}{} {}{}", sign, number, prefix, unit);
}

}  // namespace

std::string si_format(double value, std::string_view unit, int significant) {
    require(significant >= 1, "si_format: at least one significant digit");
    return formatted(value, unit, significant, false);
}

std::string si_tick_format(double value, std::string_view unit, double step) {
    require(std::isfinite(step) && step > 0, "si_tick_format: a step above 0");
    // A tick computed as k times the step may miss 0 by a few bits.
    if (std::abs(value) < step / 2) return formatted(0.0, unit, 1, true);
    if (!std::isfinite(value)) return formatted(value, unit, 1, true);
    const int value_decade = rounded(std::abs(value), DECADE_DIGITS).decade;
    const int step_decade = rounded(step, DECADE_DIGITS).decade;
    return formatted(value, unit, std::max(1, value_decade - step_decade + 1), true);
}

}  // namespace vyri2c
