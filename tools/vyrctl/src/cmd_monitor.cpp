// `vyrctl monitor`: the window's monitoring run without a window, one line per interrupt pass.
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/chrono.h>

#include "bridge_options.hpp"
#include "commands.hpp"
#include "messages.hpp"
#include "monitor_lines.hpp"
#include "monitoring_entries.hpp"
#include "number_options.hpp"
#include "panel_data.hpp"
#include "run_signals.hpp"
#include "vyr_monitoring/chip_setup.hpp"
#include "vyr_monitoring/data_log.hpp"
#include "vyr_monitoring/energy_ledger.hpp"
#include "vyr_monitoring/events_log.hpp"
#include "vyr_monitoring/run_poller.hpp"
#include "vyr_monitoring/run_summary_file.hpp"
#include "vyr_monitoring/run_summary_text.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyri2c/core/config_folder.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyrctl {

namespace {

using namespace std::chrono_literals;

// The window's configuration folder, where it keeps config.yaml and config_monitoring.yaml.
constexpr const char* CONFIG_FOLDER_NAME = "VYR58641";
// Read by saved_config() for the log only; the run does not set the chip up from it.
constexpr const char* SAVED_CONFIG_FILE = "config.yaml";
// With windows of 233 ms this leaves room for about four polls in each, so an interrupt is seen
// well before the next window ends. A longer pause must stay clearly below the window's length.
constexpr auto MONITORING_PAUSE = 50ms;

// Ties a command-line option to the key under which the window saves the same value; yaml_id is
// what run_entries receives.
struct EntryOption {
    const char* name;
    const char* yaml_id;
    const char* description;
};

// The position in this table is also the index into MonitorOptions::entries, whose size is taken
// from here. A new row therefore needs no other change in this file than the help text.
constexpr std::array<EntryOption, 8> ENTRY_OPTIONS = {{
    {"--alpha-src1", "ALPHA_SRC1", "Source 1 scale, W per unit of its raw power value"},
    {"--alpha-src2", "ALPHA_SRC2", "Source 2 scale, W per unit of its raw power value"},
    {"--alpha-load", "ALPHA_LOAD", "Load scale, W per unit of its raw power value"},
    {"--i5v-cc", "I5V_CC", "Charge current of the 5 V charger, mA"},
    {"--rth0", "RTH0_MEAS", "Thermistor resistance at T0, ohms"},
    {"--beta", "BETA_MEAS", "Thermistor B constant, K"},
    {"--rdiv", "RDIV_MEAS", "Divider resistor of the thermistor, ohms"},
    {"--t0", "T0_MEAS", "Reference temperature of the thermistor, K"},
}};

// Filled by the parser and only read by the run.
struct MonitorOptions {
    std::string bridge = "sc18im704";
    std::string port;
    // Unset means no time limit; 0 ends the run before its first poll, because the loop tests the
    // time before polling.
    std::optional<double> seconds;
    std::optional<std::string> log;
    // An unset element means that the option was not given, which lets the saved value or the
    // default through; a plain double could not tell that from a 0 that was typed.
    std::array<std::optional<double>, ENTRY_OPTIONS.size()> entries;
    std::optional<double> capacitance;
};

// Column names, file names and exit conditions are repeated here as text, so a change to the
// header line, the log or the error paths of MonitorRun has to be made here too.
constexpr const char* FOOTER = R"(Sets the chip up as the window's monitoring run does (APM in power mode over 233 ms,
an interrupt at the end of each window), checks that the chip took the set-up, polls the
interrupt line through the bridge's GPIO every 50 ms and prints one line per window until
--seconds have passed, Ctrl-C, or SIGTERM, SIGHUP or SIGQUIT; then the registers the chip held
before are written back, loaded (CTRL 1) and read back.

Output on stdout: a header line, then one line per window, columns separated by spaces:
  time_s         seconds since the first window (the time base of the energies)
  W_SRC1 W_SRC2 W_LOAD W_CHG5V   power of the last window, W
  J_SRC1 J_SRC2 J_LOAD J_CHG5V   energy since the first window, J
  STO_V          storage element voltage, V
  TEMP_C         thermistor temperature, degrees Celsius
Powers and energies are in engineering form, 12.35E-6 for 12.35 uW, which reads as a
number in most languages; 0 until there is one (energies from the second window on).
The run's summary follows, also when the kit is lost, with SI prefixes as the window's
ledger shows it (10.1 mJ, average 1.03 mW); BASE_summary.json holds plain numbers. With
--capacitance F the summary ends with the autonomy over the whole run (also in the JSON file,
under "autonomy"): the net power into the storage, from its voltage once that moved by five or
more steps of 18.75 mV, else from the chip's measurements (before converter losses), and the
time to the overcharge threshold (full) or to the overdischarge threshold (the load
disconnects) of the registers the run kept; "energy-neutral" within 1 % of the harvest.

Scale factors, charge current and thermistor values default to those the window saved
(config_monitoring.yaml in its configuration folder), else to the window's defaults.
--log BASE writes BASE_data.csv (one row per window from the second on, as the window's
data log), BASE_config.txt (the run's values, the chip's registers, config.yaml),
BASE_events.csv (start, stop, failures) and BASE_summary.json; the files are created before
the chip is touched.
Exit status 1 when the kit is lost, the chip does not take the set-up or sends no window,
three windows in a row cannot be read, or the chip does not hold its registers after the
restore (each named on stderr).
Only the sc18im704 bridge is supported: the interrupt line is read through its GPIO.)";

std::filesystem::path window_config_folder() { return vyri2c::config_base_folder() / CONFIG_FOLDER_NAME; }

std::string local_timestamp() { return fmt::format("{:%Y-%m-%d %H:%M:%S}", fmt::localtime(std::time(nullptr))); }

// The options are bound by reference and the callback below refers to both parameters, so the
// caller has to keep them alive until the command has run.
void add_options(CLI::App& cmd, MonitorOptions& options) {
    cmd.add_option("--port", options.port, "Serial port of the kit, as 'vyrctl ports' lists it");
    cmd.add_option("--bridge", options.bridge, "Bridge to the chip; monitoring needs the sc18im704")
        ->check(CLI::IsMember({"sc18im704", "rpi", "ad2"}))
        ->capture_default_str();
    add_finite_option(cmd, "--seconds", options.seconds, "Length of the run; without it, until Ctrl-C", 0.0);
    cmd.add_option("--log", options.log, "Write BASE_data.csv and BASE_config.txt")->type_name("BASE");
    for (std::size_t i = 0; i < ENTRY_OPTIONS.size(); ++i)
        add_finite_option(cmd, ENTRY_OPTIONS[i].name, options.entries[i], ENTRY_OPTIONS[i].description);
    add_finite_option(cmd, "--capacitance", options.capacitance,
                      "Storage capacitance, F: the summary then says how long the storage lasts", 0.0)
        ->type_name("F");
    // An argument left over is told first, by the parse.
    cmd.parse_complete_callback([&cmd, &options] {
        if (!cmd.remaining().empty()) return;
        if (options.bridge != "sc18im704")
            throw vyri2c::UsageError("monitor works with the sc18im704 bridge only: the chip's interrupt line is "
                                     "read through its GPIO");
        if (options.port.empty()) throw vyri2c::UsageError("--port is required with the sc18im704 bridge");
    });
}

// Only entries that were typed get into the map, keyed by the window's names, so absence there
// means "not given".
GivenEntries given_entries(const MonitorOptions& options) {
    GivenEntries given;
    for (std::size_t i = 0; i < ENTRY_OPTIONS.size(); ++i)
        if (options.entries[i]) given.emplace(ENTRY_OPTIONS[i].yaml_id, *options.entries[i]);
    return given;
}

// The configuration the window saved last, or None when it saved none.
vyri2c::Value saved_config() {
    const auto file = window_config_folder() / SAVED_CONFIG_FILE;
    std::error_code ignored;
    // The error code overload keeps a folder that cannot be looked at from throwing: it then
    // counts as no saved configuration. A file that exists but does not parse still throws from
    // read_yaml_file.
    if (std::filesystem::exists(file, ignored)) return vyri2c::read_yaml_file(file);
    return vyri2c::Value();
}

// One monitoring run from the log files to the restored registers. run() orders the phases and
// decides per kind of failure what can still be done, loop() polls and prints, finish() writes the
// summary, restore() gives the registers back and event() logs what happened. They share start_,
// which tells whether the loop ever began, and the register backup in state_.
class MonitorRun {
public:
    MonitorRun(Context& ctx, const MonitorOptions& options)
        : ctx_(ctx), options_(options), chip_(vyri2c::VYR58641B::get()) {}

    void run() {
        // The first object made and the last destroyed in this function, so it spans the set-up
        // and the restore as well as the loop.
        const RunSignals signals;
        const auto& panels = panel_description();
        // Values typed on the command line, the saved file and the panel's defaults are brought
        // together here, before the log or the port is opened.
        const RunEntries entries = run_entries(given_entries(options_),
                                               saved_entries_file(),
                                               panels.monitoring_frame_configs, ctx_.err);
        inputs_.alpha_texts = entries.alpha_texts;
        inputs_.data_logging = options_.log.has_value();
        formats_ = vyr_monitoring::monitoring_formats(panels.monitoring_frame_configs);
        state_.thermistor = entries.thermistor;
        state_.i5v_cc_mA = entries.i5v_cc_mA;
        // The log's files are created first: a folder that cannot take them stops the run before
        // the chip is touched.
        if (options_.log) {
            try {
                // The function saved_config is handed over, not its result, so the log decides
                // when the file is read.
                log_.emplace(vyr_monitoring::data_log_names(std::filesystem::path(*options_.log + ".csv")),
                             saved_config);
            } catch (const vyri2c::FileError& e) {
                ctx_.err << "The data log cannot be written: " << e.what() << ". Choose another BASE for --log.\n";
                ctx_.status = 1;
                return;
            }
            // Set only after the log was created; while it is empty, event() does nothing.
            events_ = vyr_monitoring::events_log_name(log_->names());
        }

        const auto serial = open_serial_bridge(options_.port, ctx_.ports, ctx_.bus_recorder);
        vyri2c::SC18IM704PWJ& bridge = *serial;
        try {
            // The backup is an argument of its own so that it is in state_ even when the set-up
            // throws; the handler below relies on that to put back what was already changed.
            vyr_monitoring::configure_chip_for_monitoring(bridge, chip_, ctx_.clock, state_.registers_backup);
        } catch (const vyri2c::ChipStateError& e) {
            ctx_.err << e.what() << "\n";
            ctx_.status = 1;
            // The loop has not begun, so this event carries an elapsed time of 0, and there is no
            // summary to write.
            event(vyr_monitoring::RunEvent::FAILURE, e.what());
            restore(bridge);
            return;
        }
        // From here on the chip is set up for the run: anything but a lost bridge gives it its
        // registers back, and every end leaves the summary.
        try {
            loop(bridge, signals);
        } catch (const vyri2c::BridgeError& e) {
            // No restore on this path, since the bridge it would need is gone. The event and the
            // summary are still written, and the rethrow leaves the message and the exit status to
            // the caller.
            event(vyr_monitoring::RunEvent::FAILURE,
                  ERROR_I2C_NOT_CONNECTED + std::string("\n") + vyri2c::connection_failure_cause(e));
            finish();
            throw;
        } catch (const vyri2c::VyrError& e) {
            // Errors other than a lost bridge end here, with the bridge assumed to work still,
            // which is why this path can restore the registers.
            const std::string text = "Monitoring stopped: " + vyr_monitoring::run_failure_text(e);
            ctx_.err << text << "\n";
            ctx_.status = 1;
            event(vyr_monitoring::RunEvent::FAILURE, text);
            // The summary comes before the restore, so that trouble while writing the registers
            // back cannot cost the run's results.
            finish();
            restore(bridge);
            return;
        }
        finish();
        // STOP is logged only when the registers are back; otherwise restore() has already logged
        // a FAILURE, so the events end with one or the other.
        if (restore(bridge)) event(vyr_monitoring::RunEvent::STOP);
    }

private:
    void loop(vyri2c::SC18IM704PWJ& bridge, const RunSignals& signals) {
        // Taken after the set-up and before the first poll, so the log shows the registers the run
        // works with. If this read throws, start_ is still -1 and finish() prints no summary.
        if (log_) log_->set_snapshot(vyr_monitoring::register_snapshot(bridge, chip_));
        state_.timestamp_at_start = local_timestamp();
        record_ = vyr_monitoring::init_data_log_dict();
        // From here on the run counts as started: event() gives elapsed times and finish() writes
        // a summary. It must stay ahead of the START event.
        start_ = ctx_.clock.now();
        event(vyr_monitoring::RunEvent::START);
        // Flushed at once, as is each line below, so a program reading through a pipe gets every
        // window when it ends, and a closed pipe shows in the stream's state.
        ctx_.out << monitor_header() << std::endl;

        // The poller is given the run's state, record and ledger, which the loop and finish() read
        // afterwards.
        vyr_monitoring::RunPoller poller(bridge, chip_, state_, record_, formats_, ledger_, start_);
        // Output that can no longer be written (a closed pipe) ends the run as Ctrl-C does.
        const auto ended = [&] {
            return signals.stop_requested() || !ctx_.out ||
                   (options_.seconds &&
                    std::chrono::duration<double>(ctx_.clock.now() - start_).count() >= *options_.seconds);
        };
        while (!ended()) {
            // One reading of the clock serves both the poll and the printed time, so the duration
            // of the bus traffic does not shift time_s.
            const vyri2c::Nanos now = ctx_.clock.now();
            // Most polls find no finished window and give no pass; the loop then only sleeps.
            if (const auto pass = poller.poll(inputs_, now)) {
                line_.update(pass->displays);
                // The start of the time base can be dereferenced because this line is reached only
                // after a pass has been made.
                ctx_.out << line_.text(now - *state_.t_init) << std::endl;
                // The pass decides whether the window has a row to log, and the row is taken from
                // record_, so it has to be appended before the next poll.
                if (pass->append_row && log_)
                    log_->append(record_, {state_.timestamp_at_start, state_.alpha_src1_2_load, state_.thermistor});
            }
            ctx_.clock.sleep_for(MONITORING_PAUSE);
        }
    }

    // The run's summary on stdout and, when logging, in its file; a run that never started has none.
    void finish() {
        // Covers an error between the set-up and the start of the loop, when the ledger holds
        // nothing to report.
        if (start_ == vyri2c::Nanos{-1}) return;
        const auto summary = ledger_.summary();
        // Computed once and used for both stdout and the JSON file, so the two cannot disagree.
        const auto autonomy = options_.capacitance ? run_autonomy(summary) : std::nullopt;
        ctx_.out << "\n" << vyr_monitoring::run_summary_text(summary, autonomy) << std::flush;
        if (!log_) return;
        try {
            vyr_monitoring::write_run_summary(vyr_monitoring::summary_file(log_->names()), summary, autonomy);
        } catch (const vyri2c::FileError& e) {
            // Not rethrown: the caller still has the registers to restore after this.
            ctx_.err << "The run's summary could not be written: " << e.what() << "\n";
            ctx_.status = 1;
        }
    }

    // Towards the thresholds of the registers the run keeps; none before they are read.
    std::optional<vyr_monitoring::RunAutonomy> run_autonomy(const vyr_monitoring::RunSummary& summary) const {
        if (state_.registers_backup.empty()) return std::nullopt;
        // The thresholds come from the backup because the monitored set-up is temporary: the
        // storage will live with the registers written back at the end.
        return vyr_monitoring::run_autonomy(summary, vyr_monitoring::storage_thresholds(state_.registers_backup));
    }

    // The registers of before the run, which the chip then runs; false when it does not hold them
    // all (said on stderr).
    bool restore(vyri2c::SC18IM704PWJ& bridge) {
        // The result lists the registers that did not come back as they were; an empty list is
        // success.
        const auto differences = vyr_monitoring::restore_registers(bridge, chip_, state_.registers_backup);
        if (differences.empty()) return true;
        const auto text = vyr_monitoring::restore_differences_text(chip_, differences);
        ctx_.err << text << "\n";
        ctx_.status = 1;
        event(vyr_monitoring::RunEvent::FAILURE, text);
        return false;
    }

    // A row of the events file; one that cannot be written is said once and ends in status 1,
    // without stopping the run's own end.
    void event(vyr_monitoring::RunEvent kind, const std::string& text = {}) {
        // Without --log there is no events file, and after one failed write no more are tried, so
        // the same message is not repeated.
        if (!events_ || events_failed_) return;
        // The -1 of a run that has not begun must not enter the subtraction, which would give the
        // clock's own reading as the run time.
        const auto elapsed = start_ == vyri2c::Nanos{-1} ? vyri2c::Nanos{0} : ctx_.clock.now() - start_;
        try {
            vyr_monitoring::append_run_event(*events_, local_timestamp(), elapsed, kind, text);
        } catch (const vyri2c::FileError& e) {
            // Set before the message and never cleared, so it holds for the rest of the run.
            events_failed_ = true;
            ctx_.err << "The run's events could not be logged: " << e.what() << "\n";
            ctx_.status = 1;
        }
    }

    Context& ctx_;
    const MonitorOptions& options_;
    const vyri2c::VYR58641B& chip_;
    // Outlives the poller, which is local to loop(): finish() and restore() still need the backup
    // in it once the loop has ended.
    vyr_monitoring::RunState state_;
    vyr_monitoring::PassInputs inputs_;
    vyr_monitoring::MonitoringFormats formats_;
    vyri2c::Value record_;
    MonitorLine line_;
    // Initialised from options_, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    vyr_monitoring::EnergyLedger ledger_{options_.capacitance};
    std::optional<vyr_monitoring::DataLog> log_;
    std::optional<std::filesystem::path> events_;
    bool events_failed_ = false;
    // When the run's loop began; -1 until then.
    vyri2c::Nanos start_{-1};
};

}  // namespace

void add_monitor_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("monitor", "Monitor powers, energies, storage voltage and temperature");
    // Owned by the callback below, which is stored in the command; add_options binds the fields by
    // reference and relies on that.
    auto options = std::make_shared<MonitorOptions>();
    add_options(*cmd, *options);
    cmd->footer(FOOTER);
    // A new MonitorRun is made for each call, so no state is carried over from an earlier one.
    cmd->callback([&ctx, options] { MonitorRun(ctx, *options).run(); });
}

}  // namespace vyrctl
