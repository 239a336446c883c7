#include "vyr_controller/framework/command_line.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

namespace {

constexpr std::array<std::string_view, 6> DEBUG_SWITCHES = {"-d",  "-D",     "--d",
                                                            "--D", "-debug", "-Debug"};

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine command_line;
    command_line.debug = !arguments.empty() &&
                         std::find(DEBUG_SWITCHES.begin(), DEBUG_SWITCHES.end(), arguments[0]) !=
                             DEBUG_SWITCHES.end();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--simulate") {
            command_line.simulate = true;
        } else if (arguments[i] == "--version") {
            command_line.version = true;
        } else if (arguments[i] == "--port") {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                throw vyri2c::UsageError("--port needs a port name, e.g. --port ttyUSB0");
            }
            command_line.port = arguments[++i];
        }
    }
    return command_line;
}

}  // namespace vyr_framework
