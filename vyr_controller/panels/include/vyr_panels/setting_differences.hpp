// Registers that hold something else than a configuration asked for, told as settings in physical terms.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vyr_panels/param_decoding.hpp"
#include "vyri2c/config/read_back_check.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_panels {

// A writable setting whose registers hold something else than an image asked for, as shown.
struct SettingReadBack {
    std::string yaml_id;
    // The image's value with its unit: "4.406 V".
    std::string asked;
    // The configuration's own value when it shows otherwise ("4.4", without the unit), else empty.
    std::string in_file;
    std::string unit;
    // The value read, with its unit, or "a code that the chip model cannot decode".
    std::string held;
    // The setting's registers in the image and as read: "0x5B", "0x50".
    std::string asked_bytes;
    std::string held_bytes;
};

struct SettingsReadBack {
    std::vector<SettingReadBack> settings;
    // The differing registers that no setting tells.
    vyri2c::ReadBack rest;
};

// Which settings are told: a caller may leave out those that the configuration does not use (the
// keys of a source mode it does not select); their registers are then told by others or as bytes.
using ToldSetting = std::function<bool(const PanelParam&)>;

// frame_configs are the panel description's write_read_frame_configs; config is the mapping
// whose image was written or compared. Every setting is told unless `told` says otherwise.
SettingsReadBack settings_read_back(const vyri2c::Value& frame_configs, const vyri2c::ReadBack& read_back,
                                    const vyri2c::Value& config, const ToldSetting& told = {});

// One line per writable setting whose registers read back differently, such as
// "VOVCH: wrote 4.406 V (4.4 in the file), read back 4.2 V (0x5B / 0x50)"; a differing register
// that no setting covers gets a line of raw bytes.
std::vector<std::string> describe_read_back(const vyri2c::Value& frame_configs, const vyri2c::ReadBack& read_back,
                                            const vyri2c::Value& config);

// One line per setting that the image stores as another value than the file gives, as the chip
// keeps only its nearest step: "VOVDIS 2.5 V is stored as 2.494 V".
std::vector<std::string> stored_value_notes(const vyri2c::Value& frame_configs, const std::vector<int>& image,
                                            const vyri2c::Value& config);

}  // namespace vyr_panels
