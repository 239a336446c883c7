// What the chip says of itself after an APM window: its status bits and the monitor's error flags.
#pragma once

#include <string>
#include <vector>

#include "vyri2c/chips/vyr58641b.hpp"

namespace vyr_monitoring {

struct ChipFlag {
    std::string id;     // "OVERDISCHARGE", "SRC1_OVERFLOW": stable, for object names and files
    std::string label;  // "Overdischarge", "SRC1 overflow": as shown
    bool on = false;

    friend bool operator==(const ChipFlag&, const ChipFlag&) = default;
};

struct ChipStatus {
    // STATUS0 bits 0 to 5, then STATUS1 bits 0 to 3.
    std::vector<ChipFlag> status;
    // APMERR bits 0 to 6.
    std::vector<ChipFlag> monitor_errors;

    // The monitor flagged the window: its measurements are not to be trusted.
    bool monitor_error() const;
};

// The flags through the chip's own decoders; AssertionError for a byte outside 0..255.
ChipStatus decode_chip_status(const vyri2c::VYR58641B& chip, int status0, int status1, int apmerr);

}  // namespace vyr_monitoring
