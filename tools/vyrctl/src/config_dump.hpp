// A configuration file from the chip's registers: the write tab's settings that the chip holds.
#pragma once

#include <string>
#include <vector>

#include "thermistor_options.hpp"
#include "vyr_panels/panel_description.hpp"
#include "vyri2c/config/config_file.hpp"

namespace vyrctl {

struct ConfigDump {
    // As the window writes them: every writable parameter, frame by frame.
    std::vector<vyri2c::ConfigFrameValues> frames;
    // One line for each setting that no choice gives as the chip holds it, and for each register
    // with bits that no setting shows; empty when the file's image is the chip's.
    std::vector<std::string> unexpressed;
};

// The settings decoded from the chip's bytes (indexed by address), each as the choice of its
// control that the read value matches, else the nearest one; the keys of a source mode's
// unselected branch, and a code that the decoder refuses, at the power-on values; the thermistor
// entries from the network, which also decodes the temperatures. The file's image is compared with
// the chip's writable registers field by field: a setting it does not reproduce is named in
// unexpressed and its inline comment names the chip's code.
ConfigDump dump_config(const vyr_panels::PanelDescription& panels, const std::vector<int>& chip,
                       const ThermistorNetwork& network);

// The name in the file's title: the chip's name without its revision letter ("VYR58641").
std::string display_name(const vyr_panels::PanelDescription& panels);

}  // namespace vyrctl
