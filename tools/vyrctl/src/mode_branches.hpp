// Which keys a configuration uses, given its source modes: a mode's unselected branch is not read.
#pragma once

#include <functional>
#include <string>

#include "vyri2c/core/value.hpp"

namespace vyrctl {

// The value of a mode key (SRC1_MODE, SRC2_MODE).
using ModeOf = std::function<vyri2c::Value(const std::string& mode_key)>;

// Whether the chip's configuration mapping reads the key: a key of the constant-voltage or MPPT
// branch only when its source's mode selects that branch ("Constant Voltage" exactly, anything
// else meaning MPPT); every other key always.
bool key_selected(const std::string& key, const ModeOf& mode_of);

}  // namespace vyrctl
