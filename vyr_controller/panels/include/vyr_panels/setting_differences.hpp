// Registers that hold something else than a configuration asked for, told as settings in physical terms.
#pragma once

#include <string>
#include <vector>

#include "vyri2c/config/read_back_check.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_panels {

// frame_configs are the panel description's write_read_frame_configs.
// One line per writable setting whose registers read back differently, such as
// "VOVCH: wrote 4.406 V (4.4 in the file), read back 4.2 V (0x5B / 0x50)"; a differing register
// that no setting covers gets a line of raw bytes. config is the mapping whose image was written.
std::vector<std::string> describe_read_back(const vyri2c::Value& frame_configs, const vyri2c::ReadBack& read_back,
                                            const vyri2c::Value& config);

// One line per setting that the image stores as another value than the file gives, as the chip
// keeps only its nearest step: "VOVDIS 2.5 V is stored as 2.494 V".
std::vector<std::string> stored_value_notes(const vyri2c::Value& frame_configs, const std::vector<int>& image,
                                            const vyri2c::Value& config);

}  // namespace vyr_panels
