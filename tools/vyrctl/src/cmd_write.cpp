/*
 * Adds the write and sweep sub-commands, which put one configuration, or each combination of a
 * file's listed values, on the chip. Both check the file first and open the bridge only once the
 * check lets them go on. The controller then writes through that bridge and compares the
 * read-back, using describe_in_settings to word what differs. A mismatch arrives as a
 * ReadBackError, which report_read_back turns into lines on ctx.err and an exit status.
 */
#include <ostream>

#include "bridge_options.hpp"
#include "commands.hpp"
#include "panel_data.hpp"
#include "vyr_panels/setting_differences.hpp"
#include "vyri2c/config/config_check.hpp"
#include "vyri2c/config/read_back_check.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"

namespace vyrctl {

namespace {

// Serves both write and sweep; each command makes its own instance, so the two never share values.
struct WriteOptions {
    BridgeOptions bridge;
    std::string config;
    bool force = false;
};

// A write whose read-back differs exits with this status, apart from a connection failure's 1.
constexpr int READ_BACK_DIFFERS = 3;

// Passed to the controller as a callback: the controller knows registers, while the panel
// description needed to name settings is supplied here.
std::vector<std::string> describe_in_settings(const vyri2c::ReadBack& read_back, const vyri2c::Value& config) {
    return vyr_panels::describe_read_back(panel_description().write_read_frame_configs, read_back, config);
}

// Sets the status and returns instead of throwing on, so the command ends normally with status 3.
// Other exceptions are not caught in this file and pass to the caller.
void report_read_back(Context& ctx, const vyri2c::ReadBackError& e) {
    ctx.err << "The registers read back differ from those written:\n";
    for (const auto& line : e.lines()) ctx.err << "  " << line << "\n";
    ctx.status = READ_BACK_DIFFERS;
}

}  // namespace

void add_write_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("write", "Write a configuration file to the chip and read it back");
    auto options = std::make_shared<WriteOptions>();
    add_bridge_options(*cmd, options->bridge);
    cmd->add_option("CONFIG", options->config, "Configuration file (YAML)")->required();
    cmd->add_flag("--force", options->force, "Write a configuration that breaks the window's interlock rules");
    cmd->footer(
        "A configuration that the window's interlocks would refuse (a source in constant-voltage mode\n"
        "whose low threshold is not 0.113 V, storage thresholds out of order) is refused, one line per\n"
        "rule on stderr, and nothing is written (exit status 1); --force writes it anyway.");
    cmd->callback([&ctx, options] {
        // A configuration that does not convert or that the interlocks refuse never opens the port.
        auto controller = configured_controller(
            ctx, {options->config, options->force, "nothing was written to the chip; --force writes it anyway"});
        // Empty when the file was refused; configured_controller has already told why, so nothing
        // is added here.
        if (!controller) return;
        auto bridge = open_bridge(options->bridge, ctx.ports, ctx.bus_recorder);
        // The controller comes without a bridge and borrows this one, so the pointer must be set
        // before the write and the bridge must outlive it.
        controller->i2c_interface = bridge.get();
        try {
            // The file is read again because configured_controller hands back the controller
            // alone, without the parsed values that the describer needs.
            controller->i2c_write_checked_config(vyri2c::read_yaml_file(options->config), describe_in_settings);
        } catch (const vyri2c::ReadBackError& e) {
            return report_read_back(ctx, e);
        }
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
    cmd->add_flag("--force", options->force, "Sweep combinations that break the window's interlock rules");
    cmd->footer(
        "The sweep file is a complete configuration, as 'vyrctl image' takes it, in which any value\n"
        "may be a list, such as SRC1_MPPT_RATIO: [35, 50, 65] (examples/sweep.yaml). Every combination\n"
        "of the listed values is written in turn, the last listed key changing fastest, and the\n"
        "next one waits for ENTER. Before the port is opened, each listed value is checked on its\n"
        "own, with the other keys at their first values: a value that the chip cannot take stops\n"
        "the sweep with its key, its value and what is accepted, and nothing is written. Every\n"
        "combination is checked against the window's interlock rules too: the first that breaks\n"
        "one is named by its step and nothing is written, unless --force is given.");
    cmd->callback([&ctx, options] {
        // Filled by read_yaml_file and passed on to the check, so keys given twice in the file can
        // be told along with its other findings.
        std::vector<vyri2c::DuplicateKey> duplicates;
        auto config = vyri2c::read_yaml_file(options->config, duplicates);
        // Every listed value is checked before the port is opened, so a refused one writes nothing.
        const auto check = vyri2c::check_vyr58641b_sweep(config, vyri2c::repeated_keys(duplicates));
        // False means the sweep must not start. The return comes before open_bridge, which is what
        // keeps a refused file away from the port.
        if (!report_check(ctx, check,
                          {options->config, options->force, "nothing was written; --force sweeps it anyway"}))
            return;
        auto bridge = open_bridge(options->bridge, ctx.ports, ctx.bus_recorder);
        vyri2c::VYR58641B_Controller controller(bridge.get());
        try {
            // Runs the whole sweep, taking ENTER from ctx.in and prompting on ctx.out. Lists of
            // three and two values make 3 x 2 = 6 combinations. A read-back mismatch leaves the
            // loop as an exception, so later combinations are not written and the chip keeps the
            // one that failed.
            controller.loop_configs(config, ctx.in, ctx.out, describe_in_settings);
        } catch (const vyri2c::ReadBackError& e) {
            report_read_back(ctx, e);
        }
    });
}

}  // namespace vyrctl
