// The bus log's entries as text lines and as JSON lines, the same in every program that shows them.
#pragma once

#include <string>

#include "vyri2c/bus_trace/bus_entry.hpp"

namespace vyri2c {

// "→" sent, "←" received, "!" an event.
const char* direction_symbol(BusDirection direction);
// "sent", "received", "event".
const char* direction_name(BusDirection direction);

// Everything but the time: "→  53 A2 02 05 06 50  S 0xA2 W 1 byte from 0x05: VOVDIS=0x06 P".
std::string entry_body(const BusEntry& entry);
// "    12.345 ms  " and the body.
std::string entry_line(const BusEntry& entry);
// {"time_ms":12.345,"direction":"sent","bytes":"53 A2 02 05 06 50","meaning":"..."}
std::string entry_json(const BusEntry& entry);

}  // namespace vyri2c
