// A bus entry as the trace tests compare it: direction, bytes and meaning, without its time.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "vyri2c/bus_trace/bus_entry.hpp"

struct Seen {
    vyri2c::BusDirection direction;
    std::vector<std::uint8_t> bytes;
    std::string meaning;
    bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Seen& s) {
    out << static_cast<int>(s.direction) << " [";
    for (auto b : s.bytes) out << ' ' << int(b);
    return out << " ] " << s.meaning;
}
