// The read tab's decoded display without a window: the panel's settings decoded from register bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vyr_panels/param_decoding.hpp"
#include "vyri2c/core/value.hpp"

namespace vyrctl {

struct DecodedSetting {
    vyr_panels::PanelParam param;
    // In the decoder's argument order.
    std::vector<int> addresses;
    // The decoder's result; nothing when it refuses the code, and then its reason.
    std::optional<vyri2c::Value> value;
    std::string refusal;
    // As the read tab shows it: a file word as its combo-box text, a number in the parameter's
    // number format.
    std::string shown;
    // The unit of its label ("V" of "... (V)") when shown is a number, else empty.
    std::string unit;
};

// Every parameter of the frames (the panel's write_read_frame_configs, which must outlive the
// result) that a decoder reads, in description order; bytes are indexed by register address.
std::vector<DecodedSetting> decode_settings(const vyri2c::Value& frame_configs, const std::vector<int>& bytes,
                                            const vyr_panels::EntryNumber& entries);

}  // namespace vyrctl
