#include <ostream>

#include "commands.hpp"
#include "vyri2c/bridges/port_catalogue.hpp"

namespace vyrctl {

void add_ports_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("ports", "List the kit's serial ports (USB 1027/24577), one per line");
    auto all = std::make_shared<bool>(false);
    cmd->add_flag("--all", *all, "List every serial port");
    cmd->callback([&ctx, all] {
        for (const auto& port : ctx.ports.list(*all)) ctx.out << port.name << "\n";
    });
}

}  // namespace vyrctl
