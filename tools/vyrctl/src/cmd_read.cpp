/*
 * Adds the read sub-command, which prints one burst of raw register values or, with --decode, the
 * chip's registers as settings and measurements. Parsing fills a shared ReadOptions. The callback
 * first turns away options that belong to the other form, and then either reads the burst itself
 * or hands over to print_decoded. Both paths open the bridge after that check, so a usage error
 * does not touch the port.
 */
#include <array>
#include <ostream>

#include "bridge_options.hpp"
#include "commands.hpp"
#include "decoded_chip.hpp"
#include "decoded_output.hpp"
#include "number_options.hpp"
#include "panel_data.hpp"
#include "thermistor_options.hpp"
#include "vyri2c/config/image_export.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyrctl {

namespace {

// The initial values stand when an option is absent; check_read_options therefore looks at the
// command line and not at these fields to learn what the user gave.
struct ReadOptions {
    BridgeOptions bridge;
    int start = 0;
    int count = 49;
    bool decode = false;
    std::string format = "text";
    ThermistorNetwork network;
    PowerScales scales;
};

// Same order as ReadOptions::scales: entry c names the option that fills scales[c], and
// print_decoded relies on that when it names an option in a warning.
constexpr std::array<const char*, 3> SCALE_OPTIONS = {"--alpha-src1", "--alpha-src2", "--alpha-load"};

// Options of the other form would be ignored without a word.
void check_read_options(const CLI::App& cmd, const ReadOptions& options) {
    const std::vector<std::string> burst_only = {"--start", "--count"};
    const std::vector<std::string> decode_only = {"--format", "--rth0",        "--beta",        "--rdiv",
                                                  "--t0",     "--alpha-src1", "--alpha-src2", "--alpha-load"};
    // Picks the list that does not fit the chosen form. For 'read --decode --count 5' that is
    // burst_only: --start has count() 0 and passes, --count has 1 and throws. Defaults do not
    // raise count(), so an untouched --format is no error. Each name must be registered on the
    // command, since get_option throws for an unknown one.
    for (const auto& name : options.decode ? burst_only : decode_only)
        if (cmd.get_option(name)->count() > 0)
            throw vyri2c::UsageError(name + (options.decode ? " does not apply with --decode"
                                                                         : " applies only with --decode"));
}

void print_decoded(Context& ctx, const ReadOptions& options) {
    const auto& registers = panel_description().VYR_CLASS->REG();
    auto bridge = open_bridge(options.bridge, ctx.ports, ctx.bus_recorder);
    // The chip is read before the scale factors are judged, because the monitor's mode is found in
    // the bytes just read.
    const auto [bytes, settings] = read_decoded_chip(*bridge, options.network, options.scales);
    // A scale factor without effect is told rather than ignored.
    if (!monitor_in_power_mode(registers, bytes))
        for (std::size_t c = 0; c < SCALE_OPTIONS.size(); ++c)
            if (options.scales[c])
                ctx.err << "warning: " << SCALE_OPTIONS[c]
                        << " gives no watts: the chip's power monitor is in counter mode\n";
    // The IsMember check on --format leaves two possible values, so the else branch means text.
    // Warnings went to ctx.err, which keeps the JSON on ctx.out parseable.
    if (options.format == "json")
        print_decoded_json(ctx.out, registers, bytes, settings);
    else
        print_decoded_lines(ctx.out, registers, bytes, settings);
}

}  // namespace

void add_read_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("read", "Read consecutive registers in one burst, or every register decoded");
    // Shared because CLI11 writes into these fields while parsing, after this function has
    // returned; the callback's copy of the pointer keeps them alive until then.
    auto options = std::make_shared<ReadOptions>();
    add_bridge_options(*cmd, options->bridge);
    add_int_option(*cmd, "--start", options->start, 0, 255, "First register address, 0 to 255");
    add_int_option(*cmd, "--count", options->count, 1, 255, "Number of registers, 1 to 255");
    cmd->add_flag("--decode", options->decode,
                  "Every register of the map with the settings it holds, as the window's read tab shows them");
    cmd->add_option("--format", options->format, "text or json, with --decode")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    add_thermistor_options(*cmd, options->network);
    add_finite_option(*cmd, SCALE_OPTIONS[0], options->scales[0], "Source 1 scale, W per unit of its raw power value");
    add_finite_option(*cmd, SCALE_OPTIONS[1], options->scales[1], "Source 2 scale, W per unit of its raw power value");
    add_finite_option(*cmd, SCALE_OPTIONS[2], options->scales[2], "Load scale, W per unit of its raw power value");
    cmd->footer(
        "With --decode, the registers 0x00 to 0x2B and the part number 0xE0 to 0xE4 are read, each run\n"
        "at its own addresses, and every register that the chip model decodes is shown decoded: the\n"
        "settings as the window's read tab shows them (on/off settings as Enable or Disable), the\n"
        "interrupt flags, status and monitor error bits by name as set or clear, the storage voltage,\n"
        "the temperatures (with the thermistor network of --rth0, --beta, --rdiv and --t0), the\n"
        "monitor's results as raw values in the mode of its APM register, in watts too for a channel\n"
        "given a scale factor (--alpha-src1, --alpha-src2, --alpha-load) in power mode, and the part\n"
        "number. Reading clears the chip's interrupt flags.");
    cmd->callback([&ctx, cmd, options] {
        check_read_options(*cmd, *options);
        if (options->decode) return print_decoded(ctx, *options);
        auto bridge = open_bridge(options->bridge, ctx.ports, ctx.bus_recorder);
        ctx.out << vyri2c::register_values_text(bridge->read_n_registers(options->start, options->count)) << "\n";
    });
}

}  // namespace vyrctl
