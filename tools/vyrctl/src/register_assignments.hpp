// The REGISTER VALUE pairs of `vyrctl set`, checked all before any is written.
#pragma once

#include <string>
#include <vector>

#include "vyri2c/chips/register.hpp"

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

}  // namespace vyrctl
