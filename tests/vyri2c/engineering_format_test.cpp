#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vyri2c/core/engineering_format.hpp"
#include "vyri2c/core/errors.hpp"

namespace {

using vyri2c::engineering_format;

struct Case {
    double number;
    int decimals;
    std::string expected_repr;  // repr() keeps the kind: 0 is the whole number, texts are quoted
};

class EngineeringFormat : public ::testing::TestWithParam<Case> {};

TEST_P(EngineeringFormat, GivesTheTableText) {
    const auto& c = GetParam();
    EXPECT_EQ(engineering_format(c.number, c.decimals).repr(), c.expected_repr)
        << c.number << " with " << c.decimals << " decimals";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineeringFormat,
    ::testing::Values(
        Case{0.0, 3, "0"}, Case{-5.0, 2, "0"}, Case{9.99e-19, 1, "0"},
        Case{-std::numeric_limits<double>::infinity(), 2, "0"},
        Case{1e-18, 2, "'1.00E-18'"}, Case{2e-12, 1, "'2.0E-12'"}, Case{3.5e-9, 1, "'3.5E-9 '"},
        Case{4.2e-6, 2, "'4.20E-6 '"}, Case{0.05, 2, "'50.00E-3 '"}, Case{1.0, 0, "'1E+0 '"},
        Case{999.0, 1, "'999.0E+0 '"}, Case{1000.0, 2, "'1.00E+3 '"},
        Case{2.5e6, 3, "'2.500E+6 '"}, Case{7e9, 1, "'7.0E+9 '"}, Case{1e12, 2, "'1.00E+12'"},
        Case{9.99e14, 1, "'999.0E+12'"},
        // Just below a boundary: rounds up to 1000 but keeps its range and suffix.
        Case{0.9999999, 2, "'1000.00E-3 '"}, Case{999999.9, 0, "'1000E+3 '"},
        // Ties are broken to even on the exactly stored product (1.125 and 2.5 are exact).
        Case{1.125, 2, "'1.12E+0 '"}, Case{1.375, 2, "'1.38E+0 '"}, Case{2.5, 0, "'2E+0 '"},
        Case{3.5, 0, "'4E+0 '"},
        // 1.005 is stored slightly below 1.005, so it rounds down.
        Case{1.005, 2, "'1.00E+0 '"}));

TEST(EngineeringFormatErrors, OutOfRangeAndNotANumberAreValueErrors) {
    for (double number : {1e15, 5e20, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(engineering_format(number, 2), vyri2c::ValueError) << number;
    }
    EXPECT_THROW(engineering_format(1.0, -1), vyri2c::ValueError);
}

}  // namespace
