/*
 * Models the timing of a serial line to the kit: send delivers bytes one by one and queues each
 * reply byte with its arrival time, for the caller to collect through next.
 */
#include "vyrsim/serial_line.hpp"

#include <algorithm>

namespace vyrsim {

void SerialLine::send(std::span<const std::uint8_t> bytes) {
    vyri2c::Clock& clock = kit_.clock();
    const bool line_rate = kit_.options().line_rate;
    for (std::uint8_t byte : bytes) {
        if (line_rate) clock.sleep_until(clock.now() + BYTE_TIME);
        const auto reply = kit_.receive(std::span(&byte, 1));
        for (std::uint8_t r : reply) {
            // A reply waits for the previous byte to leave the transmitter.
            const vyri2c::Nanos start = std::max(clock.now(), transmitter_free_);
            transmitter_free_ = start + (line_rate ? BYTE_TIME : vyri2c::Nanos{0});
            // Lateness shifts the arrival without keeping the transmitter busy.
            replies_.push_back({r, transmitter_free_ + kit_.faults().late});
        }
    }
}

void SerialLine::drop_arrived() {
    const vyri2c::Nanos now = kit_.clock().now();
    while (!replies_.empty() && replies_.front().at <= now) replies_.pop_front();
}

std::optional<SerialLine::Arrival> SerialLine::next() const {
    if (replies_.empty()) return std::nullopt;
    return replies_.front();
}

}  // namespace vyrsim
