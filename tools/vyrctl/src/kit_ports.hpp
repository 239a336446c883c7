// The kit's ports as 'vyrctl ports' lists them, and the hint that names them for a port not found.
#pragma once

#include <string>
#include <vector>

#include "vyri2c/bridges/port_catalogue.hpp"

namespace vyrctl {

// The kit's converters in the system's order, then the added links such as SIM.
std::vector<vyri2c::PortInfo> kit_ports(const vyri2c::PortCatalogue& ports);

// "Kit ports found: ttyUSB0, SIM ('vyrctl ports --all' lists every port).", or, without any,
// what to do about it.
std::string kit_ports_hint(const vyri2c::PortCatalogue& ports);

}  // namespace vyrctl
