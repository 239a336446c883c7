/*
 * Runs one vyrctl command line and turns every outcome into an exit status. The public run
 * functions choose the ports and clock and wrap the work in guarded; run_app registers the trace
 * options and commands on a shared Context, and run_command parses. The commands run inside that
 * parse, so their errors arrive at the same handlers as mistakes in the arguments. Afterwards the
 * output and the trace file are checked, and a failed write turns the status into 1.
 */
#include "vyrctl/cli.hpp"

#include <algorithm>
#include <exception>
#include <iostream>

#include "vyri2c/core/closest_name.hpp"
#include "bus_trace_output.hpp"
#include "commands.hpp"
#include "messages.hpp"
#include "usage_errors.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/version.hpp"
#include "vyrserial/ports.hpp"
#ifdef VYRCTL_WITH_SIM
#include "vyrsim/sim_link.hpp"
#endif

namespace vyrctl {

namespace {

vyri2c::PortCatalogue port_catalogue() {
    auto ports = vyrserial::port_catalogue();
#ifdef VYRCTL_WITH_SIM
    // Adds the simulated kit beside the real serial ports, in builds that include the simulator.
    vyrsim::add_simulated_kit(ports);
#endif
    return ports;
}

std::vector<std::string> command_names(const CLI::App& app) {
    // The filter that accepts everything matters: without a filter, CLI11 returns just the
    // subcommands parsed so far, which is none at this point.
    std::vector<std::string> names;
    for (const auto* command : app.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(command->get_name());
    return names;
}

// CLI11 takes a mistyped command for a stray argument and only says that a command is required.
void check_command_name(const CLI::App& app, const std::vector<std::string>& args) {
    // A first argument with a dash is a global option, and what follows may be its value, so such
    // lines are left to CLI11.
    if (args.empty() || args[0].starts_with('-')) return;
    const auto names = command_names(app);
    if (std::find(names.begin(), names.end(), args[0]) != names.end()) return;
    std::string message = "unknown command '" + args[0] + "'";
    if (auto meant = vyri2c::closest_name(args[0], names)) message += "; did you mean '" + *meant + "'?";
    throw vyri2c::UsageError(message);
}

// Gives 0 for help and version, 2 for a wrong command line and 1 for errors raised by the command;
// otherwise the status that the command left in ctx. The help and version handlers must stay ahead
// of ParseError, which is their base class in CLI11.
int run_command(CLI::App& app, Context& ctx, const std::vector<std::string>& args) {
    try {
        check_command_name(app, args);
        // CLI11 takes the arguments last to first; its help() is that of the command being run.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        // CLI11 consumes the vector it is given, so it gets a copy; args is still needed whole for
        // the messages below.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        ctx.out << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        ctx.out << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        ctx.err << echo_arguments(parse_failure(app, e, args), args) << "\n" << help_hint(app) << "\n";
        return 2;
    } catch (const vyri2c::UsageError& e) {
        // A hint left in ctx wins over the general one, as for a misuse of the trace options,
        // where the help of the command would not list them.
        ctx.err << echo_arguments(e.what(), args) << "\n" << (ctx.hint.empty() ? help_hint(app) : ctx.hint) << "\n";
        return 2;
    } catch (const vyri2c::BridgeError& e) {
        // A busy port or a silent chip is no question of the USB connection.
        if (vyri2c::concerns_usb_link(e)) ctx.err << ERROR_I2C_NOT_CONNECTED << "\n";
        ctx.err << vyri2c::connection_failure_cause(e) << "\n";
        return 1;
    } catch (const vyri2c::ChipStateError& e) {
        ctx.err << e.what() << "\n";
        return 1;
    } catch (const vyri2c::VyrError& e) {
        ctx.err << vyri2c::describe(e) << "\n";
        return 1;
    }
    // Commands report failures that need no exception this way, as report_check does when it sets
    // 1.
    return ctx.status;
}

// Whatever else fails (memory, the output stream, a library) ends the program with one line, not
// with std::terminate.
template <typename Body>
int guarded(std::ostream& err, Body body) {
    try {
        return body();
    } catch (const std::exception& e) {
        err << "vyrctl: unexpected failure: " << e.what() << "\n";
    } catch (...) {
        err << "vyrctl: unexpected failure\n";
    }
    return 1;
}

int run_app(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in,
            const vyri2c::PortCatalogue& ports, vyri2c::Clock& clock) {
    Context ctx{out, err, in, 0, {}, ports, clock};
    CLI::App app("Configure, read and monitor the VYR58641B on its evaluation kit.", "vyrctl");
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("vyrctl ") + vyri2c::PROGRAM_VERSION, "Print the version and exit");
    // Must last until the end of this function: the recorder writes into its stream while the
    // command runs, and failure() is asked afterwards.
    BusTraceOutput trace;
    trace.add_options(app);
    // Before the command runs, so that its first connection is traced.
    app.parse_complete_callback([&] {
        try {
            // Set during the parse, after the commands below are registered, so a command must
            // take the recorder from ctx when it runs and not at registration. It is null without
            // --trace.
            ctx.bus_recorder = trace.start(ctx.err, ctx.clock);
        } catch (const vyri2c::UsageError&) {
            ctx.hint = "Run 'vyrctl --help' for the options given before the command.";
            throw;
        }
    });
    add_ports_command(app, ctx);
    add_read_command(app, ctx);
    add_calc_command(app, ctx);
    add_image_command(app, ctx);
    add_write_command(app, ctx);
    add_sweep_command(app, ctx);
    add_monitor_command(app, ctx);
    add_characterise_command(app, ctx);
    add_dump_command(app, ctx);
    add_set_command(app, ctx);
    add_diff_command(app, ctx);
    add_verify_command(app, ctx);
    const int status = run_command(app, ctx, args);
    // A full disk or a closed pipe must not pass for success.
    if (!out.flush()) {
        err << "vyrctl: the output could not be written\n";
        return 1;
    }
    if (const auto failure = trace.failure()) {
        err << "vyrctl: " << *failure << "\n";
        return 1;
    }
    return status;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in) {
    return guarded(err, [&] {
        // Built inside the guard, so that a failure while setting up the ports also ends in one
        // line and status 1.
        const auto ports = port_catalogue();
        return run_app(args, out, err, in, ports, *vyri2c::real_clock());
    });
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in,
        const vyri2c::PortCatalogue& ports, vyri2c::Clock& clock) {
    return guarded(err, [&] { return run_app(args, out, err, in, ports, clock); });
}

}  // namespace vyrctl
