// Reads of the chip's registers that a noisy line cannot pass off as the chip's: the bridge
// protocol has no checksum, so a register is believed when two reads agree.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vyri2c/chips/register.hpp"
#include "vyri2c/core/i2c_driver.hpp"

namespace vyri2c {

// Count registers from start, read until two reads agree on the writable registers among them
// (the flag registers clear when read and the measurements move, so only those are compared):
// up to three tries of two reads, any two reads of them agreeing. ChipStateError when none
// agree, naming a register that read differently; bridge errors pass through.
std::vector<int> steady_read(I2cDriver& bridge, const RegisterSet& registers, int start, int count);

struct RegisterDifference {
    int address = 0;
    int expected = 0;
    int read = 0;
};

// Reads the span of the expected registers (address, value) in one burst and re-reads each one
// that differs on its own, up to three times, before believing it: on a noisy line about one
// 22-byte read in five has a flipped byte. The differences that remain, in address order.
std::vector<RegisterDifference> confirm_registers(I2cDriver& bridge, std::vector<std::pair<int, int>> expected);

// "VOVCH (0x07) reads 0x3B, not 0x3A".
std::string difference_text(const RegisterSet& registers, const RegisterDifference& difference);

}  // namespace vyri2c
