// `vyrctl verify`: whether the chip holds a configuration file, told in settings where it does not.
#include <ostream>

#include "bridge_options.hpp"
#include "checked_config.hpp"
#include "commands.hpp"
#include "exit_status.hpp"
#include "panel_data.hpp"
#include "vyr_panels/setting_differences.hpp"

namespace vyrctl {

namespace {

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
        "checks its read-back. Exit status: 0 when the chip holds the file, 3 when it differs (one\n"
        "line per setting on stdout), 1 when the kit cannot be reached, 2 for a file that cannot be\n"
        "read or that the chip cannot take.");
    cmd->callback([&ctx, options] {
        // A refused file never opens the port.
        auto checked = read_checked_config(ctx, options->config);
        if (!checked) return;
        auto bridge = open_bridge(options->bridge, ctx.ports);
        checked->controller.i2c_interface = bridge.get();
        const auto read_back = checked->controller.i2c_check_config();
        if (read_back.matches()) {
            ctx.out << "The chip holds " << options->config << ".\n";
            return;
        }
        ctx.out << "The chip differs from " << options->config << ", as writing the file and reading it back would show:\n";
        for (const auto& line : vyr_panels::describe_read_back(panel_description().write_read_frame_configs, read_back,
                                                               checked->config))
            ctx.out << "  " << line << "\n";
        ctx.status = STATUS_DIFFERS;
    });
}

}  // namespace vyrctl
