// vyr58641-gui: the VYR58641 configuration tool's window on the ports of this machine.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "vyr_controller/application/vyr58641_gui.hpp"
#include "vyr_controller/framework/command_line.hpp"
#include "vyr_controller/framework/unhandled_failure.hpp"
#include "vyr_controller/framework/vyr_application.hpp"
#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/version.hpp"
#include "vyrserial/ports.hpp"
#ifdef VYR_GUI_WITH_SIM
#include "vyrsim/sim_link.hpp"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    vyr_framework::CommandLine command_line;
    try {
        command_line = vyr_framework::parse_command_line(arguments);
    } catch (const vyri2c::UsageError& e) {
        std::cerr << "vyr58641-gui: " << e.what() << '\n' << vyr_framework::USAGE;
        return 2;
    }
    // Answered before Qt starts, so that they need no display.
    if (command_line.help) {
        std::cout << vyr_framework::USAGE;
        return 0;
    }
    if (command_line.version) {
        std::cout << "vyr58641-gui " << vyri2c::PROGRAM_VERSION << '\n';
        return 0;
    }
    // Qt would abort without a display; one line says what is missing.
    if (const auto missing = vyr_framework::missing_display(arguments, [](const char* name) { return std::getenv(name); })) {
        std::cerr << *missing << '\n';
        return 1;
    }
    // The system's port enumeration is slow; it runs while Qt starts.
    auto system_ports = vyrserial::early_system_ports();
    vyr_framework::VyrApplication app(argc, argv);
    try {
        vyr_framework::GuiEnvironment environment;
        environment.command_line = command_line;
        // The window lists the system's ports itself (the kit's, or all in debug mode) and adds
        // the simulated kit; the catalogue opens whichever is selected.
        auto ports = std::make_shared<vyri2c::PortCatalogue>(vyrserial::port_catalogue());
#ifdef VYR_GUI_WITH_SIM
        if (environment.command_line.simulate) {
            vyrsim::SimulatedKitOptions kit;
            kit.kit.model.steady = environment.command_line.steady;
            vyrsim::add_simulated_kit(*ports, kit);
        }
#endif
        environment.list_ports = system_ports;
        environment.open_link = [ports](const std::string& name) { return ports->open(name); };
        return vyr_application::make_vyr58641_window(std::move(environment))->post_init();
    } catch (...) {
        // A start-up failure (a broken panel description, say) ends the program as an unhandled
        // failure does, without a window to show it in.
        std::cerr << "vyr58641-gui could not start: " << vyr_framework::failure_reason(std::current_exception())
                  << '\n';
        return -1;
    }
}
