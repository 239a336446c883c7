// The GUI's command line: the debug switch, the simulated kit and an explicit port.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vyr_framework {

struct CommandLine {
    // Lists every serial port instead of only the kit's converters.
    bool debug = false;
    // Lists the simulated kit "SIM".
    bool simulate = false;
    // Listed and selected at start-up.
    std::optional<std::string> port;
    // Prints the program's version instead of opening the window.
    bool version = false;
};

// The arguments after the program name. The debug switch counts only as the first argument;
// "--simulate", "--version" and "--port NAME" anywhere. UsageError for "--port" without a name.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

}  // namespace vyr_framework
