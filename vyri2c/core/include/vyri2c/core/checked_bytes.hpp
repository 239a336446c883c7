// Values bound for a bus, a port or a register, refused rather than silently truncated when they
// do not fit a byte.
#pragma once

#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/value.hpp"

namespace vyri2c {

constexpr bool is_byte(std::int64_t value) { return 0 <= value && value <= 255; }

// An integer (not a truth value or a float) that fits a register.
inline bool is_byte(const Value& value) { return value.is_int() && is_byte(value.as_int()); }

inline std::uint8_t checked_byte(int value) {
    require(is_byte(value), fmt::format("byte value {} is outside 0..255", value));
    return static_cast<std::uint8_t>(value);
}

// All or nothing: the whole list is checked before the caller sends any of it.
inline std::vector<std::uint8_t> checked_bytes(const std::vector<int>& values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(values.size());
    for (int value : values) bytes.push_back(checked_byte(value));
    return bytes;
}

}  // namespace vyri2c
