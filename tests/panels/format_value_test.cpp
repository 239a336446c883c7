#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "vyr_panels/format_value.hpp"
#include "vyri2c/core/errors.hpp"

using vyr_panels::format_value;
using vyri2c::Value;

namespace {

struct Case {
    Value value;
    std::string format_spec;
    std::optional<std::string> expected;  // nothing: the value cannot take the format
};

const std::optional<std::string> REFUSED;
constexpr double INF = std::numeric_limits<double>::infinity();

}  // namespace

// Expected texts are Python's format(value, spec) for the same typed value.
TEST(FormatValue, FollowsTheFormatAsTheValueIsTyped) {
    const std::vector<Case> cases = {
        // The panel's number formats.
        {2.513, ".3f", "2.513"},
        {2.55, ".3f", "2.550"},
        {0.1234, ".3f", "0.123"},
        {0.113, ".3f", "0.113"},
        {-24.934864, ".1f", "-24.9"},
        {298.15, ".2f", "298.15"},
        {10000, ".0f", "10000"},
        {2, ".1f", "2.0"},
        {35, "d", "35"},
        {15, "g", "15"},
        {1.8, "g", "1.8"},
        {1e-9, ".2e", "1.00e-09"},
        {12.5, ".2e", "1.25e+01"},
        // Exact ties round to even.
        {2.5, ".0f", "2"},
        {0.125, ".2f", "0.12"},
        // An empty format is the text form.
        {2.0, "", "2.0"},
        {7, "", "7"},
        {true, "", "True"},
        {1e16, "", "1e+16"},
        {Value(), "", "None"},
        {Value(vyri2c::List{Value(1), Value("a")}), "", "[1, 'a']"},
        // A truth value is the integer 1 otherwise.
        {true, ".1f", "1.0"},
        {true, "d", "1"},
        {false, ">3", "  0"},
        // No type: a float keeps a digit after the point; a precision counts significant digits.
        {2.0, ">6", "   2.0"},
        {12.0, ".3", "12.0"},
        {1234.5, ".2", "1.2e+03"},
        {100.0, ".3", "1e+02"},
        {1e-5, "g", "1e-05"},
        {123456789.0, "g", "1.23457e+08"},
        {1.0, "#g", "1.00000"},
        {0.5, "%", "50.000000%"},
        {-INF, "+", "-inf"},
        {INF, "G", "INF"},
        // Fill, alignment, sign, zero padding, grouping and prefixes.
        {1234, ">6", "  1234"},
        {42, "=+6", "+   42"},
        {-1.5, "08.2f", "-0001.50"},
        {-0.0, "z.1f", "0.0"},
        {-0.0001, ".1f", "-0.0"},
        {1234, "010,", "00,001,234"},
        {1234567.5, ",.1f", "1,234,567.5"},
        {255, "#x", "0xff"},
        {74565, "#_x", "0x1_2345"},
        {-1234, "#X", "-0X4D2"},
        {65, "c", "A"},
        {Value(std::numeric_limits<std::int64_t>::min()), "d", "-9223372036854775808"},
        // Texts are padded, aligned and cut, counted in characters.
        {"OFF", ">5", "  OFF"},
        {"OFF", "^7", "  OFF  "},
        {"OFF", "*<5", "OFF**"},
        {"OFF", ".2", "OF"},
        {"\xC3\xA9", "*^5", "**\xC3\xA9**"},
        // What the value cannot take.
        {1234, ".2", REFUSED},
        {5, ".2d", REFUSED},
        {2.5, "d", REFUSED},
        {2.5, "x", REFUSED},
        {"ZMPP", "d", REFUSED},
        {"OFF", ".1f", REFUSED},
        {"OFF", "+", REFUSED},
        {"OFF", "=5", REFUSED},
        {"OFF", ",", REFUSED},
        {Value(vyri2c::List{Value(1)}), ">5", REFUSED},
        {Value(), ">5", REFUSED},
        {5, "z", REFUSED},
        {65, "+c", REFUSED},
        {-1, "c", REFUSED},
        {255, ",x", REFUSED},
        // Malformed formats.
        {2.5, ".3q", REFUSED},
        {2.5, "{", REFUSED},
        {2.5, ".", REFUSED},
        {2.5, ".f", REFUSED},
        {2.5, ",_", REFUSED},
        {2.5, "00>5", REFUSED},
        {2.5, "99999999999", REFUSED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.repr() + " with '" + c.format_spec + "'");
        if (c.expected) {
            EXPECT_EQ(format_value(c.value, c.format_spec), *c.expected);
        } else {
            EXPECT_THROW(format_value(c.value, c.format_spec), vyri2c::FormatError);
        }
    }
}
