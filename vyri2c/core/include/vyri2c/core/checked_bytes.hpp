// Values bound for a bus or a port, refused rather than silently truncated when they do not fit a byte.
#pragma once

#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

inline std::uint8_t checked_byte(int value) {
    require(0 <= value && value <= 255, fmt::format("byte value {} is outside 0..255", value));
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
