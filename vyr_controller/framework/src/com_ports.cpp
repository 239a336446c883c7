/*
 * Decides which serial ports the user can choose from, given the ports found and the command line.
 * com_port_choices builds the list, com_port_label words one entry of it, and selected_com_port
 * settles which name is selected.
 */
#include "vyr_controller/framework/com_ports.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "vyri2c/bridges/port_access.hpp"

namespace vyr_framework {

namespace {

// The first entry with a name wins and keeps its access note, so a --port that repeats a listed
// converter adds nothing.
void add_once(std::vector<ComPortChoice>& choices, ComPortChoice choice) {
    const auto same_name = [&choice](const ComPortChoice& listed) { return listed.name == choice.name; };
    if (std::none_of(choices.begin(), choices.end(), same_name)) choices.push_back(std::move(choice));
}

}  // namespace

std::vector<ComPortChoice> com_port_choices(const std::vector<PortEntry>& ports,
                                            const CommandLine& command_line) {
    std::vector<ComPortChoice> choices;
    for (const auto& port : ports) {
        if (command_line.debug || vyri2c::is_kit_converter(port)) add_once(choices, {port.name, port.access_note});
    }
    if (command_line.port) {
        const auto& name = *command_line.port;
        const auto listed =
            std::find_if(ports.begin(), ports.end(), [&name](const PortEntry& port) { return port.name == name; });
        // A port named on the command line is listed even if it was not found; it then carries no
        // access note.
        add_once(choices, {name, listed == ports.end() ? std::nullopt : listed->access_note});
    }
    if (command_line.simulate) add_once(choices, {SIMULATED_PORT_NAME, std::nullopt});
    return choices;
}

std::string com_port_label(const ComPortChoice& choice) {
    return choice.access_note ? fmt::format("{} ({})", choice.name, vyri2c::NO_PERMISSION) : choice.name;
}

bool kit_listed(const std::vector<PortEntry>& ports, const CommandLine& command_line) {
    return command_line.port || command_line.simulate ||
           std::any_of(ports.begin(), ports.end(), [](const PortEntry& port) { return vyri2c::is_kit_converter(port); });
}

// An empty list clears the selection. Otherwise the current name stays, and the first choice steps
// in only when there is none.
std::string selected_com_port(const std::vector<ComPortChoice>& choices, const std::string& current) {
    if (choices.empty()) return {};
    return current.empty() ? choices.front().name : current;
}

}  // namespace vyr_framework
