// `vyrctl characterise`: every combination of a sweep written, measured and ranked.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "bridge_options.hpp"
#include "check_report.hpp"
#include "commands.hpp"
#include "messages.hpp"
#include "monitoring_entries.hpp"
#include "number_options.hpp"
#include "panel_data.hpp"
#include "run_signals.hpp"
#include "vyr_monitoring/characterisation_report.hpp"
#include "vyr_monitoring/characterisation_run.hpp"
#include "vyr_panels/setting_differences.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/config/atomic_file.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"
#include "vyri2c/core/si_format.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyrctl {

namespace {

using vyr_monitoring::CharacterisationOutcome;
using End = CharacterisationOutcome::End;

// Kept apart from 1, so that a script can tell a chip that did not take a combination from a
// refused sweep or a lost kit.
constexpr int STATUS_READ_BACK_DIFFERS = 3;
// The shell's convention for a process ended by Ctrl-C, 128 + 2 for SIGINT; report() uses it for a
// stop by any signal.
constexpr int STATUS_INTERRUPTED = 130;

// The initial values are the defaults of the command line: the options below that call
// capture_default_str() show them in the help, so a change here changes the help too.
struct CharacteriseOptions {
    std::string bridge = "sc18im704";
    std::string port;
    std::string sweep;
    // Left unset, it reaches the plan as unset, and the plan then works out the wait itself; 0 is
    // a given value and not the same as unset.
    std::optional<double> settle;
    int windows = vyr_monitoring::DEFAULT_CHARACTERISATION_WINDOWS;
    std::string metric = "harvested";
    int repeat = 1;
    // Unset means that no folder is probed and no file is written; the table on stdout is then the
    // only result.
    std::optional<std::string> out;
    bool force = false;
};

// Exit statuses, metric names and file names are written out here as plain text, so they have to
// be changed together with the constants, the IsMember list and report().
constexpr const char* FOOTER = R"(Checks the sweep as 'vyrctl sweep' does before the port opens, then sets the chip up as a
monitoring run does and, for each combination in the sweep's order (the last listed key changing
fastest): writes it and checks the read-back, puts the monitoring set-up back on top, waits the
settle time (two MPPT periods of the slowest source, at least 1 s, unless --settle), lets one
window start the count and measures --windows windows. Keys that the set-up overrides (the power
monitor's, the temperature protection's and the thermistor's) cannot be swept.

stderr: one line per combination (its index, its values, the metric, the time left).
stdout at the end: the combinations ranked by the metric, best first, then the best one named.
A combination with windows in which the monitor flagged an error, charging stopped at overcharge
or a harvesting source was low is marked invalid and ranked after the valid ones.
Metrics (average power over the windows): src1, src2, harvested (src1 + src2), load,
net (harvested + 5 V charger - load).
--out BASE writes BASE_characterisation.csv (one row per combination, in the sweep's order) and
BASE_characterisation.json (settings, sweep, rows, best, the chip's registers of before).
Scale factors and thermistor values are those the window saved, else its defaults.
At the end, on Ctrl-C, SIGTERM or SIGHUP, or on a failure, the registers of before are written
back and what was measured is printed and written.
Exit status: 0 done; 1 the sweep refused, the kit lost or the chip failing the run; 2 usage;
3 a combination's read-back differs; 130 stopped by a signal.
Only the sc18im704 bridge is supported: the interrupt line is read through its GPIO.)";

// The output files' folder takes a file, before the chip is touched.
std::optional<std::string> unwritable_folder(const std::filesystem::path& base) {
    // The suffix is appended to the last path component and not added as a new one, so that
    // "runs/a" probes "runs/a_characterisation.probe" in the very folder that will take the
    // results.
    auto probe = base;
    probe += "_characterisation.probe";
    {
        // The inner scope closes the file before it is removed, since Windows does not delete a
        // file that is still open.
        std::ofstream file(probe);
        if (!file) return fmt::format("cannot create files beside {}", vyri2c::path_text(base));
    }
    // A probe that cannot be removed is no reason to refuse the run: the folder has already shown
    // that it takes a file.
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return std::nullopt;
}

// Pairs keys and values by position, so both must be in the sweep's key order: keys K1, K2 with
// values 1, 2 give "K1 1, K2 2". The loop ends at the shorter of the two.
std::string swept_values_text(const std::vector<std::string>& keys, const vyri2c::List& values) {
    std::string text;
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
        text += fmt::format("{}{} {}", i ? ", " : "", keys[i], values[i].str());
    return text;
}

// The limits lie above one unit so that small counts keep some precision: 89 gives "89 s", 90
// gives "2 min" (1.5 rounded to even), and 5400 gives "1.5 h" instead of "90 min".
std::string duration_text(double s) {
    if (s < 90) return fmt::format("{:.0f} s", s);
    if (s < 5400) return fmt::format("{:.0f} min", s / 60);
    return fmt::format("{:.1f} h", s / 3600);
}

// One run of the command: checked_plan() turns the options into a plan, run() measures it through
// run_characterisation, and report() turns the outcome into messages, an exit status, the table
// and the files. It holds references only, so the context and the options must outlive it.
class Characterise {
public:
    Characterise(Context& ctx, const CharacteriseOptions& options) : ctx_(ctx), options_(options) {}

    // The order goes from cheap to costly: the sweep is checked, then the output folder, then the
    // saved entries are read, and only then is the port opened. A refusal at one of the first two
    // steps therefore leaves the chip untouched.
    void run() {
        const auto plan = checked_plan();
        if (!plan) return;
        for (const auto& note : plan->notes) ctx_.err << "note: " << note << "\n";
        // Repeats count as combinations here: 12 combinations with --repeat 2 are announced as 24.
        ctx_.err << fmt::format("{} combinations, about {}.\n", plan->steps.count() * plan->settings.repeat,
                                duration_text(plan->estimated_s()));
        // Tried now because the files are written only after the last measurement, when an
        // unwritable folder would cost the whole run.
        if (options_.out) {
            if (const auto problem = unwritable_folder(*options_.out)) {
                ctx_.err << "The results cannot be written: " << *problem << ". Choose another BASE for --out.\n";
                ctx_.status = 1;
                return;
            }
        }
        const auto& panels = panel_description();
        // The empty first argument stands for entries given on the command line: this command has
        // no options for them, so the saved file or the panel's defaults decide.
        const auto entries =
            run_entries({}, saved_entries_file(), panels.monitoring_frame_configs, ctx_.err);
        vyr_monitoring::CharacterisationInputs inputs;
        inputs.pass.alpha_texts = entries.alpha_texts;
        inputs.thermistor = entries.thermistor;
        inputs.i5v_cc_mA = entries.i5v_cc_mA;
        inputs.formats = vyr_monitoring::monitoring_formats(panels.monitoring_frame_configs);

        // Created before the port is opened, so that it exists for the whole time the chip is in
        // use. The stop hook holds a reference to it, which is why both live in this function
        // until the run has returned.
        const RunSignals signals;
        const auto& keys = plan->steps.swept_keys();
        vyr_monitoring::CharacterisationHooks hooks;
        hooks.stop_requested = [&signals] { return signals.stop_requested(); };
        // Called with a measured row, this prints the progress line on stderr, which leaves stdout
        // to the final table. It captures keys and plan by reference; both stay alive until run()
        // ends.
        hooks.combination_done = [&](const vyr_monitoring::CombinationRow& row, std::uint64_t done,
                                     std::uint64_t total, double left) {
            ctx_.err << fmt::format("[{}/{}] {}: {} {}{}, about {} left\n", done, total,
                                    swept_values_text(keys, row.swept), vyr_monitoring::metric_name(plan->settings.metric),
                                    vyri2c::si_format(row.metric(plan->settings.metric), "W"),
                                    row.valid() ? "" : " (invalid)", duration_text(left));
        };
        // Lets the run describe a differing read-back in terms of the panel's settings without
        // knowing the panel description itself; the lines come back in outcome.read_back_lines.
        hooks.describe_read_back = [](const vyri2c::ReadBack& read_back, const vyri2c::Value& config) {
            return vyr_panels::describe_read_back(panel_description().write_read_frame_configs, read_back, config);
        };

        const auto bridge = open_serial_bridge(options_.port, ctx_.ports, ctx_.bus_recorder);
        const auto outcome =
            vyr_monitoring::run_characterisation(*plan, *bridge, vyri2c::VYR58641B::get(), ctx_.clock, inputs, hooks);
        // Reached for every end that run_characterisation returns, a stop or a lost kit included,
        // so that the rows measured until then are still printed and saved.
        report(*plan, outcome);
    }

private:
    // Reads and checks the sweep without a chip. Returns no plan when report_check turns the sweep
    // down, and run() then ends without a further message.
    std::optional<vyr_monitoring::CharacterisationPlan> checked_plan() {
        vyr_monitoring::CharacterisationSettings settings;
        settings.settle_s = options_.settle;
        settings.windows = options_.windows;
        // Dereferenced without a test because --metric admits only the names in its IsMember list;
        // a name added there must also be known to metric_named.
        settings.metric = *vyr_monitoring::metric_named(options_.metric);
        settings.repeat = options_.repeat;
        // Collects the keys that occur more than once in the file, which the parsed mapping alone
        // would not tell; the check gets them beside the sweep.
        std::vector<vyri2c::DuplicateKey> duplicates;
        const auto sweep = vyri2c::read_yaml_file(options_.sweep, duplicates);
        auto check = vyr_monitoring::check_characterisation(sweep, vyri2c::repeated_keys(duplicates), settings);
        // The findings are copied into the form used for a single configuration, so that
        // report_check words refusals, broken rules and warnings alike for both commands and
        // applies --force in one place.
        vyri2c::ConfigCheck told;
        told.refusal = check.refusal;
        told.rule_breaks = check.rule_breaks;
        told.warnings = check.warnings;
        if (!report_check(ctx_, told,
                          {options_.sweep, options_.force, "nothing was written; --force characterises it anyway"}))
            return std::nullopt;
        // The move is needed: a return statement moves a whole local variable by itself, but not a
        // member of one, which would be copied.
        return std::move(check.plan);
    }

    // The reason for the end comes first and sets the status; later problems raise the status only
    // while it is still 0. An interrupted run whose registers could not be restored thus still
    // exits with 130, with both messages on stderr.
    void report(const vyr_monitoring::CharacterisationPlan& plan, const CharacterisationOutcome& outcome) {
        const auto& keys = plan.steps.swept_keys();
        switch (outcome.end) {
            case End::DONE: break;
            case End::STOPPED:
                ctx_.err << "Stopped.\n";
                ctx_.status = STATUS_INTERRUPTED;
                break;
            case End::READ_BACK_DIFFERS:
                ctx_.err << "The registers read back differ from those written:\n";
                for (const auto& line : outcome.read_back_lines) ctx_.err << "  " << line << "\n";
                ctx_.status = STATUS_READ_BACK_DIFFERS;
                break;
            case End::FAILED:
                ctx_.err << outcome.failure << "\n";
                ctx_.status = 1;
                break;
            // The only end that says where the old registers can be found: with --out, write_files
            // stores outcome.backup in the JSON file named here, so its call below must also run
            // for this end.
            case End::KIT_LOST:
                ctx_.err << ERROR_I2C_NOT_CONNECTED << "\n" << outcome.failure << "\n"
                         << "The registers of before the run could not be written back"
                         << (options_.out ? "; " + vyri2c::path_text(vyr_monitoring::characterisation_json_file(
                                                          *options_.out)) +
                                                " keeps them under registers_backup"
                                          : std::string())
                         << ".\n";
                ctx_.status = 1;
                break;
        }
        if (!outcome.not_measured.empty()) {
            ctx_.err << "Not measured:";
            // Steps count from 0 in the outcome and from 1 in the text, so index 0 is shown as
            // "step 1"; the values are looked up with the unshifted index.
            for (auto step : outcome.not_measured)
                ctx_.err << "\n  step " << step + 1 << ": " << swept_values_text(keys, plan.steps.swept_values(step));
            ctx_.err << "\n";
        }
        if (!outcome.restore_problem.empty()) {
            ctx_.err << outcome.restore_problem << "\n";
            if (ctx_.status == 0) ctx_.status = 1;
        }
        // Printed whatever the end was, with the rows there are.
        ctx_.out << vyr_monitoring::characterisation_table(keys, outcome.rows, plan.settings.metric);
        if (options_.out) write_files(plan, outcome);
    }

    // A failure to write is told on stderr and does not leave as an exception. It gives status 1
    // only when nothing else has set one, so 3 and 130 survive it.
    void write_files(const vyr_monitoring::CharacterisationPlan& plan, const CharacterisationOutcome& outcome) {
        const std::filesystem::path base = *options_.out;
        try {
            vyri2c::replace_file_content(vyr_monitoring::characterisation_csv_file(base),
                                         vyr_monitoring::characterisation_csv(plan.steps.swept_keys(), outcome.rows));
            vyri2c::replace_file_content(
                vyr_monitoring::characterisation_json_file(base),
                vyr_monitoring::characterisation_json(plan, outcome.rows, outcome.not_measured, outcome.backup));
        } catch (const vyri2c::FileError& e) {
            ctx_.err << "The results could not be written: " << e.what() << "\n";
            if (ctx_.status == 0) ctx_.status = 1;
        }
    }

    Context& ctx_;
    const CharacteriseOptions& options_;
};

}  // namespace

void add_characterise_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("characterise", "Measure every combination of a sweep and rank them");
    // Shared by the two callbacks below, which run after this function has returned; the option
    // bindings refer to its fields, so it has to live as long as the command does.
    auto options = std::make_shared<CharacteriseOptions>();
    cmd->add_option("--port", options->port, "Serial port of the kit, as 'vyrctl ports' lists it");
    cmd->add_option("--bridge", options->bridge, "Bridge to the chip; a characterisation needs the sc18im704")
        ->check(CLI::IsMember({"sc18im704", "rpi", "ad2"}))
        ->capture_default_str();
    cmd->add_option("SWEEP", options->sweep, "Sweep file (YAML): a configuration with lists of values")->required();
    add_finite_option(*cmd, "--settle", options->settle, "Seconds to wait after each write before measuring", 0.0);
    cmd->add_option("--windows", options->windows, "Windows of 233 ms measured per combination")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cmd->add_option("--metric", options->metric, "What ranks the combinations")
        ->check(CLI::IsMember({"src1", "src2", "harvested", "load", "net"}))
        ->capture_default_str();
    cmd->add_option("--repeat", options->repeat, "Measure every combination this many times, in alternating order")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cmd->add_option("--out", options->out, "Write BASE_characterisation.csv and .json")->type_name("BASE");
    cmd->add_flag("--force", options->force, "Characterise combinations that break the window's interlock rules");
    cmd->footer(FOOTER);
    // Runs once this command's arguments are parsed and before the run starts, so a wrong bridge
    // or a missing port is a usage error and no file or port has been opened yet.
    cmd->parse_complete_callback([cmd, options] {
        // With words left over, the parser's own complaint about them is the more useful one, so
        // these checks step aside.
        if (!cmd->remaining().empty()) return;
        if (options->bridge != "sc18im704")
            throw vyri2c::UsageError("characterise works with the sc18im704 bridge only: the chip's interrupt line "
                                     "is read through its GPIO");
        if (options->port.empty()) throw vyri2c::UsageError("--port is required with the sc18im704 bridge");
    });
    cmd->callback([&ctx, options] { Characterise(ctx, *options).run(); });
}

}  // namespace vyrctl
