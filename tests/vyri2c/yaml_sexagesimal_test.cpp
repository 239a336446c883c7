// Sexagesimal scalars (1:20:30) against a plain reference: the sum of digit * 60^k with exact
// powers, as the reference loader computes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/number_text.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;

namespace {

// __int128 is a compiler extension; __extension__ keeps pedantic builds from warning about it.
__extension__ using Int128 = __int128;

struct Parts {
    bool negative = false;
    std::vector<std::string> groups;  // most significant first
};

// Takes off the sign and underscores and lowers the case, so \"-1_0:20\" gives negative with the
// groups \"10\" and \"20\". Spaces inside a group are kept for the caller to handle.
Parts split(std::string text) {
    std::erase(text, '_');
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Parts parts;
    parts.negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-') text.erase(0, 1);
    std::size_t start = 0;
    for (std::size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
        parts.groups.push_back(text.substr(start, colon - start));
    // The last group has no colon after it; a text without colons becomes this one group.
    parts.groups.push_back(text.substr(start));
    return parts;
}

// Nothing when the integer does not fit in 64 bits.
std::optional<std::int64_t> reference_int(const std::string& text) {
    // 2^65 lies well outside 64 bits. power is held there once it gets that far, so a long run of
    // groups cannot overflow it.
    const Int128 beyond = Int128{1} << 65;
    Parts parts = split(text);
    Int128 total = 0, power = 1;
    for (auto it = parts.groups.rbegin(); it != parts.groups.rend(); ++it) {
        std::string digits = *it;
        std::erase(digits, ' ');
        // Leading zeros go first so that the length test counts only digits that matter. In a
        // group of zeros the search finds nothing, and the minimum makes erase clear all of it,
        // leaving d at 0.
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
        // 30 digits stay below 2^100, so the loop that builds d cannot overflow 128 bits.
        if (digits.size() > 30) return std::nullopt;
        Int128 d = 0;
        for (char c : digits) d = d * 10 + (c - '0');
        // A zero group adds nothing however high its place, so it must not be refused for its
        // power alone.
        if (d != 0) {
            if (power >= beyond || d >= beyond) return std::nullopt;
            total += d * power;
            if (total >= beyond) return std::nullopt;
        }
        power = std::min(power * 60, beyond);
    }
    if (parts.negative) total = -total;
    // Tested after the sign is applied, because the range is lopsided: -2^63 fits and 2^63 does
    // not.
    if (total < -(Int128{1} << 63) || total >= (Int128{1} << 63)) return std::nullopt;
    return static_cast<std::int64_t>(total);
}

// Decimal digits times 60, most significant first.
std::string times_sixty(const std::string& decimal) {
    // Multiplying by 60 adds at most two digits, which are kept free at the front.
    std::string out(decimal.size() + 2, '0');
    int carry = 0;
    for (std::size_t i = decimal.size(); i-- > 0;) {
        // At most 9 * 60 + 59 = 599, so the carry never exceeds 59 and fits the two front digits.
        // For \"25\": 5 gives 300, digit 0 and carry 30; 2 gives 150, digit 0 and carry 15; the
        // result is \"1500\".
        int x = (decimal[i] - '0') * 60 + carry;
        out[i + 2] = static_cast<char>('0' + x % 10);
        carry = x / 10;
    }
    out[1] = static_cast<char>('0' + carry % 10);
    out[0] = static_cast<char>('0' + carry / 10);
    // Drops unused front zeros but keeps one digit when the whole number is zero.
    return out.substr(std::min(out.find_first_not_of('0'), out.size() - 1));
}

double reference_float(const std::string& text) {
    Parts parts = split(text);
    double total = 0.0;
    std::string power = "1";
    for (auto it = parts.groups.rbegin(); it != parts.groups.rend(); ++it) {
        // The power is kept as exact decimal text and rounded once by strtod, so no rounding error
        // builds up over the groups. Past the largest double it becomes infinity, and a zero group
        // there gives 0 * inf, which is NaN. Adding from the least significant group up is part of
        // the result, since the order affects rounding.
        total += *parse_float_text(*it) * std::strtod(power.c_str(), nullptr);
        power = times_sixty(power);
    }
    return parts.negative ? -total : total;
}

// "does not fit" for an integer outside 64 bits.
std::string read(const std::string& scalar) {
    try {
        return parse_yaml("v: " + scalar).find("v")->repr();
    } catch (const YamlError& e) {
        std::string message = e.what();
        // Other errors come back as their full message, so an unexpected one shows up in the
        // failed comparison.
        return message.find("does not fit in 64 bits") != std::string::npos ? "does not fit" : message;
    }
}

std::string expected_int(const std::string& text) {
    auto v = reference_int(text);
    return v ? Value(*v).repr() : "does not fit";
}

std::string expected_float(const std::string& text) {
    double d = reference_float(text);
    // The sign bit is spelled out to tell -0.0 from 0.0. NaN carries no sign here, as its sign
    // means nothing.
    return std::isnan(d) ? "nan" : Value(d).repr() + (std::signbit(d) ? " negative" : "");
}

std::string float_read(const std::string& scalar) {
    std::string got = read(scalar);
    if (got == "nan" || got.find("does not fit") != std::string::npos) return got;
    // Takes the sign from the printed minus, so a negative zero matches the reference only if the
    // reader kept its sign.
    return got + (got.starts_with('-') ? " negative" : "");
}

std::string groups(std::mt19937& random, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        // Groups stay below 60, as the plain form requires; single digits get a leading zero about
        // half the time.
        auto g = static_cast<unsigned>(random() % 60);
        out += ':';
        if (g < 10 && random() % 2) out += '0';
        out += std::to_string(g);
    }
    return out;
}

std::string leading(std::mt19937& random) {
    static const char* SIGNS[] = {"", "-", "+"};
    std::string out = SIGNS[random() % 3];
    // The first digit is 1 to 9, because a plain scalar such as 01:30 is read as text. Up to seven
    // more digits follow, some after an underscore.
    out += static_cast<char>('1' + random() % 9);
    for (unsigned n = random() % 8; n > 0; --n) {
        if (random() % 4 == 0) out += '_';
        out += static_cast<char>('0' + random() % 10);
    }
    return out;
}

}  // namespace

TEST(YamlSexagesimal, IntegersMatchTheReferenceUpToTheEdgesOf64Bits) {
    // The large values sit on both sides of the range: 2562047788015215:30:7 is 2^63 - 1 and :8 is
    // one too many, while the negative form reaches -2^63 at :8. Likewise 1 followed by ten zero
    // groups is 60^10 and fits, and with eleven it does not.
    std::vector<std::string> cases = {
        "1:0", "1:30", "-1:30", "+1:30", "12:30:45", "190:20:30", "1_0:30", "1__2_:0:5",
        "2562047788015215:30:7", "2562047788015215:30:8", "-2562047788015215:30:8",
        "-2562047788015215:30:9", "153722867280912930:7", "-153722867280912930:8",
        "9223372036854775807:0", "99999999999999999999999:0",
        "1:00:00:00:00:00:00:00:00:00:00", "1:00:00:00:00:00:00:00:00:00:00:00",
        "-1:00:00:00:00:00:00:00:00:00:00:00"};
    // A fixed seed repeats the same cases on every run of a build, so a failure can be reproduced.
    std::mt19937 random(58641);
    for (int n = 0; n < 400; ++n) cases.push_back(leading(random) + groups(random, 1 + random() % 12));
    for (const auto& text : cases) EXPECT_EQ(read(text), expected_int(text)) << text;

    // A tag takes groups that the plain form does not.
    for (const char* text : {"1:99", "1: 2", "-5:123", "1:00000000000000000000000000000007",
                             "2562047788015215:0:1807", "-2562047788015215:0:1808"})
        EXPECT_EQ(read(std::string("!!int '") + text + "'"), expected_int(text)) << text;
}

TEST(YamlSexagesimal, FloatsMatchTheReferenceBitForBit) {
    std::vector<std::string> cases = {
        "1:30.5", "-1:30.5", "+1:30.", "0:30.5", "190:20:30.15", "1_9_0:20:30.1_5", "-0:0.0",
        "0:0:0.000", "59:59:59.999_999"};
    // 60^173 is the last power below the largest double.
    for (std::size_t count : {172, 173, 174, 175, 260}) {
        // With 174 zero groups only the leading 1 meets an infinite power, giving inf; with 175 a
        // zero group meets one too, giving nan.
        std::string nines, zeros;
        for (std::size_t i = 0; i < count; ++i) {
            nines += ":59";
            zeros += ":0";
        }
        cases.push_back("1" + nines + ".5");
        cases.push_back("1" + zeros + ".0");
    }
    std::mt19937 random(58641);
    for (int n = 0; n < 400; ++n) {
        std::string text = leading(random) + groups(random, 1 + random() % 200) + ".";
        for (auto d = random() % 6; d > 0; --d) text += static_cast<char>('0' + random() % 10);
        cases.push_back(text);
    }
    for (const auto& text : cases) EXPECT_EQ(float_read(text), expected_float(text)) << text;

    // Under the tag a group may be any float text: 1:1e3 is 60 + 1000 = 1060, and -1:.5 is -60.5.
    for (const char* text : {"1:30", "1:1e3", "-1:.5", "1:INF", "1:nan", "1_0:2_0:3_0", "1:99.5"})
        EXPECT_EQ(float_read(std::string("!!float '") + text + "'"), expected_float(text)) << text;
}

TEST(YamlSexagesimal, AScalarOfAMegabyteIsRead) {
    std::string groups_text;
    // Three characters per group make 1,050,000 in all. The expected results are written by hand,
    // since the reference's growing decimal powers would be far too slow here.
    for (int i = 0; i < 350'000; ++i) groups_text += ":59";
    EXPECT_EQ(read("1" + groups_text), "does not fit");
    EXPECT_EQ(read("-1" + groups_text + ".5"), "-inf");
}
