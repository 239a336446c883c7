/*
 * Checks the conversions between a parameter's numbers and the texts its combo box shows. A
 * parameter is a small YAML mapping whose nb_format, when present, shapes the numbers; texts that
 * are not numbers pass through. The reverse direction reads a text as a typed number or finds the
 * closest choice.
 */
#include <gtest/gtest.h>

#include <string>

#include "vyr_panels/nb_format.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyr_panels;
using vyri2c::Value;

TEST(DisplayedChoices, FormatsWhatFitsAndShowsTheRestAsIs) {
    Value param = vyri2c::parse_yaml("{type: DD, values: [0.5, 2, 'OFF'], nb_format: '.1f'}");
    // The integer 2 gains a decimal from '.1f', while OFF cannot take the format and stays.
    EXPECT_EQ(displayed_choices(param), (std::vector<std::string>{"0.5", "2.0", "OFF"}));
    Value words = vyri2c::parse_yaml("{type: DD, values: [Enable, Disable]}");
    EXPECT_EQ(displayed_choices(words), (std::vector<std::string>{"Enable", "Disable"}));
}

TEST(ChoiceText, ReformatsNumbersOnlyWithANumberFormat) {
    Value volts = vyri2c::parse_yaml("{values: [2.55], nb_format: '.3f'}");
    EXPECT_EQ(choice_text("2.55", volts), "2.550");
    EXPECT_EQ(choice_text("2.5500", volts), "2.550");
    EXPECT_EQ(choice_text("OFF", volts), "OFF");
    Value counts = vyri2c::parse_yaml("{values: [35], nb_format: 'd'}");
    EXPECT_EQ(choice_text("35", counts), "35");
    // 35.0 reads as a float, which 'd' refuses, so the text is kept.
    EXPECT_EQ(choice_text("35.0", counts), "35.0");
    Value plain = vyri2c::parse_yaml("{values: ['0.6']}");
    EXPECT_EQ(choice_text("0.60", plain), "0.60");
}

TEST(NearestChoice, TakesTheClosestAndTheFirstOnATie) {
    // 2 and 3 are both 0.5 away, so the earlier index wins.
    EXPECT_EQ(nearest_choice(2.5, {"1", "2", "3"}), 1u);
    EXPECT_EQ(nearest_choice(-24.935, {"-25.4", "-24.9", "-24.5"}), 1u);
    EXPECT_EQ(nearest_choice(100.0, {"1", "2"}), 1u);
    // One choice that is not a number is enough to throw, even though the first matches exactly.
    EXPECT_THROW(nearest_choice(1.0, {"1", "OFF"}), vyri2c::FormatError);
    EXPECT_THROW(nearest_choice(1.0, {}), vyri2c::FormatError);
}

TEST(NumberFromText, ReadsIntegersAsIntegers) {
    EXPECT_EQ(number_from_text("35")->repr(), "35");
    EXPECT_EQ(number_from_text(" -7 ")->repr(), "-7");
    EXPECT_EQ(number_from_text("2.55")->repr(), "2.55");
    // An exponent makes the number a float, hence 1000.0 and not 1000.
    EXPECT_EQ(number_from_text("1e3")->repr(), "1000.0");
    EXPECT_FALSE(number_from_text("OFF"));
    EXPECT_FALSE(number_from_text(""));
}

TEST(NumberOf, KeepsTheTypeOfNumbersAndReadsNumericTexts) {
    EXPECT_EQ(number_of(Value(3380)).repr(), "3380");
    EXPECT_EQ(number_of(Value(298.15)).repr(), "298.15");
    EXPECT_EQ(number_of(Value("10000")).repr(), "10000");
    EXPECT_EQ(number_of(Value("1e-09")).repr(), "1e-09");
    EXPECT_THROW(number_of(Value("abc")), vyri2c::ValueError);
}
