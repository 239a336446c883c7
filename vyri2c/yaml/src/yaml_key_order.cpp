/*
 * Orders scalar mapping keys in two stages: a rank separates null, numbers and texts, and only
 * keys of equal rank are compared by content. Integers and floats are compared without rounding,
 * which keeps the order transitive, as an ordered map needs.
 */
#include "yaml_key_order.hpp"

#include <cmath>
#include <cstdint>

namespace vyri2c {

namespace {

int rank(const Value& v) {
    if (v.is_none()) return 0;
    if (v.is_text()) return 2;
    return 1;
}

std::int64_t integer_of(const Value& v) { return v.is_bool() ? (v.as_bool() ? 1 : 0) : v.as_int(); }

int sign_of_difference(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Exact, as mathematics has it: 2**53 + 1 is above 2.0**53 although it converts to it.
int compare_integer_float(std::int64_t i, double d) {
    constexpr double TWO_POW_63 = 9223372036854775808.0;
    // Both bounds are exact as doubles, so the cast below is defined for every d that gets past
    // them; infinities leave here too.
    if (d >= TWO_POW_63) return -1;
    if (d < -TWO_POW_63) return 1;
    double whole = std::trunc(d);
    auto w = static_cast<std::int64_t>(whole);
    if (i != w) return sign_of_difference(i, w);
    // Equal whole parts leave the fraction to decide: 2 against 2.5 gives -1, -2 against -2.5
    // gives 1.
    return sign_of_difference(whole, d);
}

// NaN ranks above every other number.
int compare_numbers(const Value& a, const Value& b) {
    bool float_a = a.is_float(), float_b = b.is_float();
    bool nan_a = float_a && std::isnan(a.as_float()), nan_b = float_b && std::isnan(b.as_float());
    if (nan_a || nan_b) return sign_of_difference(nan_a, nan_b);
    if (float_a && float_b) return sign_of_difference(a.as_float(), b.as_float());
    if (!float_a && !float_b) return sign_of_difference(integer_of(a), integer_of(b));
    if (float_a) return -compare_integer_float(integer_of(b), a.as_float());
    return compare_integer_float(integer_of(a), b.as_float());
}

}  // namespace

bool KeyLess::operator()(const Value& a, const Value& b) const {
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    if (ra == 1) return compare_numbers(a, b) < 0;
    if (ra == 2) return a.as_text() < b.as_text();
    return false;
}

}  // namespace vyri2c
