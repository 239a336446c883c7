// vyr-sim: serves the simulated evaluation kit on a pseudo-terminal, or power-cycles the in-process one.
#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/kit_state_file.hpp"
#include "vyrsim/pty_server.hpp"
#include "vyrsim/sim_link.hpp"

namespace {

std::atomic<bool> stop_requested{false};

void request_stop(int) { stop_requested = true; }

// CLI11's own number checks print the type's whole range in their message.
CLI::Validator at_least(double low, bool strictly) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0.0;
            const bool ok = CLI::detail::lexical_cast(text, value) && (strictly ? value > low : value >= low);
            return ok ? std::string() : fmt::format("{} must be a number {} {}", text, strictly ? "above" : "of at least", low);
        },
        strictly ? "POSITIVE" : "NON-NEGATIVE");
}

// A register address in decimal or with 0x in hexadecimal, 0 to 255.
std::optional<std::uint8_t> register_address(const std::string& text) {
    const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string_view digits = std::string_view(text).substr(hexadecimal ? 2 : 0);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hexadecimal ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

CLI::Validator register_address_check() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return register_address(text) ? std::string()
                                          : fmt::format("{} must be a register address from 0 to 255 (or 0x00 to 0xFF)", text);
        },
        "ADDR");
}

std::string hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t b : bytes) text += fmt::format("{}{:02X}", text.empty() ? "" : " ", b);
    return text;
}

// The in-process kit (port SIM) forgets the state it kept between programs.
int power_cycle() {
    if (!vyrsim::power_cycle_kit(vyrsim::kit_state_path())) {
        fmt::print(stderr, "vyr-sim: {}\n", vyri2c::port_busy(vyrsim::SIM_PORT_NAME));
        return 1;
    }
    fmt::print("The simulated kit on port {} was switched off and on: it is back at its reset values.\n",
               vyrsim::SIM_PORT_NAME);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Simulated VYR58641B evaluation kit (SC18IM704 bridge and chip) on a pseudo-terminal.\n"
                 "Prints the port name (for example pts/5) as its first line, then serves until stopped.\n"
                 "With --power-cycle, switches the in-process kit of port SIM off and on instead."};
    bool trace = false;
    bool power_cycle_sim = false;
    double unplug_after_s = 0.0;
    int late_ms = 0;
    vyrsim::KitOptions options;
    auto* mode = app.add_option_group("Mode", "What vyr-sim does");
    mode->add_flag("--pty")->description("Serve the kit on a new pseudo-terminal");
    mode->add_flag("--power-cycle", power_cycle_sim,
                   "Switch the kit of port SIM off and on: it forgets what it kept between programs");
    mode->require_option(1);
    app.add_option("--seed", options.seed, "Seed of the physical model")->capture_default_str();
    app.add_option("--speed", options.speed, "Model seconds per real second")
        ->check(at_least(0, true))
        ->capture_default_str();
    app.add_flag("--line-rate", options.line_rate, "Take 10/9600 s per byte, as at 9600 baud");
    app.add_flag("--trace", trace, "Log every bridge frame and its reply on standard error");
    app.add_flag("--mute", options.faults.mute, "Fault: the bridge sends no reply");
    app.add_flag("--absent", options.faults.chip_absent, "Fault: the chip does not acknowledge");
    std::string stuck_register;
    app.add_option("--corrupt", options.faults.corrupt_probability,
                   "Fault: share of reply bytes with flipped bits, the bridge's own replies included")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--corrupt-chip", options.faults.corrupt_chip_probability,
                   "Fault: share of the chip's bytes with flipped bits; the bridge's own replies stay intact")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--stuck-register", stuck_register,
                   "Fault: this chip register (0 to 255, or 0x00 to 0xFF) ignores writes, which the chip still acknowledges")
        ->check(register_address_check());
    app.add_option("--late", late_ms, "Fault: delay every reply byte by this many milliseconds")
        ->check(at_least(0, false));
    auto* unplug = app.add_option("--unplug-after", unplug_after_s,
                                  "Fault: hang the port up after this many seconds")
                       ->check(at_least(0, false));
    CLI11_PARSE(app, argc, argv);
    options.faults.late = std::chrono::milliseconds(late_ms);
    if (!stuck_register.empty()) options.faults.stuck_register = register_address(stuck_register);

    try {
        if (power_cycle_sim) return power_cycle();
        auto clock = std::make_shared<vyri2c::RealClock>();
        vyrsim::Kit kit(clock, options);
        vyrsim::PtyServer server(kit);
        fmt::print("{}\n", server.port_name());
        std::fflush(stdout);
        if (trace)
            kit.set_frame_observer([&kit, &clock](std::span<const std::uint8_t> frame,
                                                  std::span<const std::uint8_t> reply) {
                const double t = static_cast<double>(kit.model_tick(clock->now())) / 1000.0;
                fmt::print(stderr, "{:10.3f} s  {}{}\n", t, hex(frame),
                           reply.empty() ? "" : "  -> " + hex(reply));
            });

        std::signal(SIGINT, request_stop);
        std::signal(SIGTERM, request_stop);
        std::optional<vyri2c::Nanos> unplug_at;
        if (unplug->count() > 0)
            unplug_at = std::chrono::duration_cast<vyri2c::Nanos>(std::chrono::duration<double>(unplug_after_s));
        server.serve(stop_requested, unplug_at);

        const auto& chip = kit.chip();
        fmt::print(stderr, "vyr-sim: {} after {:.3f} s of model time; {} monitor results, {} posted before the "
                           "previous one was read\n",
                   kit.faults().unplugged ? "unplugged" : "stopped",
                   static_cast<double>(chip.tick()) / 1000.0, chip.apm_results(), chip.apm_results_missed());
        return 0;
    } catch (const vyri2c::VyrError& e) {
        fmt::print(stderr, "vyr-sim: {}\n", vyri2c::describe(e));
        return 1;
    } catch (const std::exception& e) {
        fmt::print(stderr, "vyr-sim: {}\n", e.what());
        return 1;
    }
}
