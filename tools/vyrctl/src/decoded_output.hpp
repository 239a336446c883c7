// What `vyrctl read --decode` prints: the registers with the settings they hold, as lines or JSON.
#pragma once

#include <iosfwd>
#include <vector>

#include "decoded_settings.hpp"
#include "vyri2c/chips/register.hpp"

namespace vyrctl {

// One line per register of the map ("0x05  VOVDIS  0x06"), then one indented line per setting
// that the register holds ("VOVDIS  2.513 V"); a setting of several registers comes once, under
// its first one, with their names. bytes are indexed by register address.
void print_decoded_lines(std::ostream& out, const vyri2c::RegisterSet& registers, const std::vector<int>& bytes,
                         const std::vector<DecodedSetting>& settings);

// The same as one JSON object: "registers", a list of {address, name, access, value, hex,
// settings}, and "settings", by key, each {label, registers, value, shown, unit}. The value is the
// decoder's result as scripts compare it (true rather than "Enable" or "set"; null and an "error"
// when it refuses the code); shown is the line's text.
void print_decoded_json(std::ostream& out, const vyri2c::RegisterSet& registers, const std::vector<int>& bytes,
                        const std::vector<DecodedSetting>& settings);

}  // namespace vyrctl
