// One thing seen on the way to the chip: when, which way, the bytes and what they mean.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyri2c {

enum class BusDirection {
    SENT,      // from the host to the kit
    RECEIVED,  // from the kit to the host
    EVENT,     // what the wire did not carry: a time-out, a NACK the bridge reported, a failure
};

struct BusEntry {
    double time_ms = 0.0;  // since the connection opened, on a monotonic clock
    BusDirection direction = BusDirection::EVENT;
    std::vector<std::uint8_t> bytes;
    std::string meaning;

    bool operator==(const BusEntry&) const = default;
};

}  // namespace vyri2c
