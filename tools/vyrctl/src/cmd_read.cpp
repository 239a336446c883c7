#include <ostream>

#include "bridge_options.hpp"
#include "commands.hpp"
#include "vyri2c/config/image_export.hpp"

namespace vyrctl {

namespace {

struct ReadOptions {
    BridgeOptions bridge;
    int start = 0;
    int count = 49;
};

}  // namespace

void add_read_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("read", "Read consecutive registers in one burst");
    auto options = std::make_shared<ReadOptions>();
    add_bridge_options(*cmd, options->bridge);
    cmd->add_option("--start", options->start, "First register address")
        ->check(CLI::Range(0, 255))
        ->capture_default_str();
    cmd->add_option("--count", options->count, "Number of registers")
        ->check(CLI::Range(1, 255))
        ->capture_default_str();
    cmd->callback([&ctx, options] {
        auto bridge = open_bridge(options->bridge, ctx.ports);
        ctx.out << vyri2c::register_values_text(bridge->read_n_registers(options->start, options->count)) << "\n";
    });
}

}  // namespace vyrctl
