// The serial line between host and kit: when each byte reaches the other end.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "vyri2c/core/clock.hpp"
#include "vyrsim/kit.hpp"

namespace vyrsim {

// One byte on the line at 9600 baud: a start bit, eight data bits, a stop bit.
inline constexpr vyri2c::Nanos BYTE_TIME{1'041'667};

class SerialLine {
public:
    explicit SerialLine(Kit& kit) : kit_(kit) {}

    // Host bytes leave now; returns once the last one has reached the bridge.
    void send(std::span<const std::uint8_t> bytes);

    struct Arrival {
        std::uint8_t byte;
        vyri2c::Nanos at;
    };
    // The next reply byte on its way to the host, with the time it gets there.
    std::optional<Arrival> next() const;
    void pop() { replies_.pop_front(); }
    // Drops the reply bytes that have reached the host by now; those still on the line come later.
    void drop_arrived();

private:
    Kit& kit_;
    std::deque<Arrival> replies_;
    // When the bridge's transmitter is free again.
    vyri2c::Nanos transmitter_free_{0};
};

}  // namespace vyrsim
