// Which serial ports the COM-port list offers, and which one stays selected.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vyr_controller/framework/command_line.hpp"

namespace vyr_framework {

inline constexpr const char* SIMULATED_PORT_NAME = "SIM";

struct PortEntry {
    std::string name;  // short name: "ttyUSB0", "COM5"
    std::optional<int> vid;  // absent for ports that are not on USB
    std::optional<int> pid;
};

// The system's serial ports in enumeration order; injected so tests and other catalogues can
// stand in for the system's.
using PortLister = std::function<std::vector<PortEntry>()>;

// The kit's converters (every port in debug mode), then the port named on the command line and
// the simulated kit, each once.
std::vector<std::string> com_port_names(const std::vector<PortEntry>& ports,
                                        const CommandLine& command_line);

// A selected port stays selected even when it vanished; none selected takes the first; an empty
// list clears the selection.
std::string selected_com_port(const std::vector<std::string>& names, const std::string& current);

}  // namespace vyr_framework
