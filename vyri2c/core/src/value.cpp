/*
 * Implements access, comparison and text output for the variant inside Value. kind() is the
 * variant's index, so the order of Kind and of the variant's alternatives must stay the same.
 * Comparison and repr() recurse through lists and mappings, which makes the rules for single
 * values hold at every depth. str() differs from repr() only for a text at the top level.
 */
#include "vyri2c/core/value.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

bool Value::as_bool() const {
    require(is_bool());
    return std::get<bool>(data_);
}

std::int64_t Value::as_int() const {
    require(is_int());
    return std::get<std::int64_t>(data_);
}

double Value::as_float() const {
    require(is_float());
    return std::get<double>(data_);
}

double Value::as_number() const {
    switch (kind()) {
    case Kind::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
    // Integers beyond 2^53 in size may be rounded here; numbers_equal therefore does not go
    // through this method.
    case Kind::Int: return static_cast<double>(std::get<std::int64_t>(data_));
    case Kind::Float: return std::get<double>(data_);
    default: throw AssertionError();
    }
}

const std::string& Value::as_text() const {
    require(is_text());
    return std::get<std::string>(data_);
}

const List& Value::as_list() const {
    require(is_list());
    return std::get<List>(data_);
}

List& Value::as_list() {
    require(is_list());
    return std::get<List>(data_);
}

const Map& Value::as_map() const {
    require(is_map());
    return std::get<Map>(data_);
}

Map& Value::as_map() {
    require(is_map());
    return std::get<Map>(data_);
}

// Scans in order, so the first of several equal keys wins. The pointer leads into this mapping and
// does not outlive a change that moves or removes its entries.
const Value* Value::find(std::string_view key) const {
    if (!is_map()) return nullptr;
    for (const auto& entry : std::get<Map>(data_))
        if (entry.key.is_text() && entry.key.as_text() == key) return &entry.value;
    return nullptr;
}

namespace {

bool is_numeric(const Value& v) { return v.is_bool() || v.is_int() || v.is_float(); }

// A truth value or an integer as the integer it stands for.
std::int64_t integer_of(const Value& v) { return v.is_bool() ? (v.as_bool() ? 1 : 0) : v.as_int(); }

// Exact comparison across integer and float, as mathematics has it (2**53 + 1 != 2.0**53).
bool numbers_equal(const Value& a, const Value& b) {
    if (a.is_float() && b.is_float()) return a.as_float() == b.as_float();
    if (!a.is_float() && !b.is_float()) return integer_of(a) == integer_of(b);
    double d = (a.is_float() ? a : b).as_float();
    // A fraction, an infinity or a NaN equals no integer, and no 64-bit integer reaches 9.3e18 in
    // size, so these are settled before the conversion.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9.3e18 || d > 9.3e18) return false;
    return static_cast<long double>(d) == static_cast<long double>(integer_of(a.is_float() ? b : a));
}

std::string text_repr(const std::string& s) {
    bool has_single = s.find('\'') != std::string::npos;
    bool has_double = s.find('"') != std::string::npos;
    // Single quotes are the rule; double ones are used only when that saves escaping, as in
    // "it's". With both kinds in the text, the single ones are escaped.
    char quote = has_single && !has_double ? '"' : '\'';
    std::string out(1, quote);
    // Read as unsigned so that bytes from 0x80 up are not taken for control characters: UTF-8 text
    // passes through unchanged, while byte 0x1b becomes \x1b.
    for (unsigned char c : s) {
        if (c == quote || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            static const char* HEX = "0123456789abcdef";
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += quote;
    return out;
}

}  // namespace

bool operator==(const Value& a, const Value& b) {
    // Must come before the variant comparison, which calls different alternatives unequal: here
    // true == 1 == 1.0. Lists compare element by element through this operator, and mappings entry
    // by entry, so the order of their entries counts.
    if (is_numeric(a) && is_numeric(b)) return numbers_equal(a, b);
    return a.data_ == b.data_;
}

std::string float_repr(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    // Without a precision, to_chars gives the shortest digits that read back as d. Only the digits
    // and the exponent are taken from it; the layout is made below.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    auto e_pos = sci.find('e');
    std::string digits = sci.substr(0, e_pos);
    if (digits.size() > 1) digits.erase(1, 1);  // drop the point after the first digit
    int exponent = 0;
    const char* exponent_text = sci.c_str() + e_pos + 1;
    // std::from_chars accepts a minus but no plus.
    if (*exponent_text == '+') ++exponent_text;
    std::from_chars(exponent_text, sci.c_str() + sci.size(), exponent);
    int decpt = exponent + 1;  // value = 0.<digits> x 10^decpt

    // Built with append: GCC 12 misreads "text" + std::string as an overlapping copy.
    std::string out = negative ? "-" : "";
    // Plain notation covers 0.0001 up to below 1e16: 0.0001 has decpt -3 and stays plain, 0.00001
    // has -4 and becomes "1e-05", and 1e16 has 17 and becomes "1e+16".
    if (decpt <= -4 || decpt > 16) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out.append(".").append(digits, 1);
        return out + fmt::format("e{}{:02d}", exponent < 0 ? '-' : '+', std::abs(exponent));
    }
    if (decpt <= 0) {
        out.append("0.").append(static_cast<size_t>(-decpt), '0').append(digits);
        return out;
    }
    auto point = static_cast<size_t>(decpt);
    // Zeros fill the places up to the point: 100.0 has digits "1" and decpt 3, giving "100.0". The
    // ".0" keeps a whole float distinct from an integer.
    if (digits.size() <= point) return out + digits + std::string(point - digits.size(), '0') + ".0";
    return out + digits.substr(0, point) + "." + digits.substr(point);
}

std::string Value::repr() const {
    switch (kind()) {
    case Kind::None: return "None";
    case Kind::Bool: return std::get<bool>(data_) ? "True" : "False";
    case Kind::Int: return std::to_string(std::get<std::int64_t>(data_));
    case Kind::Float: return float_repr(std::get<double>(data_));
    case Kind::Text: return text_repr(std::get<std::string>(data_));
    case Kind::Sequence: {
        std::string out = "[";
        const auto& list = std::get<List>(data_);
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) out += ", ";
            out += list[i].repr();
        }
        return out + "]";
    }
    case Kind::Mapping: {
        std::string out = "{";
        const auto& map = std::get<Map>(data_);
        for (size_t i = 0; i < map.size(); ++i) {
            if (i) out += ", ";
            out += map[i].key.repr() + ": " + map[i].value.repr();
        }
        return out + "}";
    }
    }
    return {};
}

// Texts inside a list or mapping keep their quotes, because repr() handles the elements.
std::string Value::str() const { return is_text() ? as_text() : repr(); }

// Uses Value's equality, so looking for 1 in [True, 1] gives 0.
std::ptrdiff_t index_of(const List& list, const Value& v) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == v) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

}  // namespace vyri2c
