// The text of the simulated kit's state file: what the kit keeps while powered, and when it was saved.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "vyrsim/kit.hpp"

namespace vyrsim {

// Raised whenever the layout changes; a file of another format is not read.
inline constexpr int KIT_STATE_FORMAT = 1;

struct SavedKitState {
    KitState kit;
    std::chrono::system_clock::time_point saved_at;
};

std::string kit_state_text(const SavedKitState& saved);

// FormatError saying what is wrong: another format, a missing, repeated, unknown or malformed line.
SavedKitState parse_kit_state(std::string_view text);

}  // namespace vyrsim
