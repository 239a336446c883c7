#include <ostream>

#include "commands.hpp"
#include "vyrserial/ports.hpp"

namespace vyrctl {

void add_ports_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("ports", "List the kit's serial ports (USB 1027/24577), one per line");
    auto all = std::make_shared<bool>(false);
    cmd->add_flag("--all", *all, "List every serial port");
    cmd->callback([&ctx, all] {
        for (const auto& port : vyrserial::list_ports(*all)) ctx.out << port.name << "\n";
    });
}

}  // namespace vyrctl
