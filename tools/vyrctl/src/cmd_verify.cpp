// `vyrctl verify`: whether the chip holds a configuration file, told in settings where it does not.
#include <ostream>

#include "bridge_options.hpp"
#include "checked_config.hpp"
#include "chip_verification.hpp"
#include "commands.hpp"
#include "exit_status.hpp"

namespace vyrctl {

namespace {

// Filled by CLI11 during parsing and shared with the callback, which runs after add_verify_command
// has returned.
struct VerifyOptions {
    BridgeOptions bridge;
    std::string config;
};

}  // namespace

void add_verify_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("verify", "Read the chip and tell the settings whose registers differ from a file");
    auto options = std::make_shared<VerifyOptions>();
    add_bridge_options(*cmd, options->bridge);
    cmd->add_option("CONFIG", options->config, "Configuration file (YAML)")->required();
    cmd->footer(
        "Compares the chip's writable registers (CTRL aside) with the file's image, as 'vyrctl write'\n"
        "checks its read-back, and tells each setting that differs as the file asks it and as the\n"
        "chip holds it:\n"
        "  VOVDIS: the file asks 2.9 V (2.906 V as the chip stores it), the chip holds 2.513 V (0x1B / 0x06)\n"
        "Exit status: 0 when the chip holds the file, 3 when it differs (one line per setting on\n"
        "stdout), 1 when the kit cannot be reached, 2 for a file that cannot be read or that the chip\n"
        "cannot take.");
    cmd->callback([&ctx, options] {
        // A refused file never opens the port.
        auto checked = read_checked_config(ctx, options->config);
        if (!checked) return;
        auto bridge = open_bridge(options->bridge, ctx.ports, ctx.bus_recorder);
        // The controller borrows the bridge and does not own it. The pointer has to be set before
        // chip_differences, which gets its access to the chip through this controller, and the
        // bridge must stay open until that call is done.
        checked->controller.i2c_interface = bridge.get();
        // Takes the parsed file as well as the controller, so that a difference can be told as a
        // setting and not just as register bytes.
        const auto differences = chip_differences(checked->controller, checked->config);
        if (differences.empty()) {
            ctx.out << "The chip holds " << options->config << ".\n";
            return;
        }
        // Differences are this command's result and not a failure to run, so they go to ctx.out;
        // the status is what lets a script tell them from a match.
        ctx.out << "The chip does not hold what " << options->config << " asks:\n";
        for (const auto& line : differences) ctx.out << "  " << line << "\n";
        ctx.status = STATUS_DIFFERS;
    });
}

}  // namespace vyrctl
