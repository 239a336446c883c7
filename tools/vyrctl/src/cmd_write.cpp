#include <ostream>

#include "bridge_options.hpp"
#include "commands.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"

namespace vyrctl {

namespace {

struct WriteOptions {
    BridgeOptions bridge;
    std::string config;
};

}  // namespace

void add_write_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("write", "Write a configuration file to the chip and read it back");
    auto options = std::make_shared<WriteOptions>();
    add_bridge_options(*cmd, options->bridge);
    cmd->add_option("CONFIG", options->config, "Configuration file (YAML)")->required();
    cmd->callback([&ctx, options] {
        // A configuration that does not convert never opens the port.
        auto controller = configured_controller(options->config, nullptr);
        auto bridge = open_bridge(options->bridge, ctx.ports);
        controller.i2c_interface = bridge.get();
        controller.i2c_write_config();
        controller.i2c_read_config();
        ctx.out << "Registers written successfully.\n";
    });
}

void add_sweep_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand(
        "sweep", "Write every combination of the listed values of a configuration, one per ENTER");
    auto options = std::make_shared<WriteOptions>();
    add_bridge_options(*cmd, options->bridge);
    cmd->add_option("CONFIG", options->config, "Configuration file (YAML) with lists of values to sweep")
        ->required();
    cmd->callback([&ctx, options] {
        auto config = vyri2c::VYR58641B_Controller::read_yaml(options->config);
        auto bridge = open_bridge(options->bridge, ctx.ports);
        vyri2c::VYR58641B_Controller controller(bridge.get());
        controller.loop_configs(config, ctx.in, ctx.out);
    });
}

}  // namespace vyrctl
