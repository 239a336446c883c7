/*
 * Pins down the text forms, equality and kind checks of Value, and the wording describe gives to
 * errors. Expected texts are written out literally, because repr serves other tests as a compact
 * way to compare whole documents. Kinds stay strict in the accessors, while equality lets an
 * integer match a float of the same value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/value.hpp"

using namespace vyri2c;

TEST(ValueText, FloatsAreShortestRoundTripWithAFractionalPart) {
    // Both switches to exponent form are bracketed: 0.0001 and 1e15 are written out in full, 1e-05
    // and 1e16 are not. A whole number keeps \".0\" so that it cannot be taken for an integer.
    const std::pair<double, const char*> cases[] = {
        {2.0, "2.0"},       {0.113, "0.113"},   {1e-05, "1e-05"},
        {0.0001, "0.0001"}, {1e16, "1e+16"},    {1e15, "1000000000000000.0"},
        {-2.5, "-2.5"},     {0.1 + 0.2, "0.30000000000000004"},
        {1.5e-07, "1.5e-07"}, {123456789.125, "123456789.125"}, {0.0, "0.0"},
        {std::numeric_limits<double>::infinity(), "inf"}, {2.5e300, "2.5e+300"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(Value(value).repr(), text) << text;
    EXPECT_EQ(Value(std::nan("")).repr(), "nan");
}

TEST(ValueText, ListsQuoteTextsAndSpellTruthValues) {
    Value list = Value::list(0.113, "MPPT", true, 8, Value(), List{});
    EXPECT_EQ(list.repr(), "[0.113, 'MPPT', True, 8, None, []]");
    // A text holding a single quote is wrapped in double quotes instead; str, unlike repr, adds no
    // quotes.
    EXPECT_EQ(Value("it's").repr(), "\"it's\"");
    EXPECT_EQ(Value("OFF").str(), "OFF");
    EXPECT_EQ(Value(false).str(), "False");
    EXPECT_EQ(Value::map({{"a", 1}}).repr(), "{'a': 1}");
}

TEST(ValueKinds, BracesHoldTheValueItselfListsAreBuiltByName) {
    // Braces could select a list constructor and yield [2.5]; they must give the plain value, and
    // only Value::list builds a list.
    EXPECT_EQ(Value{2.5}.repr(), "2.5");
    EXPECT_EQ(Value{"OFF"}.repr(), "'OFF'");
    EXPECT_EQ(Value::list(2.5).repr(), "[2.5]");
    EXPECT_EQ(Value::list().repr(), "[]");
    EXPECT_EQ(Value::list(Value::list(1)).repr(), "[[1]]");
}

TEST(ValueEquality, NumbersCompareByValueTextsExactly) {
    EXPECT_EQ(Value(15), Value(15.0));
    EXPECT_NE(Value(15), Value(15.5));
    EXPECT_NE(Value("OFF"), Value("off"));
    EXPECT_NE(Value("3"), Value(3));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. Converting it to double would
    // round it to 2^53 and make the two sides wrongly equal.
    EXPECT_NE(Value(9007199254740993LL), Value(9007199254740992.0));
    EXPECT_EQ(Value::list(1, "a"), Value::list(1.0, "a"));
}

TEST(ValueKinds, AccessorsRejectOtherKinds) {
    EXPECT_THROW((void)Value(3).as_float(), AssertionError);
    EXPECT_THROW((void)Value(3.0).as_int(), AssertionError);
    // A truth value is a kind of its own and does not pass as the integer 1.
    EXPECT_THROW((void)Value(true).as_int(), AssertionError);
    EXPECT_THROW((void)Value("x").as_number(), AssertionError);
    EXPECT_DOUBLE_EQ(Value(3).as_number(), 3.0);
    EXPECT_FALSE(Value(true).is_int());
}

TEST(ValueMap, FindsTextKeys) {
    const Value map = Value::map({{"A", 1}, {"B", "x"}});
    // The pointer is null for an absent key, so it is asserted before the next line dereferences
    // it.
    ASSERT_NE(map.find("B"), nullptr);
    EXPECT_EQ(*map.find("B"), Value("x"));
    EXPECT_EQ(map.find("C"), nullptr);
}

TEST(Errors, DescribeSpeaksWithoutClassNamesAndNeverEmpty) {
    // Errors built without a message must still yield a sentence for the user, one per error type
    // in the last four rows.
    const struct {
        std::string described;
        std::string expected;
    } cases[] = {
        {describe(KeyError("VCHRDYBUCK")), "missing key VCHRDYBUCK"},
        {describe(AssertionError("9.9 is not accepted")), "9.9 is not accepted"},
        {describe(FileError("cannot open a.yaml")), "cannot open a.yaml"},
        {describe(AssertionError()), "a value is outside what the chip's conversions accept"},
        {describe(ZeroDivisionError()), "a conversion would divide by zero; check the settings it uses"},
        {describe(YamlError()), "the file is not valid YAML"},
        {describe(SerialError()), "the serial port failed"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.described, c.expected);
}
