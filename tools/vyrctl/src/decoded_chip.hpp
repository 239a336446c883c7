// Every register of the chip read and decoded, as `vyrctl read --decode` shows it.
#pragma once

#include <vector>

#include "chip_readings.hpp"
#include "decoded_settings.hpp"
#include "thermistor_options.hpp"
#include "vyri2c/core/i2c_driver.hpp"

namespace vyrctl {

struct DecodedChip {
    // Indexed by register address.
    std::vector<int> bytes;
    // The panel's settings, then what the chip model decodes of the other registers.
    std::vector<DecodedSetting> settings;
};

// Reads the register map (which clears the chip's interrupt flags) and decodes it with the
// thermistor network and the monitor's scale factors.
DecodedChip read_decoded_chip(vyri2c::I2cDriver& bridge, const ThermistorNetwork& network, const PowerScales& scales);

}  // namespace vyrctl
