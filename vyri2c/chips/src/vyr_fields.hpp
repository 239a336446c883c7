// Checks, bit access and exact table arithmetic shared by the chip field codecs.
#pragma once

#include <cstdint>

#include "vyri2c/chips/vyrxxxxx.hpp"
#include "vyri2c/core/checked_bytes.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/value.hpp"

namespace vyri2c::fields {

// Volts from the exact millivolt value num / den (both positive), rounded half up to 1 mV;
// the division of two exact integers gives the nearest double to the three-decimal value.
inline double volts_rounded(std::int64_t num, std::int64_t den) {
    std::int64_t millivolts = (2 * num + den) / (2 * den);
    return static_cast<double>(millivolts) / 1000.0;
}

inline bool bit(const Value& reg, int k) { return ((reg.as_int() >> k) & 1) != 0; }

// (reg >> shift) & mask, with the integer semantics of the register arithmetic.
inline std::int64_t field(const Value& reg, int shift, std::int64_t mask) {
    return (reg.as_int() >> shift) & mask;
}

// Position of v in a table; AssertionError when it is not an entry.
inline std::int64_t entry_index(const List& table, const Value& v) {
    auto i = index_of(table, v);
    require(i >= 0);
    return i;
}

// A truth value as 0 or 1; AssertionError for any other kind.
inline std::int64_t flag_bit(const Value& v) {
    require(v.is_bool());
    return v.as_bool() ? 1 : 0;
}

inline void require_byte(const Value& reg) { require(is_byte(reg)); }

// The code of the table's nearest voltage; the voltage must be a float within the table's range.
inline Value threshold_index(const List& table, const Value& voltage) {
    require(voltage.is_float());
    return VYRxxxxx::LUT_value_to_index(table, voltage);
}

}  // namespace vyri2c::fields
