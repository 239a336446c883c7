// vyr58641-gui: the configuration tool's window on the ports of this machine.
#include <iostream>
#include <string>
#include <vector>

#include "vyr_controller/framework/command_line.hpp"
#include "vyr_controller/framework/unhandled_failure.hpp"
#include "vyr_controller/framework/vyr_application.hpp"
#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyrserial/ports.hpp"
#include "vyrserial/serial_links.hpp"
#ifdef VYR_GUI_WITH_SIM
#include "vyrsim/sim_link.hpp"
#endif

namespace {

std::vector<vyr_framework::PortEntry> system_ports() {
    std::vector<vyr_framework::PortEntry> ports;
    for (const auto& port : vyrserial::list_ports(true)) {
        ports.push_back({port.name, port.vendor_id, port.product_id});
    }
    return ports;
}

}  // namespace

int main(int argc, char** argv) {
    vyr_framework::VyrApplication app(argc, argv);
    try {
        vyr_framework::GuiEnvironment environment;
        environment.command_line =
            vyr_framework::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
        environment.list_ports = system_ports;
        environment.open_link = vyri2c::open_link;
        vyrserial::install_serial_links();
#ifdef VYR_GUI_WITH_SIM
        if (environment.command_line.simulate) vyrsim::register_sim_link();
#endif
        vyr_framework::VyrI2cGui window(vyr_framework::Constants{}, std::move(environment));
        return window.post_init();
    } catch (const vyri2c::UsageError& e) {
        std::cerr << "vyr58641-gui: " << e.what() << '\n';
        return 2;
    } catch (...) {
        // A start-up failure (a broken panel description, say) ends the program as an unhandled
        // failure does, without a window to show it in.
        std::cerr << vyr_framework::describe_failure(std::current_exception()) << '\n';
        return -1;
    }
}
