// Every register of the chip's map read from the chip, each at its own address.
#pragma once

#include <vector>

#include "vyri2c/chips/register.hpp"
#include "vyri2c/config/register_config.hpp"
#include "vyri2c/core/i2c_driver.hpp"

namespace vyrctl {

// Bytes indexed by register address (256 of them; addresses outside the map hold 0). The map is
// not contiguous (0x00 to 0x2B, then the part number at 0xE0 to 0xE4): one burst per run of
// consecutive addresses, so that no register is taken from bytes that follow another run.
std::vector<int> read_register_map(vyri2c::I2cDriver& bridge, const vyri2c::RegisterSet& registers);

// Only the span from the first to the last writable register, in one burst, so that the interrupt
// flags beyond it (cleared when read) stay as they are; read until two reads agree (ChipStateError
// when none do); indexed as above.
std::vector<int> read_writable_registers(vyri2c::I2cDriver& bridge, const vyri2c::RegisterSet& registers);

// A controller's register image indexed by address in the same way; ValueError when an entry is
// not a byte.
std::vector<int> bytes_by_address(const vyri2c::RegisterSetConfig& image);

}  // namespace vyrctl
