/*
 * Turns text into doubles and 64-bit integers without consulting the locale. parse_float_text
 * checks the form and builds a plain numeral without underscores, which decimal_to_double hands to
 * std::from_chars; magnitude is needed only when that reports a value out of range. digits_to_int
 * stands apart and does its own overflow check. Malformed text gives nullopt, not an exception.
 */
#include "vyri2c/core/number_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "vyri2c/core/ascii_text.hpp"

namespace vyri2c {

namespace {

// Digits with single underscores between them, starting at pos; appends the digits to out.
std::size_t digit_part(std::string_view s, std::size_t pos, std::string& out) {
    // The count keeps an underscore from leading: "_1" consumes nothing, and "1__0" stops after
    // the 1. The callers then reject the text because characters are left over.
    std::size_t count = 0;
    while (pos < s.size()) {
        if (is_ascii_digit(s[pos])) {
            out += s[pos++];
            ++count;
        } else if (s[pos] == '_' && count > 0 && pos + 1 < s.size() && is_ascii_digit(s[pos + 1])) {
            ++pos;
        } else {
            break;
        }
    }
    return pos;
}

// Decimal exponent of the leading significant digit of an unsigned numeral, which tells an
// overflow from an underflow.
long long magnitude(std::string_view numeral) {
    std::size_t e = numeral.find_first_of("eE");
    std::string_view mantissa = numeral.substr(0, e);
    std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return 0;
    // Without a point, the mantissa's end serves as its place. "123.4" gives lead 2, and "0.001"
    // gives -(4 - 1) = -3.
    std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    long long lead = first < point ? static_cast<long long>(point - first) - 1
                                   : -static_cast<long long>(first - point);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        bool negative = i < numeral.size() && numeral[i] == '-';
        if (i < numeral.size() && (numeral[i] == '+' || numeral[i] == '-')) ++i;
        // Digits past the cap are dropped, so an absurdly long exponent cannot overflow the long
        // long, while its sign and huge size still decide the result.
        for (; i < numeral.size(); ++i)
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (numeral[i] - '0');
        if (negative) exponent = -exponent;
    }
    return lead + exponent;
}

}  // namespace

double decimal_to_double(std::string_view numeral) {
    bool negative = !numeral.empty() && numeral[0] == '-';
    std::string_view body = numeral;
    // std::from_chars refuses a leading plus. The sign is put back at the end, so "-0" gives -0.0.
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
    double value = 0.0;
    auto res = std::from_chars(body.data(), body.data() + body.size(), value);
    // from_chars leaves value untouched here and does not tell which end was passed: "1e400" has
    // magnitude 400 and becomes infinity, "1e-400" has -400 and becomes 0.
    if (res.ec == std::errc::result_out_of_range)
        value = magnitude(body) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

std::optional<double> parse_float_text(std::string_view text) {
    text = trim_ascii_space(text);
    std::string numeral;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) numeral += text[pos++];
    bool negative = numeral == "-";
    std::string word = ascii_lower(text.substr(pos));
    if (word == "inf" || word == "infinity")
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    if (word == "nan") return std::numeric_limits<double>::quiet_NaN();

    // Measured after the sign, so that a lone "+" does not count as having digits.
    std::size_t start = numeral.size();
    pos = digit_part(text, pos, numeral);
    bool integer_digits = numeral.size() > start;
    bool fraction_digits = false;
    if (pos < text.size() && text[pos] == '.') {
        numeral += '.';
        std::size_t before = numeral.size();
        pos = digit_part(text, pos + 1, numeral);
        fraction_digits = numeral.size() > before;
    }
    // One side of the point is enough: "5." and ".5" pass, "." does not.
    if (!integer_digits && !fraction_digits) return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        numeral += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) numeral += text[pos++];
        std::size_t before = numeral.size();
        pos = digit_part(text, pos, numeral);
        if (numeral.size() == before) return std::nullopt;
    }
    // Leftover characters, such as a unit or a misplaced underscore, spoil the whole text.
    if (pos != text.size()) return std::nullopt;
    return decimal_to_double(numeral);
}

std::optional<std::int64_t> digits_to_int(std::string_view digits, int base, bool negative) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    // The negative side reaches one further, to 2^63.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (char c : digits) {
        int d;
        if (is_ascii_digit(c)) d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        if (d >= base) return std::nullopt;
        // Tested before multiplying, so value never wraps. In base 10 with the positive limit,
        // 922337203685477580 may take a 7 but not an 8, since (limit - 8) / 10 is one less.
        if (value > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base))
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    // 2^63 does not fit in int64_t, so the lowest value is returned directly instead of by
    // negation.
    if (negative) return value == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                            : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(value);
}

}  // namespace vyri2c
