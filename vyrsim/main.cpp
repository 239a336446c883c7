// vyr-sim: serves the simulated evaluation kit on a pseudo-terminal, or power-cycles the in-process one.
#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "option_checks.hpp"
#include "usage_errors.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/bus_trace/bridge_frames.hpp"
#include "vyri2c/bus_trace/bus_entry_text.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/version.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/kit_state_file.hpp"
#include "vyrsim/pty_server.hpp"
#include "vyrsim/sim_link.hpp"
#include "vyrsim/unplug_time.hpp"

namespace {

// The exit status of a command line that cannot be taken, as for vyrctl.
constexpr int USAGE_ERROR = 2;

// Set by the signal handler and handed to PtyServer::serve() as its stop flag. It is global
// because a signal handler gets nothing but the signal number, and atomic because the signal can
// arrive at any point of the serving loop.
std::atomic<bool> stop_requested{false};

// Only stores the flag, as little else is allowed inside a signal handler; the closing summary is
// printed by serve() once the server has returned.
void request_stop(int) { stop_requested = true; }

// One frame and its answer as the host's bus log shows them, with the model time in front; a
// transfer the chip did not acknowledge also as the bridge's status tells it.
void trace_frame(double model_s, std::span<const std::uint8_t> frame, std::span<const std::uint8_t> reply,
                 std::uint8_t i2c_status) {
    // The entry's own time stays 0.0, because the model time printed in front takes its place.
    const auto print = [model_s](vyri2c::BusDirection direction, std::span<const std::uint8_t> bytes,
                                 std::string meaning) {
        const vyri2c::BusEntry entry{0.0, direction, {bytes.begin(), bytes.end()}, std::move(meaning)};
        fmt::print(stderr, "{:10.3f} s  {}\n", model_s, vyri2c::entry_body(entry));
    };
    // A reply carries no hint of what was asked, so its meaning is worked out from the request
    // that led to it.
    const vyri2c::BridgeRequest request(frame);
    print(vyri2c::BusDirection::SENT, frame, request.text());
    if (!reply.empty()) print(vyri2c::BusDirection::RECEIVED, reply, request.reply_text(reply));
    // Only an S frame runs I2C transfers. After any other frame the status still belongs to an
    // earlier transfer, and printing it would report the same problem again.
    if (!frame.empty() && frame.front() == vyri2c::SC18IM704PWJ::CST::CMD_S)
        if (auto problem = vyri2c::i2c_status_problem(i2c_status)) print(vyri2c::BusDirection::EVENT, {}, *problem);
}

int usage_error(const std::string& cause) {
    fmt::print(stderr, "vyr-sim: {}\nRun 'vyr-sim --help' for the options.\n", cause);
    return USAGE_ERROR;
}

// What the command line asks for. The options write into it while the arguments are parsed, so it
// has to outlive the parse.
struct Settings {
    bool pty = false;
    bool power_cycle = false;
    bool trace = false;
    // Empty unless the option is given, and then the kit is never unplugged.
    std::optional<double> unplug_after_s;
    vyrsim::KitOptions kit;
};

// Ties each option to a field of s by reference. Nothing is stored yet: the values arrive, and the
// checks run, when main() calls parse().
void add_options(CLI::App& app, Settings& s) {
    using namespace vyrsim_cli;
    app.set_version_flag("--version", std::string("vyr-sim ") + vyri2c::PROGRAM_VERSION, "Print the version and exit");
    // The first argument that is not an option is named in the message, not in CLI11's list.
    app.allow_extras();
    // A switch given a value that is no truth value would be echoed however long it is.
    app.option_defaults()->disable_flag_override();
    // The group only arranges the help text; that exactly one mode is chosen is checked in main()
    // after parsing.
    auto* mode = app.add_option_group("Mode", "What vyr-sim does: one of these is required");
    mode->add_flag("--pty", s.pty, "Serve the kit on a new pseudo-terminal");
    mode->add_flag("--power-cycle", s.power_cycle,
                   "Switch the kit of port SIM off and on: it forgets what it kept between programs");
    // The defaults shown in the help are taken from s as it stands here, so they are those of
    // KitOptions: seed 1 and speed 1.
    app.add_option("--seed", s.kit.seed, "Seed of the physical model")
        ->check(whole_number(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    app.add_option("--speed", s.kit.speed, "Model seconds per real second")->check(positive_number())->capture_default_str();
    app.add_flag("--steady", s.kit.model.steady,
                 "Hold light, generator voltage and temperature at their means, without drift or noise");
    app.add_flag("--line-rate", s.kit.line_rate, "Take 10/9600 s per byte, as at 9600 baud");
    app.add_flag("--trace", s.trace, "Log every bridge frame and its reply on standard error");
    app.add_flag("--mute", s.kit.faults.mute, "Fault: the bridge sends no reply");
    app.add_flag("--absent", s.kit.faults.chip_absent, "Fault: the chip does not acknowledge");
    app.add_option("--corrupt", s.kit.faults.corrupt_probability,
                   "Fault: share of reply bytes with flipped bits, the bridge's own replies included")
        ->check(between(0.0, 1.0));
    app.add_option("--corrupt-chip", s.kit.faults.corrupt_chip_probability,
                   "Fault: share of the chip's bytes with flipped bits; the bridge's own replies stay intact")
        ->check(between(0.0, 1.0));
    // The check sees the text before the function does, so register_address() only converts what
    // the check let through.
    app.add_option_function<std::string>(
           "--stuck-register", [&s](const std::string& text) { s.kit.faults.stuck_register = register_address(text); },
           "Fault: this chip register (0 to 255, or 0x00 to 0xFF) ignores writes, which the chip still acknowledges")
        ->check(register_address_check());
    app.add_option_function<int>(
           "--late", [&s](int ms) { s.kit.faults.late = std::chrono::milliseconds(ms); },
           "Fault: delay every reply byte by this many milliseconds")
        ->check(whole_number(INT_MAX));
    // Kept as seconds here; serve() turns them into a clock time, where a value too large for the
    // clock becomes "never".
    app.add_option_function<double>(
           "--unplug-after", [&s](double seconds) { s.unplug_after_s = seconds; },
           "Fault: hang the port up after this many seconds (too many for the clock: never)")
        ->check(non_negative_number());
}

// The in-process kit (port SIM) forgets the state it kept between programs.
int power_cycle() {
    // Works on the saved state file alone, without building a kit. A false result means that a
    // connection holds the kit and nothing was changed, hence the busy message and exit status 1.
    if (!vyrsim::power_cycle_kit(vyrsim::kit_state_path())) {
        fmt::print(stderr, "vyr-sim: {}\n", vyri2c::port_busy(vyrsim::SIM_PORT_NAME));
        return 1;
    }
    fmt::print("The simulated kit on port {} was switched off and on: it is back at its reset values.\n",
               vyrsim::SIM_PORT_NAME);
    return 0;
}

// Runs one kit on a new pseudo-terminal until a signal or an unplug. The kit, the trace and the
// unplug time share one clock, so their times agree.
int serve(const Settings& s) {
    auto clock = std::make_shared<vyri2c::RealClock>();
    vyrsim::Kit kit(clock, s.kit);
    vyrsim::PtyServer server(kit);
    fmt::print("{}\n", server.port_name());
    // Into a pipe, standard output is buffered in blocks; without the flush, a program waiting for
    // the port name would not see it while the kit is served.
    std::fflush(stdout);
    if (s.trace)
        kit.set_frame_observer([&kit, &clock](std::span<const std::uint8_t> frame, std::span<const std::uint8_t> reply) {
            // Ticks are model milliseconds: tick 2500 is printed as 2.500 s.
            const double t = static_cast<double>(kit.model_tick(clock->now())) / 1000.0;
            // The bridge stores the status before it calls the observer, so after an S frame this
            // is the outcome of that very frame.
            trace_frame(t, frame, reply, kit.bridge().state().registers[vyrsim::I2C_STAT]);
        });

    std::signal(SIGINT, request_stop);
    std::signal(SIGTERM, request_stop);
    // The seconds count from the start of the clock made above, not from this call: 2.5 becomes
    // 2,500,000,000 ns on it.
    server.serve(stop_requested, s.unplug_after_s ? vyrsim::unplug_time(*s.unplug_after_s) : std::nullopt);

    // Asking for the chip first runs the model up to the present, so the summary counts the time
    // since the last frame too.
    const auto& chip = kit.chip();
    fmt::print(stderr, "vyr-sim: {} after {:.3f} s of model time; {} monitor results, {} posted before the "
                       "previous one was read\n",
               kit.faults().unplugged ? "unplugged" : "stopped", static_cast<double>(chip.tick()) / 1000.0,
               chip.apm_results(), chip.apm_results_missed());
    return 0;
}

}  // namespace

// Exit status 0 also covers help, version and an unplugged kit; 1 is a failure while running and 2
// a command line that cannot be taken.
int main(int argc, char** argv) {
    CLI::App app{"Simulated VYR58641B evaluation kit (SC18IM704 bridge and chip) on a pseudo-terminal.\n"
                 "Prints the port name (for example pts/5) as its first line, then serves until stopped.\n"
                 "With --power-cycle, switches the in-process kit of port SIM off and on instead.",
                 "vyr-sim"};
    Settings settings;
    add_options(app, settings);
    // The help and version exceptions derive from ParseError in CLI11, so they must be caught
    // before it or they would end as usage errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        fmt::print("{}", app.help());
        return 0;
    } catch (const CLI::CallForVersion& e) {
        fmt::print("{}\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        return usage_error(vyrsim_cli::parse_failure(app, e));
    }
    // Parsing lets extra arguments through, so they are turned down here, before anything is
    // started.
    if (const auto unexpected = vyrsim_cli::unexpected_argument(app)) return usage_error(*unexpected);
    // Equal flags mean that both modes were given, or neither.
    if (settings.pty == settings.power_cycle) return usage_error("give one of --pty and --power-cycle");

    try {
        return settings.power_cycle ? power_cycle() : serve(settings);
    } catch (const vyri2c::VyrError& e) {
        fmt::print(stderr, "vyr-sim: {}\n", vyri2c::describe(e));
        return 1;
    } catch (const std::exception& e) {
        fmt::print(stderr, "vyr-sim: {}\n", e.what());
        return 1;
    }
}
