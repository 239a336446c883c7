// `vyrctl dump`: the chip's registers as a configuration file.
#include <ostream>

#include "bridge_options.hpp"
#include "commands.hpp"
#include "config_dump.hpp"
#include "exit_status.hpp"
#include "panel_data.hpp"
#include "register_map_read.hpp"
#include "thermistor_options.hpp"

namespace vyrctl {

namespace {

// An empty file name stands for stdout. The network is not read from the chip: it is both written
// to the file and used to decode the temperature limits, so wrong values here give wrong
// temperatures.
struct DumpOptions {
    BridgeOptions bridge;
    std::string file;
    ThermistorNetwork network;
};

}  // namespace

void add_dump_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("dump", "Read the chip and write its settings as a configuration file");
    auto options = std::make_shared<DumpOptions>();
    add_bridge_options(*cmd, options->bridge);
    cmd->add_option("FILE", options->file, "Configuration file to write (replaced whole); stdout without it");
    add_thermistor_options(*cmd, options->network);
    cmd->footer(
        "The file has the layout and comments of the window's saved files; 'vyrctl image' of it gives\n"
        "back the chip's writable registers (CTRL is 0x01 in every image). The keys of a source mode\n"
        "that the chip does not use get their power-on values; the thermistor keys are those of\n"
        "--rth0, --beta, --rdiv and --t0, which also decode the temperature limits.\n"
        "A code that no choice gives is written as its nearest choice (or the power-on value when the\n"
        "chip model cannot decode it), with a comment naming the chip's code; such settings are named\n"
        "on stderr and the exit status is 3.");
    cmd->callback([&ctx, options] {
        const auto& panels = panel_description();
        auto bridge = open_bridge(options->bridge, ctx.ports, ctx.bus_recorder);
        // All registers are read before any output starts, so an exception from the bridge leaves
        // an existing file as it was.
        const auto chip = read_writable_registers(*bridge, panels.VYR_CLASS->REG());
        const auto dump = dump_config(panels, chip, options->network);
        if (options->file.empty()) {
            // Both branches produce the same layout from the same frames; here the text is itself
            // the output, so no closing message may be added to stdout.
            ctx.out << vyri2c::config_file_text(display_name(panels), dump.frames, vyri2c::vyr58641_combobox_to_yaml());
        } else {
            vyri2c::write_config_file(options->file, display_name(panels), dump.frames,
                                      vyri2c::vyr58641_combobox_to_yaml());
            ctx.out << "The chip's configuration is in " << options->file << ".\n";
        }
        // Sent to stderr, so that a dump on stdout stays a valid configuration file.
        for (const auto& line : dump.unexpressed) ctx.err << line << "\n";
        // The dump is still complete in this case; the status only tells that reading it back
        // gives other codes for the settings named.
        if (!dump.unexpressed.empty()) ctx.status = STATUS_DIFFERS;
    });
}

}  // namespace vyrctl
