// The REGISTER VALUE pairs of `vyrctl set`, checked all before any is written.
#pragma once

#include <string>
#include <vector>

#include "vyri2c/chips/register.hpp"
#include "vyri2c/core/i2c_driver.hpp"

namespace vyrctl {

struct RegisterAssignment {
    vyri2c::Register reg;
    int value;
};

// Registers by name ("VOVDIS") or address (0x05, 5, 0b101), values in the raw tab's forms (0x1F,
// 0b101, 200). UsageError for an odd count, an unknown register (with the closest name), a
// read-only one, or a value that is no number or lies outside 0 to 255, with the raw tab's texts.
std::vector<RegisterAssignment> register_assignments(const std::vector<std::string>& words,
                                                     const vyri2c::RegisterSet& registers);

// One assignment written and read back, as `vyrctl set` tells it.
struct AssignmentOutcome {
    // "Register 0x0B (VOVCH): written 0x4B, read back 0x4B", "..., not read back" for CTRL (a
    // command the chip acts on, not a setting it keeps), or "Register 0x0B (VOVCH): wrote 0x5B,
    // read back 0x50." when the chip holds something else.
    std::string line;
    bool differs = false;
};

AssignmentOutcome write_assignment(vyri2c::I2cDriver& bridge, const RegisterAssignment& assignment);

}  // namespace vyrctl
