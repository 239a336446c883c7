// The GUI's command line: the debug switch, the simulated kit and an explicit port.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vyr_framework {

struct CommandLine {
    // Lists every serial port instead of only the kit's converters.
    bool debug = false;
    // Lists the simulated kit "SIM".
    bool simulate = false;
    // The simulated kit's light, generator voltage and temperature held at their means, so that
    // settings measured one after the other can be compared (characterisations).
    bool steady = false;
    // Listed and selected at start-up.
    std::optional<std::string> port;
    // Prints the program's version instead of opening the window.
    bool version = false;
    // Prints USAGE instead of opening the window.
    bool help = false;
};

// The switches, one per line, for --help and after a usage error.
extern const char* const USAGE;

// The arguments after the program name, in any order; Qt's own options are left to Qt.
// UsageError naming an argument that is none of these, "--port" without a name, or "--steady"
// without "--simulate".
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// Looks up an environment variable (std::getenv in the program, a table in tests).
using Environment = std::function<const char*(const char*)>;

// The line that says why the window cannot open where there is no display to show it on (on
// Linux without DISPLAY or WAYLAND_DISPLAY, and without a platform chosen through
// QT_QPA_PLATFORM or -platform); nothing when it can.
std::optional<std::string> missing_display(const std::vector<std::string>& arguments, const Environment& environment);

}  // namespace vyr_framework
