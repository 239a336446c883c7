// Which serial ports the COM-port list offers, and which one stays selected.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vyr_controller/framework/command_line.hpp"
#include "vyri2c/bridges/port_catalogue.hpp"

namespace vyr_framework {

inline constexpr const char* SIMULATED_PORT_NAME = "SIM";
inline constexpr const char* NO_KIT_TEXT = "No kit found: connect it, or start with --simulate";

using PortEntry = vyri2c::PortInfo;

// The system's serial ports in enumeration order; injected so tests and other catalogues can
// stand in for the system's.
using PortLister = std::function<std::vector<PortEntry>()>;

// Opens the link of a listed port name ("ttyUSB0", "SIM"); SerialError when it cannot.
using PortLinkOpener = std::function<std::unique_ptr<vyri2c::SerialLink>(const std::string& port_name)>;

// An entry of the list: the name the port is opened by, and why the user may not open it.
struct ComPortChoice {
    std::string name;
    std::optional<std::string> access_note;
};

// The kit's converters (every port in debug mode), then the port named on the command line and
// the simulated kit, each once; a port named on the command line that the system lists keeps
// its note.
std::vector<ComPortChoice> com_port_choices(const std::vector<PortEntry>& ports,
                                            const CommandLine& command_line);

// What the list shows: "ttyUSB0 (no permission)" for a port the user may not open, else its name.
std::string com_port_label(const ComPortChoice& choice);

// Whether the list offers a kit: one of the kit's converters, the simulated kit or the port named
// on the command line; the other ports that debug mode lists are none.
bool kit_listed(const std::vector<PortEntry>& ports, const CommandLine& command_line);

// A selected port stays selected even when it vanished; none selected takes the first; an empty
// list clears the selection.
std::string selected_com_port(const std::vector<ComPortChoice>& choices, const std::string& current);

}  // namespace vyr_framework
