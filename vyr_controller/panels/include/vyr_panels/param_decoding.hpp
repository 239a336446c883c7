// Register bytes turned into the settings of the panel description, through each parameter's decoder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyr_panels {

// A parameter of a frame of the write and read tabs.
struct PanelParam {
    const vyri2c::Value* frame;
    std::string yaml_id;
    const vyri2c::Value* param;

    bool writable() const;
    // The label's unit: the text in its last brackets ("V" of "Overcharge threshold VOVCH (V)").
    std::string unit() const;
};

// The parameters of the frames (write_read_frame_configs) that a decoder reads from registers,
// in order.
std::vector<PanelParam> decoded_params(const vyri2c::Value& frame_configs);

// Its register addresses, in the decoder's argument order; FormatError with the yaml_id and
// " parameter wrongly configured: register address must be either an int or a list of int".
std::vector<int> register_addresses(const PanelParam& param);

// The number that an entry of "register_decoder_entries" contributes, by its yaml_id.
using EntryNumber = std::function<vyri2c::Value(const std::string& yaml_id)>;

// The decoder's result for bytes indexed by register address: one argument per address, then,
// for a single address, the entries' numbers. The decoder's own errors pass through.
vyri2c::Value decode_param(const PanelParam& param, const std::vector<int>& bytes, const EntryNumber& entry_number);

}  // namespace vyr_panels
