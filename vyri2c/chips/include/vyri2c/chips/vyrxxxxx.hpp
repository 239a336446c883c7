// Root of the chip-definition chain: identity, register set and the static table helpers.
#pragma once

#include <cstdint>
#include <string>

#include "vyri2c/chips/register.hpp"
#include "vyri2c/core/value.hpp"

namespace vyri2c {

// Chip definitions are read-only singletons; operations are virtual so that an operation
// inherited from a base sees the tables and operations of the chip it is invoked on.
class VYRxxxxx {
public:
    static const VYRxxxxx& get();
    virtual ~VYRxxxxx() = default;
    VYRxxxxx(const VYRxxxxx&) = delete;
    VYRxxxxx& operator=(const VYRxxxxx&) = delete;

    virtual int I2C_ADDR() const { return 0; }
    virtual std::string NAME_STR() const { return ""; }
    virtual const RegisterSet& REG() const;

    // lst[idx]; AssertionError unless 0 <= idx < size.
    static Value LUT_index_to_value(const List& lst, const Value& idx);
    // Index of the nearest entry of an ascending table; AssertionError outside first..last.
    static std::int64_t LUT_value_to_index(const List& lst, const Value& value);
    // True when every value (one or a list) is an integer within 0..255.
    static bool is_8bit_register(const Value& regs);
    // One character per element, whose code point is the element's value.
    static std::string bytes_to_str(const List& str_bytes);

protected:
    VYRxxxxx() = default;
};

// Index of the element nearest to value: first in list order on a tie, first occurrence of a
// repeated value. AssertionError on an empty list.
std::int64_t find_closest_value_index(const List& lst, const Value& value);

}  // namespace vyri2c
