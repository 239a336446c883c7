/*
 * Checks how text typed for a raw register value becomes a byte or one of two refusals, and how
 * these refusals are worded. The parser's result is a variant, which a helper turns into one short
 * word so that the cases fit in a table.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "vyr_panels/raw_value.hpp"

using namespace vyr_panels;

namespace {

// "5", "wrong" or "range", so that a case reads as one line.
std::string outcome(std::string_view text) {
    const auto parsed = parse_raw_value(text);
    if (const auto* byte = std::get_if<RawByte>(&parsed)) return std::to_string(byte->value);
    // Whatever is neither a byte nor "not a number" counts as out of range.
    return std::holds_alternative<RawNotANumber>(parsed) ? "wrong" : "range";
}

}  // namespace

TEST(RawValue, ThePrefixChoosesTheBaseAndTheByteRangeHolds) {
    // Blanks are dropped around the digits, even after the prefix, but a blank before it hides it:
    // "0x 1F " is 31, " 0x1F" is wrong. A number too long for an integer is still a number, hence
    // "range".
    const std::pair<std::string, std::string> cases[] = {
        {"0b101", "5"},        {"0x1F", "31"},      {" 200 ", "200"},  {"0xff", "255"},
        {"0x 1F ", "31"},      {"+7", "7"},         {"-0", "0"},       {"0", "0"},
        {"256", "range"},      {"-1", "range"},     {"0x100", "range"}, {"99999999999999999999999", "range"},
        // The prefixes count in lower case and only as the first two characters.
        {"0X1F", "wrong"},     {"0x", "wrong"},     {" 0x1F", "wrong"}, {"0B101", "wrong"},
        {"0b102", "wrong"},    {"12a", "wrong"},    {"1 2", "wrong"},  {"+-3", "wrong"},
        {"1.5", "wrong"},      {"", "wrong"},       {"   ", "wrong"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(outcome(text), expected) << '"' << text << '"';
}

TEST(RawValue, RefusalsReadAsTheUserSeesThem) {
    EXPECT_EQ(wrong_raw_value("0X1F", 0x17), "Wrong value: 0X1F (register 0x17)");
    EXPECT_EQ(raw_value_out_of_range(), "Value out of range: must be in range 0x00 - 0xFF (0 to 255)");
}
