// The read tab's decoded display without a window: the panel's settings decoded from register bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vyr_panels/param_decoding.hpp"
#include "vyri2c/core/value.hpp"

namespace vyrctl {

// A setting or a reading that registers hold, decoded.
struct DecodedSetting {
    // The panel's yaml_id, or the name of a reading that the panel does not show (TEMPDATA).
    std::string key;
    std::string label;
    // In the decoder's argument order.
    std::vector<int> addresses;
    // The decoder's result; nothing when it refuses the code, and then its reason.
    std::optional<vyri2c::Value> value;
    std::string refusal;
    // In the panel's words: a file word as its combo-box text, an on/off setting as Enable or
    // Disable, a flag as set or clear, a number in its format.
    std::string shown;
    // The unit of its label ("V" of "... (V)") when shown is a number, else empty.
    std::string unit;
};

// What a flag's bit shows: "set" or "clear".
std::string flag_text(const vyri2c::Value& bit);

// Every parameter of the frames (the panel's write_read_frame_configs) that a decoder reads, in
// description order; bytes are indexed by register address.
std::vector<DecodedSetting> decode_settings(const vyri2c::Value& frame_configs, const std::vector<int>& bytes,
                                            const vyr_panels::EntryNumber& entries);

}  // namespace vyrctl
