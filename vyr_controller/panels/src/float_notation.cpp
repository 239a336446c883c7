/*
 * Writes a double's magnitude in scientific, fixed or general notation, with std::to_chars doing
 * the rounding. Scientific and fixed notation take its text nearly as it comes. General notation
 * first reduces the number to its digits and the place of its point, then chooses between plain
 * and exponent form and writes the characters one by one. Callers handle the sign, infinity and
 * NaN beforehand.
 */
#include "float_notation.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>

namespace vyr_panels {

namespace {

// The largest double has 309 digits before the point.
constexpr std::size_t WHOLE_DIGITS_ROOM = 330;

std::to_chars_result written(char* first, char* last, double magnitude, std::chars_format format,
                            std::optional<int> precision) {
    // Without a precision, to_chars gives the shortest digits that read back as the same double.
    return precision ? std::to_chars(first, last, magnitude, format, *precision)
                     : std::to_chars(first, last, magnitude, format);
}

std::string to_text(double magnitude, std::chars_format format, std::optional<int> precision) {
    // Panel numbers fit on the stack; a room the size of any double is only allocated for long ones.
    char room[64];
    if (const auto result = written(room, room + sizeof room, magnitude, format, precision); result.ec == std::errc())
        return std::string(room, result.ptr);
    std::string text(WHOLE_DIGITS_ROOM + static_cast<std::size_t>(precision.value_or(0)), '\0');
    const auto result = written(text.data(), text.data() + text.size(), magnitude, format, precision);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

// The number as 0.<digits> x 10^point, without trailing zeros in the digits (but at least one).
struct Digits {
    std::string digits;
    int point;
};

Digits decimal_digits(double magnitude, std::optional<int> significant) {
    // Scientific precision counts only the digits after the point, hence one less than the
    // significant digits.
    const std::string text = to_text(magnitude, std::chars_format::scientific,
                                     significant ? std::optional<int>(*significant - 1) : std::nullopt);
    const std::size_t e = text.find('e');
    // Scientific text has one digit before its point, 0.<digits> has none, hence the + 1: 4.406
    // reads "4.406e+00" and becomes digits "4406" with point 1.
    Digits d{{}, std::atoi(text.c_str() + e + 1) + 1};
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits += text[i];
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

std::string exponent_text(int exponent) {
    std::string text = exponent < 0 ? "e-" : "e+";
    const int size = std::abs(exponent);
    if (size < 10) text += '0';
    return text + std::to_string(size);
}

}  // namespace

std::string scientific_notation(double magnitude, std::size_t precision, bool alternate) {
    std::string text = to_text(magnitude, std::chars_format::scientific, static_cast<int>(precision));
    // The alternate form keeps the point even with no decimals: "3e+00" becomes "3.e+00".
    if (alternate && precision == 0) text.insert(text.find('e'), ".");
    return text;
}

std::string fixed_notation(double magnitude, std::size_t precision, bool alternate) {
    std::string text = to_text(magnitude, std::chars_format::fixed, static_cast<int>(precision));
    if (alternate && precision == 0) text += '.';
    return text;
}

std::string general_notation(double magnitude, std::optional<std::size_t> precision, bool alternate,
                             bool dot_zero) {
    // A precision of 0 counts as 1, as at least one digit must be shown.
    const int significant = precision ? std::max(1, static_cast<int>(*precision)) : 0;
    // Rounding comes before the choice of form, because it can move the point: 99.9 to two digits
    // is 1.0e+02, so point is 3 and 'g' takes the exponent form, "1e+02".
    auto [digits, point] =
        decimal_digits(magnitude, precision ? std::optional<int>(significant) : std::nullopt);
    int end = static_cast<int>(digits.size());
    bool exponent_form = point <= -4 || point > 16;
    if (precision) {
        exponent_form = point <= -4 || point > (dot_zero ? significant - 1 : significant);
        if (alternate) end = significant;
    }
    int exponent = 0;
    if (exponent_form) {
        exponent = point - 1;
        point = 1;
    }
    // Leading zeros up to one before the point, trailing zeros up to the point (or one past it).
    const int start = point <= 0 ? point - 1 : 0;
    // Example: 200.0 has digits "2" and point 3. With dot_zero end becomes 4, which gives "200.0";
    // without it end is 3, which gives "200". For 0.05, point is -1 and start -2, so the loop
    // writes "0.0" before the 5.
    end = std::max(end, !exponent_form && dot_zero ? point + 1 : point);
    std::string text;
    for (int i = start; i < end; ++i) {
        if (i == point) text += '.';
        text += i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
    }
    if (point == end && alternate) text += '.';
    if (exponent_form) text += exponent_text(exponent);
    return text;
}

}  // namespace vyr_panels
