/*
 * Renders a recorded entry in two forms: a line for reading, with time, direction symbol, bytes
 * and meaning, and a JSON object on one line. Both take the bytes through hex_bytes, so they show
 * them alike.
 */
#include "vyri2c/bus_trace/bus_entry_text.hpp"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "vyri2c/bus_trace/transfer_text.hpp"

namespace vyri2c {

const char* direction_symbol(BusDirection direction) {
    switch (direction) {
        case BusDirection::SENT: return "→";
        case BusDirection::RECEIVED: return "←";
        case BusDirection::EVENT: break;
    }
    return "!";
}

const char* direction_name(BusDirection direction) {
    switch (direction) {
        case BusDirection::SENT: return "sent";
        case BusDirection::RECEIVED: return "received";
        case BusDirection::EVENT: break;
    }
    return "event";
}

std::string entry_body(const BusEntry& entry) {
    const auto hex = hex_bytes(entry.bytes);
    // Without bytes their gap goes too, so an event reads "!  connection closed".
    return fmt::format("{}  {}{}", direction_symbol(entry.direction), hex.empty() ? "" : hex + "  ", entry.meaning);
}

std::string entry_line(const BusEntry& entry) {
    return fmt::format("{:10.3f} ms  {}", entry.time_ms, entry_body(entry));
}

std::string entry_json(const BusEntry& entry) {
    // The ordered type keeps the keys in the order written here, and dump without an indent adds
    // no line breaks.
    const nlohmann::ordered_json line = {
        // Microseconds are as fine as the clocks behind the entries go.
        {"time_ms", std::round(entry.time_ms * 1000.0) / 1000.0},
        {"direction", direction_name(entry.direction)},
        {"bytes", hex_bytes(entry.bytes)},
        {"meaning", entry.meaning},
    };
    return line.dump();
}

}  // namespace vyri2c
