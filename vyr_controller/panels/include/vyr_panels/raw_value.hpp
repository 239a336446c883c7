// A register byte as users type it in the raw tabs and `vyrctl set`: 0x1F, 0b101 or 200.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace vyr_panels {

struct RawByte {
    int value;
};
// The text reads as no number in its form ("0X1F", "0x", "12a").
struct RawNotANumber {};
// A number outside 0 to 255.
struct RawOutOfRange {};

using RawValue = std::variant<RawByte, RawNotANumber, RawOutOfRange>;

// "0x" as its first two characters: hexadecimal; "0b": binary; otherwise decimal. Blanks may
// surround the number and a sign may lead it; a negative number is out of range.
RawValue parse_raw_value(std::string_view text);

// The refusals' texts, for the register at that address.
std::string wrong_raw_value(std::string_view text, int address);
std::string raw_value_out_of_range();

}  // namespace vyr_panels
