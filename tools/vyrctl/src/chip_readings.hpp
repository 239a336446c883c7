// What the chip model decodes of the registers that the read tab leaves as bytes: the interrupt
// flags and the monitor's errors bit by bit, the temperature, the monitor's results, the part number.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "decoded_settings.hpp"
#include "thermistor_options.hpp"
#include "vyri2c/chips/register.hpp"

namespace vyrctl {

// The scale factors of sources 1 and 2 and the load, W per unit of a raw power value.
using PowerScales = std::array<std::optional<double>, 3>;

// The monitor's results are raw values in the mode its APM register gives (power or counter);
// a channel also gets its watts when it has a scale factor and the monitor is in power mode.
// bytes are indexed by register address.
std::vector<DecodedSetting> chip_readings(const vyri2c::RegisterSet& registers, const std::vector<int>& bytes,
                                          const ThermistorNetwork& network, const PowerScales& scales);

// Whether the monitor of the register bytes gives its results in power mode.
bool monitor_in_power_mode(const vyri2c::RegisterSet& registers, const std::vector<int>& bytes);

}  // namespace vyrctl
