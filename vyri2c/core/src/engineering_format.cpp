#include "vyri2c/core/engineering_format.hpp"

#include <fmt/format.h>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

struct Range {
    double upper;  // excluded; the lower bound is the previous range's upper
    double factor;
    const char* suffix;
};

// Larger ranges multiply by a fraction rather than divide, so results match the table exactly.
constexpr Range RANGES[] = {
    {1e-15, 1e18, "E-18"}, {1e-12, 1e15, "E-15"}, {1e-9, 1e12, "E-12"}, {1e-6, 1e9, "E-9 "},
    {0.001, 1e6, "E-6 "},  {1.0, 1000.0, "E-3 "}, {1000.0, 1.0, "E+0 "}, {1e6, 0.001, "E+3 "},
    {1e9, 1e-6, "E+6 "},   {1e12, 1e-9, "E+9 "},  {1e15, 1e-12, "E+12"},
};

}  // namespace

Value engineering_format(double number, int decimals) {
    if (decimals < 0) throw ValueError("engineering_format: negative number of decimals");
    if (number < 1e-18) return Value(0);
    for (const auto& range : RANGES) {
        if (number < range.upper) {
            // {fmt} rounds the exact binary value, ties to even, and never carries into the suffix.
            return Value(fmt::format("{:.{}f}", number * range.factor, decimals) + range.suffix);
        }
    }
    throw ValueError(fmt::format("engineering_format: {} is out of range", number));
}

}  // namespace vyri2c
