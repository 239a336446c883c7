/*
 * Decides what a scalar stands for and converts it. For a plain scalar, matchers run in a fixed
 * order and the first to accept the whole text names the kind; an explicit tag skips them and
 * picks the conversion directly. Matchers judge the shape alone, so a conversion can still fail,
 * for instance on an integer beyond 64 bits, and then throws YamlError. The forms are those of
 * YAML 1.1: yes is a boolean and 1:30 is the base 60 integer 90.
 */
#include "vyri2c/yaml/yaml_scalar.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "vyri2c/core/ascii_text.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/number_text.hpp"

namespace vyri2c {

namespace {

constexpr std::string_view TAG_PREFIX = "tag:yaml.org,2002:";

bool digit(char c) { return is_ascii_digit(c); }
bool hex_digit(char c) { return is_ascii_hex_digit(c); }

// Scanner over the text with the small regular-expression pieces of the resolvers.
struct Scan {
    std::string_view s;
    // Moves only forward, and a failed piece may leave it advanced, so each alternative form
    // starts with a new Scan.
    std::size_t i = 0;

    bool done() const { return i == s.size(); }
    bool peek(char c) const { return i < s.size() && s[i] == c; }
    bool eat(char c) {
        if (!peek(c)) return false;
        ++i;
        return true;
    }
    void sign() {
        if (peek('+') || peek('-')) ++i;
    }
    // [first-class][rest-class]* ; false when the first character does not match.
    template <class First, class Rest>
    bool run(First first, Rest rest) {
        if (i >= s.size() || !first(s[i])) return false;
        ++i;
        while (i < s.size() && rest(s[i])) ++i;
        return true;
    }
    template <class Rest>
    void star(Rest rest) {
        while (i < s.size() && rest(s[i])) ++i;
    }
    // (:[0-5]?[0-9])+ ; a longer run of digits after a colon matches nothing that may follow.
    bool sexagesimal_groups() {
        std::size_t groups = 0;
        while (peek(':')) {
            std::size_t start = i + 1, end = start;
            while (end < s.size() && digit(s[end])) ++end;
            std::size_t n = end - start;
            // One digit may be 0 to 9, two digits at most 59: :5 and :59 pass, :60 and :007 do
            // not.
            if (!(n == 1 || (n == 2 && s[start] <= '5'))) return false;
            i = end;
            ++groups;
        }
        return groups > 0;
    }
    // ([eE][-+][0-9]+)?
    bool optional_exponent() {
        // The exponent may be missing, but once e is seen a sign and a digit must follow: 1.5e+3
        // is a float, 1.5e3 stays text.
        if (!(peek('e') || peek('E'))) return true;
        ++i;
        if (!(peek('+') || peek('-'))) return false;
        ++i;
        return run(digit, digit);
    }
};

auto digit_or_underscore = [](char c) { return digit(c) || c == '_'; };

bool is_bool(std::string_view t) {
    static constexpr std::array<std::string_view, 18> WORDS = {
        "yes", "Yes", "YES", "no",  "No",  "NO",  "true", "True", "TRUE",
        "false", "False", "FALSE", "on", "On", "ON", "off", "Off", "OFF"};
    return std::find(WORDS.begin(), WORDS.end(), t) != WORDS.end();
}

bool is_null(std::string_view t) {
    // The empty text is what a key with nothing after its colon has as its value.
    return t.empty() || t == "~" || t == "null" || t == "Null" || t == "NULL";
}

bool is_float(std::string_view t) {
    {  // [-+]?[0-9][0-9_]*\.[0-9_]*([eE][-+][0-9]+)?
        Scan sc{t};
        sc.sign();
        if (sc.run(digit, digit_or_underscore) && sc.eat('.')) {
            sc.star(digit_or_underscore);
            if (sc.optional_exponent() && sc.done()) return true;
        }
    }
    {  // \.[0-9][0-9_]*([eE][-+][0-9]+)?
        Scan sc{t};
        if (sc.eat('.') && sc.run(digit, digit_or_underscore) && sc.optional_exponent() &&
            sc.done())
            return true;
    }
    {  // [-+]?[0-9][0-9_]*(:[0-5]?[0-9])+\.[0-9_]*
        Scan sc{t};
        sc.sign();
        if (sc.run(digit, digit_or_underscore) && sc.sexagesimal_groups() && sc.eat('.')) {
            sc.star(digit_or_underscore);
            if (sc.done()) return true;
        }
    }
    std::string_view body = t;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
    // The sign is stripped for infinity only; the last test looks at the whole text, so -.inf is a
    // float and -.nan is text.
    if (body == ".inf" || body == ".Inf" || body == ".INF") return true;
    return t == ".nan" || t == ".NaN" || t == ".NAN";
}

bool is_int(std::string_view t) {
    // Needs at least one character of cls after the prefix. With the prefix 0, a lone 0 has none
    // left, which is why it gets a test of its own below.
    auto after_sign = [&](std::string_view prefix, auto cls) {
        Scan sc{t};
        sc.sign();
        if (sc.s.substr(sc.i, prefix.size()) != prefix) return false;
        sc.i += prefix.size();
        return sc.run(cls, cls) && sc.done();
    };
    if (after_sign("0b", [](char c) { return c == '0' || c == '1' || c == '_'; })) return true;
    // A leading zero means octal: 010 is 8, while 08 fits no integer form and stays text.
    if (after_sign("0", [](char c) { return (c >= '0' && c <= '7') || c == '_'; })) return true;
    {  // [-+]?(0|[1-9][0-9_]*)
        Scan sc{t};
        sc.sign();
        if (sc.eat('0') && sc.done()) return true;
    }
    auto nonzero = [](char c) { return c >= '1' && c <= '9'; };
    {
        Scan sc{t};
        sc.sign();
        if (sc.run(nonzero, digit_or_underscore) && sc.done()) return true;
    }
    if (after_sign("0x", [](char c) { return hex_digit(c) || c == '_'; })) return true;
    {  // [-+]?[1-9][0-9_]*(:[0-5]?[0-9])+
        Scan sc{t};
        sc.sign();
        // The first group must not start with 0: 1:30 is an integer, 01:30 is text.
        if (sc.run(nonzero, digit_or_underscore) && sc.sexagesimal_groups() && sc.done())
            return true;
    }
    return false;
}

bool is_timestamp(std::string_view t) {
    // Takes at most max digits and leaves the rest, so a longer run fails at the next piece: in
    // 20240-01-01 the fifth digit stands where a hyphen is expected.
    auto digits = [&](Scan& sc, std::size_t min, std::size_t max) {
        std::size_t n = 0;
        while (n < max && sc.i < sc.s.size() && digit(sc.s[sc.i])) {
            ++sc.i;
            ++n;
        }
        return n >= min;
    };
    {
        // A date alone needs two digits for month and day. The form below takes one, but requires
        // a time, so 2024-1-5 by itself is no timestamp.
        Scan sc{t};
        if (digits(sc, 4, 4) && sc.eat('-') && digits(sc, 2, 2) && sc.eat('-') &&
            digits(sc, 2, 2) && sc.done())
            return true;
    }
    Scan sc{t};
    if (!(digits(sc, 4, 4) && sc.eat('-') && digits(sc, 1, 2) && sc.eat('-') && digits(sc, 1, 2)))
        return false;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (!(sc.eat('T') || sc.eat('t') || sc.run(blank, blank))) return false;
    if (!(digits(sc, 1, 2) && sc.eat(':') && digits(sc, 2, 2) && sc.eat(':') && digits(sc, 2, 2)))
        return false;
    if (sc.eat('.')) sc.star(digit);
    if (sc.done()) return true;
    // Past this point a zone is required: blanks after the seconds that end the text match
    // nothing.
    sc.star(blank);
    if (sc.eat('Z')) return sc.done();
    if (!(sc.eat('+') || sc.eat('-'))) return false;
    if (!digits(sc, 1, 2)) return false;
    if (sc.eat(':') && !digits(sc, 2, 2)) return false;
    return sc.done();
}

std::string without_underscores(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '_') out += c;
    return out;
}

std::vector<std::string> split_colons(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = s.find(':', start);
        // Without a further colon the count is npos - start, which substr cuts to the end of the
        // text. Empty parts are kept, so "1:" gives "1" and "".
        parts.push_back(s.substr(start, colon - start));
        if (colon == std::string::npos) return parts;
        start = colon + 1;
    }
}

[[noreturn]] void fail_literal(std::string_view what, std::string_view text) {
    throw YamlError("cannot read '" + std::string(text) + "' as " + std::string(what));
}

std::int64_t checked_int(std::string_view digits, int base, bool negative, std::string_view text) {
    digits = trim_ascii_space(digits);
    auto v = digits_to_int(digits, base, negative);
    if (!v) {
        // An empty result can mean a bad digit or a number too large. Trying each character alone
        // tells them apart: twenty nines consist of valid digits and are reported as not fitting,
        // 12a as unreadable.
        bool valid = !digits.empty() && std::all_of(digits.begin(), digits.end(), [&](char c) {
            return digits_to_int(std::string(1, c), base, false).has_value();
        });
        if (valid) throw YamlError("the integer " + std::string(text) + " does not fit in 64 bits");
        fail_literal("an integer", text);
    }
    return *v;
}

// The sign is applied to the sum, as the reference loader does.
Value construct_int(std::string_view text) {
    std::string v = without_underscores(text);
    if (v.empty()) fail_literal("an integer", text);
    bool negative = v[0] == '-';
    if (v[0] == '+' || v[0] == '-') v.erase(0, 1);
    if (v == "0") return Value(0);
    // 0b and 0x also begin with 0, so they must be taken before the octal test, which would reject
    // their letter.
    if (v.rfind("0b", 0) == 0) return Value(checked_int(std::string_view(v).substr(2), 2, negative, text));
    if (v.rfind("0x", 0) == 0) return Value(checked_int(std::string_view(v).substr(2), 16, negative, text));
    if (!v.empty() && v[0] == '0') return Value(checked_int(v, 8, negative, text));
    if (v.find(':') != std::string::npos) {
        // Horner's rule in base 60 equals the reference's sum of digit * 60^k. The magnitude is
        // built unsigned, so that -2^63 fits as it does in the other forms.
        const std::uint64_t limit = (std::uint64_t{1} << 63) - (negative ? 0 : 1);
        std::uint64_t total = 0;
        for (const auto& part : split_colons(v)) {
            auto d = static_cast<std::uint64_t>(checked_int(part, 10, false, text));
            // Rearranged from total * 60 + d > limit, which could itself overflow. No d exceeds
            // 2^63 - 1, so limit - d does not wrap. For 1:30 the total is 1, then 1 * 60 + 30 =
            // 90.
            if (total > (limit - d) / 60)
                throw YamlError("the integer " + std::string(text) + " does not fit in 64 bits");
            total = total * 60 + d;
        }
        if (!negative) return Value(static_cast<std::int64_t>(total));
        // 2^63 has no positive counterpart in int64, so the minimum is returned directly instead
        // of negating.
        return Value(total == limit ? std::numeric_limits<std::int64_t>::min()
                                    : -static_cast<std::int64_t>(total));
    }
    return Value(checked_int(v, 10, negative, text));
}

// 60^k as the nearest double, from its exact decimal digits, for every k below the first whose
// power overflows. Built once: rebuilding it for every group made a long scalar cost the cube of
// its length.
const std::vector<double>& finite_powers_of_sixty() {
    static const std::vector<double> POWERS = [] {
        std::vector<double> powers;
        std::vector<std::uint32_t> limbs{1};  // base 10^9, least significant first
        for (;;) {
            // The top limb is printed as it is, lower ones are padded to nine digits: the limbs 5
            // and 12 stand for 12 * 10^9 + 5 and give "12" and "000000005".
            std::string digits = std::to_string(limbs.back());
            for (std::size_t n = limbs.size() - 1; n-- > 0;) {
                std::string part = std::to_string(limbs[n]);
                digits += std::string(9 - part.size(), '0') + part;
            }
            double power = decimal_to_double(digits);
            if (std::isinf(power)) return powers;
            powers.push_back(power);
            std::uint64_t carry = 0;
            for (auto& limb : limbs) {
                // Multiplies the whole number by 60, limb by limb from the lowest. A limb of
                // 600,000,000 gives 36,000,000,000, which leaves 0 and carries 36. The carry stays
                // below 60, so 64 bits are ample.
                std::uint64_t x = std::uint64_t{limb} * 60 + carry;
                limb = static_cast<std::uint32_t>(x % 1'000'000'000);
                carry = x / 1'000'000'000;
            }
            if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
        }
    }();
    return POWERS;
}

double power_of_sixty(std::size_t k) {
    const auto& powers = finite_powers_of_sixty();
    // Powers past the table have overflowed, so infinity stands for them.
    return k < powers.size() ? powers[k] : std::numeric_limits<double>::infinity();
}

Value construct_float(std::string_view text) {
    std::string v = ascii_lower(without_underscores(text));
    if (v.empty()) fail_literal("a float", text);
    // Held apart and applied last: -1:30.5 is -(60 + 30.5) = -90.5, and -0.0 keeps its sign.
    double sign = v[0] == '-' ? -1.0 : 1.0;
    if (v[0] == '+' || v[0] == '-') v.erase(0, 1);
    if (v == ".inf") return Value(sign * std::numeric_limits<double>::infinity());
    if (v == ".nan") return Value(std::numeric_limits<double>::quiet_NaN());
    if (v.find(':') != std::string::npos) {
        auto parts = split_colons(v);
        // Reversed so that the index k of a part is also its power of sixty, the last group having
        // k = 0.
        std::reverse(parts.begin(), parts.end());
        double total = 0.0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            auto d = parse_float_text(parts[k]);
            if (!d) fail_literal("a float", text);
            total += *d * power_of_sixty(k);
        }
        return Value(sign * total);
    }
    auto d = parse_float_text(v);
    if (!d) fail_literal("a float", text);
    return Value(sign * *d);
}

Value construct_bool(std::string_view text) {
    // Lower case admits more spellings than is_bool: yEs is text when plain, but true under a bool
    // tag.
    const std::string v = ascii_lower(text);
    if (v == "yes" || v == "true" || v == "on") return Value(true);
    if (v == "no" || v == "false" || v == "off") return Value(false);
    fail_literal("a boolean", text);
}

}  // namespace

// Classifies without converting: thirty nines in a row are an Int here and fail only in
// construct_int.
PlainTag resolve_plain_tag(std::string_view text) {
    if (is_bool(text)) return PlainTag::Bool;
    if (is_float(text)) return PlainTag::Float;
    if (is_int(text)) return PlainTag::Int;
    if (text == "<<") return PlainTag::Merge;
    if (is_null(text)) return PlainTag::Null;
    if (is_timestamp(text)) return PlainTag::Timestamp;
    if (text == "=") return PlainTag::ValueIndicator;
    return PlainTag::Str;
}

Value construct_plain_scalar(std::string_view text) {
    switch (resolve_plain_tag(text)) {
    case PlainTag::Null: return Value();
    case PlainTag::Bool: return construct_bool(text);
    case PlainTag::Int: return construct_int(text);
    case PlainTag::Float: return construct_float(text);
    // The reader handles << and = itself where a key is due, so from there these two throws
    // concern the other positions.
    case PlainTag::Merge:
        throw YamlError("the merge key << stands only as a mapping key");
    case PlainTag::ValueIndicator:
        throw YamlError("the value indicator = builds no data");
    case PlainTag::Timestamp:
    case PlainTag::Str: break;
    }
    return Value(text);
}

Value construct_tagged_scalar(std::string_view tag, std::string_view text) {
    if (tag == "!") return Value(text);
    // A tag without the prefix gets an empty name, which equals none of the kinds and ends at the
    // throw below.
    std::string_view name = tag.substr(0, TAG_PREFIX.size()) == TAG_PREFIX
                                ? tag.substr(TAG_PREFIX.size())
                                : std::string_view{};
    if (name == "str") return Value(text);
    if (name == "null") return Value();
    if (name == "bool") return construct_bool(text);
    if (name == "int") return construct_int(text);
    if (name == "float") return construct_float(text);
    throw YamlError("the tag " + std::string(tag) + " builds no plain data");
}

// False for a timestamp too, although construct_plain_scalar keeps it as text: 2024-01-05 resolves
// to Timestamp, not Str. The texts << and = give false as well.
bool plain_scalar_reads_as_text(std::string_view text) {
    return resolve_plain_tag(text) == PlainTag::Str;
}

}  // namespace vyri2c
