// A byte stream to a serial bridge.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace vyri2c {

class SerialLink {
public:
    virtual ~SerialLink() = default;
    // Hands the bytes to the port; SerialError when the port is gone or has not taken them all
    // within the time-out (what it had not taken is dropped, so it cannot trail into a later frame).
    virtual void write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) = 0;
    // One byte, or nothing when none arrives within the time-out; SerialError when the port is gone.
    virtual std::optional<std::uint8_t> read_byte(std::chrono::milliseconds timeout) = 0;
    // Drops the bytes that have arrived and not been read; SerialError when the port is gone.
    virtual void discard_input() = 0;
};

}  // namespace vyri2c
