/*
 * Formats a value with a mini-language text like that of Python's format(). The text is parsed
 * once into a Request, which then goes to the formatter for the value's kind; integers with a
 * float type pass on to the float formatter. Numbers are cut into sign, prefix, whole digits and
 * rest, so that one layout routine can group digits and pad between the parts. What a kind does
 * not take is refused with a FormatError that names value and format.
 */
#include "vyr_panels/format_value.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "float_notation.hpp"
#include "format_fields.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_panels {

using vyri2c::Value;

namespace {

// Holds a reference and a view, so it must not outlive the arguments of format_value.
struct Request {
    const Value& value;
    std::string_view text;
    FormatSpec spec;

    [[noreturn]] void refuse(const std::string& why) const {
        throw vyri2c::FormatError("cannot format " + value.repr() + " with '" + std::string(text) +
                                  "': " + why);
    }
};

// A number cut where padding and grouping go: sign, prefix ("0x"), the whole digits, the rest
// (point, fraction, exponent, '%').
struct NumberText {
    std::string sign;
    std::string prefix;
    std::string whole;
    std::string rest;
};

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    // Counts the bytes that do not continue a UTF-8 character, so "°C" has three bytes but two
    // characters. Widths are thereby measured in characters.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

std::string repeated(const std::string& fill, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += fill;
    return text;
}

std::string aligned(const std::string& text, const std::string& fill, char align, std::size_t width) {
    const std::size_t length = characters(text);
    if (width <= length) return text;
    const std::size_t pad = width - length;
    if (align == '<') return text + repeated(fill, pad);
    // An odd count puts the extra fill on the right: a pad of 3 is split into 1 and 2.
    if (align == '^') return repeated(fill, pad / 2) + text + repeated(fill, pad - pad / 2);
    return repeated(fill, pad) + text;
}

// With `min_width`, zeros are added in front, grouped too, but never a leading separator.
std::string grouped(std::string_view digits, char separator, std::size_t size, std::size_t min_width) {
    std::string reversed;
    std::size_t in_group = 0;
    std::size_t left = digits.size();
    while (left > 0 || reversed.size() < min_width) {
        // The separator is written only when another digit is sure to follow, which keeps it from
        // leading. The result can thus be one wider than asked: 1234 with a minimum of 8 gives
        // "0,001,234", as a separator in eighth place needs a digit before it.
        if (in_group == size) {
            reversed += separator;
            in_group = 0;
        }
        reversed += left > 0 ? digits[--left] : '0';
        ++in_group;
    }
    return {reversed.rbegin(), reversed.rend()};
}

std::string laid_out(NumberText n, const FormatSpec& f) {
    const std::string fill = !f.fill.empty() ? f.fill : f.zero_padding ? "0" : " ";
    // A '0' before the width pads between sign and digits unless an alignment is given; other
    // numbers go to the right.
    const char align = f.align != '\0' ? f.align : f.zero_padding ? '=' : '>';
    const std::size_t around = characters(n.sign) + characters(n.prefix) + characters(n.rest);
    if (f.grouping != '\0' && !n.whole.empty()) {
        // Zero padding goes inside the grouping: 00,001,234.
        const bool zeros_grouped = fill == "0" && align == '=' && f.width > around;
        n.whole = grouped(n.whole, f.grouping, f.group_size, zeros_grouped ? f.width - around : 0);
    }
    // For the other alignments the number is padded as one piece. With '=' the fill goes after
    // sign and prefix: 255 with "#06x" gives "0x00ff".
    if (align != '=') return aligned(n.sign + n.prefix + n.whole + n.rest, fill, align, f.width);
    const std::size_t length = around + n.whole.size();
    const std::string pad = f.width > length ? repeated(fill, f.width - length) : std::string();
    return n.sign + n.prefix + pad + n.whole + n.rest;
}

std::string sign_text(bool negative, char sign) {
    if (negative) return "-";
    if (sign == '+' || sign == ' ') return std::string(1, sign);
    return {};
}

// "inf" and "nan" have no leading digits, so they land wholly in rest and are never grouped.
NumberText split_digits(std::string sign, std::string body) {
    std::size_t digits = 0;
    while (digits < body.size() && body[digits] >= '0' && body[digits] <= '9') ++digits;
    return {std::move(sign), {}, body.substr(0, digits), body.substr(digits)};
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

// Looks only at the digits before an exponent or '%', since those decide whether the number shown
// is zero.
bool all_zeros(std::string_view body) {
    for (char c : body) {
        if (c == 'e' || c == 'E' || c == '%') break;
        if (c != '0' && c != '.') return false;
    }
    return true;
}

std::string float_body(double magnitude, const FormatSpec& f) {
    switch (f.type) {
    case 'e':
    case 'E':
        return scientific_notation(magnitude, f.precision.value_or(6), f.alternate);
    case 'f':
    case 'F':
    case '%':
        return fixed_notation(magnitude, f.precision.value_or(6), f.alternate);
    case '\0':
        // The precision is passed on even when absent, which selects the shortest digits; the
        // other types fall back to 6.
        return general_notation(magnitude, f.precision, f.alternate, true);
    default:
        return general_notation(magnitude, f.precision.value_or(6), f.alternate, false);
    }
}

std::string format_float(double number, const Request& r) {
    const FormatSpec& f = r.spec;
    // The missing type needs its own test, as the view does not include the literal's terminating
    // '\0'.
    if (std::string_view("eEfFgGn%").find(f.type) == std::string_view::npos && f.type != '\0')
        r.refuse(std::string("unknown format code '") + f.type + "' for a float");
    if (f.type == '%') number *= 100;
    // signbit also catches -0.0, which a comparison with zero would miss.
    bool negative = std::signbit(number) && !std::isnan(number);
    std::string body = std::isnan(number)   ? "nan"
                       : std::isinf(number) ? "inf"
                                            : float_body(std::fabs(number), f);
    // Judged on the rounded text, not the number: -0.001 with "z.2f" has the body "0.00" and loses
    // its sign, while -0.01 keeps it.
    if (f.no_negative_zero && negative && all_zeros(body)) negative = false;
    if (f.type == 'E' || f.type == 'F' || f.type == 'G') body = upper(body);
    if (f.type == '%') body += '%';
    // Without a width or a grouping there is nothing to lay out, as with the panel's formats.
    if (f.width == 0 && f.grouping == '\0') {
        std::string text = sign_text(negative, f.sign);
        return text += body;
    }
    return laid_out(split_digits(sign_text(negative, f.sign), body), f);
}

// The first byte tells the length and the others carry six bits each; the return adds the last
// one. Code 0xB0 gives the bytes C2 B0.
std::string utf8(std::uint32_t code) {
    std::string text;
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    return text + static_cast<char>(0x80 | (code & 0x3F));
}

std::string format_character(std::int64_t number, const Request& r) {
    if (r.spec.sign != '\0') r.refuse("sign not allowed with integer format specifier 'c'");
    if (r.spec.alternate) r.refuse("alternate form (#) not allowed with integer format specifier 'c'");
    // Codes 0xD800 to 0xDFFF are surrogates, which UTF-8 does not encode.
    if (number < 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF))
        r.refuse("not the code of a character");
    // The character goes into rest, whose length is counted in characters; whole is counted in
    // bytes.
    return laid_out({{}, {}, {}, utf8(static_cast<std::uint32_t>(number))}, r.spec);
}

std::string format_integer(std::int64_t number, const Request& r) {
    const FormatSpec& f = r.spec;
    int base = 10;
    std::string prefix;
    switch (f.type) {
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case '%':
        // Leaves before the precision and 'z' checks below, as both are allowed for floats: 200
        // with ".2f" gives "200.00". Integers beyond 2^53 may be rounded by the conversion.
        return format_float(static_cast<double>(number), r);
    case '\0': case 'd': case 'n': case 'c':
        break;
    case 'b': base = 2; prefix = "0b"; break;
    case 'o': base = 8; prefix = "0o"; break;
    case 'x': case 'X': base = 16; prefix = f.type == 'x' ? "0x" : "0X"; break;
    default:
        r.refuse(std::string("unknown format code '") + f.type + "' for an integer");
    }
    if (f.precision) r.refuse("precision not allowed in integer format specifier");
    if (f.no_negative_zero) r.refuse("negative zero coercion (z) not allowed in integer format specifier");
    if (f.type == 'c') return format_character(number, r);
    // Negated as unsigned, because the magnitude of the lowest int64 does not fit in an int64.
    const std::uint64_t magnitude =
        number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    // Room for the longest case, 64 binary digits.
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr;
    std::string whole(digits, end);
    if (f.type == 'X') whole = upper(whole);
    return laid_out({sign_text(number < 0, f.sign), f.alternate ? prefix : std::string(), whole, {}}, f);
}

std::string format_text(const std::string& text, const Request& r) {
    const FormatSpec& f = r.spec;
    if (f.type != '\0' && f.type != 's') r.refuse(std::string("unknown format code '") + f.type + "' for a text");
    if (f.sign != '\0') r.refuse("sign not allowed in string format specifier");
    if (f.no_negative_zero) r.refuse("negative zero coercion (z) not allowed in string format specifier");
    if (f.alternate) r.refuse("alternate form (#) not allowed in string format specifier");
    if (f.align == '=') r.refuse("'=' alignment not allowed in string format specifier");
    if (f.grouping != '\0') r.refuse(std::string("cannot specify '") + f.grouping + "' with a text");
    std::string shown = text;
    if (f.precision) {
        std::size_t kept = 0;
        std::size_t at = 0;
        // Stops at the first byte of the first character to be dropped, so no character is cut in
        // half: "°C" with ".1" keeps the two bytes of "°". A text no longer than the precision
        // stays whole.
        for (; at < shown.size(); ++at) {
            if ((static_cast<unsigned char>(shown[at]) & 0xC0) == 0x80) continue;
            if (kept++ == *f.precision) break;
        }
        shown.resize(at);
    }
    const std::string fill = !f.fill.empty() ? f.fill : f.zero_padding ? "0" : " ";
    // Texts go to the left by default, even with a '0' before the width: "abc" with "06" gives
    // "abc000".
    return aligned(shown, fill, f.align != '\0' ? f.align : '<', f.width);
}

}  // namespace

std::string format_value(const Value& value, std::string_view format_spec) {
    // As format(x, "") is str(x): a float keeps its point (2.0), a truth value reads True.
    if (format_spec.empty()) return value.str();
    // Parsed before the value's kind is looked at, so a malformed text is reported as such for any
    // value.
    const Request request{value, format_spec, parse_format_spec(format_spec)};
    if (value.is_text()) return format_text(value.as_text(), request);
    // With a format text a truth value counts as 1 or 0: True with "d" gives "1".
    if (value.is_bool()) return format_integer(value.as_bool() ? 1 : 0, request);
    if (value.is_int()) return format_integer(value.as_int(), request);
    if (value.is_float()) return format_float(value.as_float(), request);
    request.refuse("it takes no format specification");
}

}  // namespace vyr_panels
