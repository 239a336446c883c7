// Numbers read and printed the same whatever locale the C library is in.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "scoped_locale.hpp"
#include "vyri2c/core/number_text.hpp"
#include "vyri2c/core/numeric_locale.hpp"
#include "vyri2c/registry/operations.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using vyri2c::Value;

// Setting every category to C would pass the number checks, so the last line also looks at the
// category for messages, which must keep the German locale.
TEST(NumericLocale, ResetsOnlyTheNumberFormatToC) {
    fixtures::ScopedLocale german(fixtures::COMMA_DECIMAL_LOCALE);
    SKIP_UNLESS_ACTIVE(german);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    vyri2c::use_c_numeric_locale();
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(std::strtod("1.8", nullptr), 1.8);
    EXPECT_EQ(std::string(std::setlocale(LC_MESSAGES, nullptr)), fixtures::COMMA_DECIMAL_LOCALE);
}

TEST(NumericLocale, NumberTextsAndDecodersIgnoreACommaDecimalLocale) {
    fixtures::ScopedLocale german(fixtures::COMMA_DECIMAL_LOCALE);
    SKIP_UNLESS_ACTIVE(german);
    // strtod stops at the dot and returns 1, which proves that the locale is in force; otherwise
    // the checks below would show nothing.
    ASSERT_EQ(std::strtod("1.8", nullptr), 1.0) << "the locale reads a comma";
    EXPECT_EQ(vyri2c::parse_float_text("1.8"), 1.8);
    EXPECT_EQ(vyri2c::parse_yaml_node("[2.5, 1.0e-05]").repr(), "[2.5, 1e-05]");
    EXPECT_EQ(vyri2c::invoke("STO_to_voltage", {128}).repr(), "2.4");
    // Covers arguments on their way into an encoder: 1.8 must arrive whole and not as 1.
    EXPECT_EQ(vyri2c::invoke("BUCKCFG_setter", {1.8, 8}).repr(), "85");
    EXPECT_EQ(vyri2c::invoke("TEMPCOLDCH_to_temperature", {80}).repr(), "25.0");
}

TEST(NumericLocale, WordsInAnyCaseReadTheSameUnderATurkishLocale) {
    // There tolower('I') is 'I' (the lower case of I is the dotless i).
    fixtures::ScopedLocale turkish("tr_TR.UTF-8");
    SKIP_UNLESS_ACTIVE(turkish);
    EXPECT_EQ(vyri2c::parse_float_text("INF"), vyri2c::parse_float_text("inf"));
    EXPECT_EQ(vyri2c::parse_yaml_node(".INF").repr(), "inf");
}
