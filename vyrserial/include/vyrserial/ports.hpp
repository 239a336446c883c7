// The serial ports of this machine through Qt Serial Port, as a port catalogue.
#pragma once

#include <vector>

#include "vyri2c/bridges/port_catalogue.hpp"

namespace vyrserial {

// Every serial port, by the short name the catalogue opens it with, with its USB ids.
std::vector<vyri2c::PortInfo> system_ports();

// system_ports, begun at once on a worker thread so that the system's slow enumeration overlaps a
// program's start-up: the first call returns that listing, every later call lists anew.
vyri2c::PortEnumerator early_system_ports();

// Lists the system's ports and opens them as QtSerialLinks; programs add the simulated kit to it.
vyri2c::PortCatalogue port_catalogue();

}  // namespace vyrserial
