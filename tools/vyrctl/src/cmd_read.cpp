#include <ostream>

#include "bridge_options.hpp"
#include "commands.hpp"
#include "number_options.hpp"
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
    add_int_option(*cmd, "--start", options->start, 0, 255, "First register address, 0 to 255");
    add_int_option(*cmd, "--count", options->count, 1, 255, "Number of registers, 1 to 255");
    cmd->callback([&ctx, options] {
        auto bridge = open_bridge(options->bridge, ctx.ports);
        ctx.out << vyri2c::register_values_text(bridge->read_n_registers(options->start, options->count)) << "\n";
    });
}

}  // namespace vyrctl
