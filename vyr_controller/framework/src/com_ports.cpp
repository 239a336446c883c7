#include "vyr_controller/framework/com_ports.hpp"

#include <algorithm>

namespace vyr_framework {

namespace {

void add_once(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

std::vector<std::string> com_port_names(const std::vector<PortEntry>& ports,
                                        const CommandLine& command_line) {
    std::vector<std::string> names;
    for (const auto& port : ports) {
        if (command_line.debug || vyri2c::is_kit_converter(port)) {
            add_once(names, port.name);
        }
    }
    if (command_line.port) add_once(names, *command_line.port);
    if (command_line.simulate) add_once(names, SIMULATED_PORT_NAME);
    return names;
}

bool kit_listed(const std::vector<PortEntry>& ports, const CommandLine& command_line) {
    return command_line.port || command_line.simulate ||
           std::any_of(ports.begin(), ports.end(), [](const PortEntry& port) { return vyri2c::is_kit_converter(port); });
}

std::string selected_com_port(const std::vector<std::string>& names, const std::string& current) {
    if (names.empty()) return {};
    return current.empty() ? names.front() : current;
}

}  // namespace vyr_framework
