// Numbers written as text, read with the rules of the configuration's readers and writers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vyri2c {

// The value of a text in the common float() form: optional surrounding ASCII whitespace and sign,
// digits with single underscores between them, an optional point and exponent, or inf, infinity
// and nan in any case. Nothing when the text is not in that form.
std::optional<double> parse_float_text(std::string_view text);

// The nearest double to a decimal numeral [sign] digits [. digits] [(e|E) [sign] digits] without
// underscores; overflow gives an infinity and underflow zero, as float() does.
double decimal_to_double(std::string_view numeral);

// The integer of a non-empty run of digits of the base (2, 8, 10 or 16), negated when asked;
// nothing when a character is not a digit of the base or the value leaves the 64-bit range.
std::optional<std::int64_t> digits_to_int(std::string_view digits, int base, bool negative);

}  // namespace vyri2c
