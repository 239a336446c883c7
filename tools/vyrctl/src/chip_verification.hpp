// Whether the chip holds a configuration, told in settings where it does not, as `vyrctl verify` tells it.
#pragma once

#include <string>
#include <vector>

#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/core/value.hpp"

namespace vyrctl {

// Reads the chip through the controller's bridge and compares its writable registers (CTRL aside)
// with the controller's image of `config`. One line per setting that differs, as the file asks it
// and as the chip holds it, then one per register whose bits no setting shows; the keys of a source
// mode that the configuration does not select ask for nothing. Empty when the chip holds it.
std::vector<std::string> chip_differences(vyri2c::VYR58641B_Controller& controller, const vyri2c::Value& config);

}  // namespace vyrctl
