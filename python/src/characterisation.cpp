/*
 * Runs a sweep of chip settings for Python and returns what it measured, or attaches it to an
 * exception. characterise() turns the sweep into a checked plan, collects the entries and display
 * formats, and runs the plan on the bus with hooks for Ctrl-C and for describing read-backs.
 * result_of() makes the Python result whichever way the run ended, and raise_for_end() then lets
 * it be returned or raises with it. The result must therefore exist before the raise. The metric
 * and the sweep are checked before the serial bridge is asked for, so a refused sweep starts no
 * run.
 */
#include "characterisation.hpp"

#include <optional>
#include <string>
#include <utility>

#include <pybind11/stl.h>

#include "config_source.hpp"
#include "entry_numbers.hpp"
#include "errors.hpp"
#include "messages.hpp"
#include "panel_data.hpp"
#include "python_values.hpp"
#include "vyr_monitoring/characterisation_report.hpp"
#include "vyr_monitoring/characterisation_run.hpp"
#include "vyr_panels/setting_differences.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyrpy {

namespace {

using vyr_monitoring::CharacterisationOutcome;
using End = CharacterisationOutcome::End;

// Becomes the Python class's docstring. The row keys it names come from characterisation_json and
// the attributes from add_characterisation, so they have to change together.
constexpr const char* RESULT_DOC = R"(What a characterisation measured: one dict per combination, in the sweep's order.

Each row holds "step" (from 1), "swept" (the combination's values by key) and the figures of
vyrctl characterise's files: "src1_avg_W", ..., "harvested_avg_W", "net_avg_W", "sto_start_V",
"windows", ..., "valid". best is the best combination's swept values (None without rows),
ranked the rows best first (valid ones before invalid ones), table the ranked table as vyrctl
prints it, not_measured the steps left out, notes what the run changed of the sweep, and
registers_backup the chip's registers of before, which the run wrote back.)";

// The characterisation is the kit's run until it returns, whatever the way.
class ActiveRun {
public:
    explicit ActiveRun(KitConnection& kit) : kit_(kit) {}
    // Runs during stack unwinding too, so an exception out of the run still ends it on the kit.
    ~ActiveRun() { kit_.end_run(); }
    // A copy would call end_run() a second time from its own destructor.
    ActiveRun(const ActiveRun&) = delete;
    ActiveRun& operator=(const ActiveRun&) = delete;

private:
    // Held by reference: the connection has to outlive the guard.
    KitConnection& kit_;
};

// Only the metric's name is checked here. settle, windows and repeat go on as given, and an absent
// settle stays absent, for check_characterisation to see together with the sweep.
vyr_monitoring::CharacterisationSettings settings_of(std::optional<double> settle, int windows,
                                                     const std::string& metric, int repeat) {
    const auto named = vyr_monitoring::metric_named(metric);
    if (!named) throw vyri2c::UsageError("metric must be src1, src2, harvested, load or net, not '" + metric + "'");
    return {settle, windows, *named, repeat};
}

// Reads the sweep as config_source does for any configuration, checks it and issues the accepted
// findings as Python warnings. Refusals leave as exceptions, so a caller that gets a plan may run
// it.
vyr_monitoring::CharacterisationPlan checked_plan(const py::object& sweep,
                                                  const vyr_monitoring::CharacterisationSettings& settings,
                                                  bool force) {
    const auto source = config_source(sweep);
    auto check = vyr_monitoring::check_characterisation(source.config, source.repeated, settings);
    // The characterisation check has its own result type; copying its three finding fields into a
    // ConfigCheck lets accepted_findings apply the same refusal and force rules as for a plain
    // configuration.
    vyri2c::ConfigCheck told;
    told.refusal = check.refusal;
    told.rule_breaks = check.rule_breaks;
    told.warnings = check.warnings;
    warn(accepted_findings(told, source.name, force));
    // Reached only without a refusal, but with rule breaks when force is true, so
    // check_characterisation has to fill plan in both cases. The move is written out because a
    // member of a local is not moved by itself on return.
    return std::move(*check.plan);
}

// Takes rows, best and not_measured from the same JSON that characterisation_json makes, so the
// Python figures cannot drift from it.
Characterisation result_of(const vyr_monitoring::CharacterisationPlan& plan, const CharacterisationOutcome& outcome) {
    const auto metric = plan.settings.metric;
    const py::dict file = from_json(
        vyr_monitoring::characterisation_json(plan, outcome.rows, outcome.not_measured, outcome.backup));
    Characterisation result;
    result.rows = file["rows"];
    // ranked_rows gives indexes into outcome.rows, and the JSON rows are taken to be in that same
    // order: 2, 0, 1 would put the third row first. ranked holds the same dict objects as rows,
    // not copies, so a change to one shows in both.
    for (std::size_t i : vyr_monitoring::ranked_rows(outcome.rows, metric)) result.ranked.append(result.rows[i]);
    result.best = file["best"];
    result.not_measured = file["not_measured"];
    result.notes = text_list(plan.notes);
    result.table = vyr_monitoring::characterisation_table(plan.steps.swept_keys(), outcome.rows, metric);
    result.metric = vyr_monitoring::metric_name(metric);
    // Built from a range, not a C string, so a register value of 0 does not cut the backup short.
    result.registers_backup = py::bytes(std::string(outcome.backup.begin(), outcome.backup.end()));
    return result;
}

// The end of a run that did not finish, as vyrctl tells it, with what it measured attached; a
// restore that failed is told after it, or on its own.
void raise_for_end(const CharacterisationOutcome& outcome, const py::object& result,
                   std::optional<py::error_already_set>& interrupt) {
    // Starts with a newline so that it can be appended to a message, and is empty when the restore
    // had no problem.
    const auto restore_line = [&outcome] {
        return outcome.restore_problem.empty() ? std::string() : "\n" + outcome.restore_problem;
    };
    const auto& types = error_types();
    // raise() does not return, so the cases that end in it need no break; only a finished run
    // whose registers were restored comes back to the caller.
    switch (outcome.end) {
        case End::DONE:
            // The sweep is complete here, but the chip may not hold its old registers, so the
            // result is delivered on an exception instead of being returned.
            if (!outcome.restore_problem.empty())
                raise(types.chip_error, outcome.restore_problem, {{"characterisation", result}});
            return;
        case End::STOPPED:
            // Rethrows the very exception that the signal handler raised, with the result added to
            // it, so its type and traceback are kept.
            if (interrupt) {
                interrupt->value().attr("characterisation") = result;
                throw std::move(*interrupt);
            }
            raise(py::handle(PyExc_KeyboardInterrupt), "Stopped." + restore_line(), {{"characterisation", result}});
        case End::READ_BACK_DIFFERS:
            raise(types.read_back_error, read_back_message(outcome.read_back_lines) + restore_line(),
                  {{"differences", text_list(outcome.read_back_lines)}, {"characterisation", result}});
        case End::FAILED:
            raise(types.chip_error, outcome.failure + restore_line(), {{"characterisation", result}});
        case End::KIT_LOST:
            // Leaves out restore_line() because the message itself says that the registers were
            // not written back; cause carries the bare failure text.
            raise(types.kit_error,
                  std::string(vyrctl::ERROR_I2C_NOT_CONNECTED) + "\n" + outcome.failure +
                      "\nThe registers of before the run could not be written back; the characterisation's "
                      "registers_backup keeps them.",
                  {{"cause", py::str(outcome.failure)}, {"characterisation", result}});
    }
}

py::object characterise(Kit& kit, const py::object& sweep, std::optional<double> settle, int windows,
                        const std::string& metric, int repeat, bool force, std::optional<double> alpha_src1,
                        std::optional<double> alpha_src2, std::optional<double> alpha_load,
                        std::optional<double> i5v_cc, std::optional<double> rth0, std::optional<double> beta,
                        std::optional<double> rdiv, std::optional<double> t0) {
    const auto plan = checked_plan(sweep, settings_of(settle, windows, metric, repeat), force);
    auto& bridge = kit.connection->serial_bridge("characterise");
    const auto& panels = vyrctl::panel_description();
    // Filled by position with eight values of one type, so a swapped pair would compile and mix up
    // two entries.
    const auto entries = run_entries({alpha_src1, alpha_src2, alpha_load, i5v_cc, rth0, beta, rdiv, t0});
    vyr_monitoring::CharacterisationInputs inputs;
    inputs.pass.alpha_texts = entries.alpha_texts;
    inputs.thermistor = entries.thermistor;
    inputs.i5v_cc_mA = entries.i5v_cc_mA;
    inputs.formats = vyr_monitoring::monitoring_formats(panels.monitoring_frame_configs);

    // Ctrl-C stops the run at its next poll; the chip is restored before the KeyboardInterrupt.
    std::optional<py::error_already_set> interrupt;
    vyr_monitoring::CharacterisationHooks hooks;
    // Polled during the run, where the GIL may not be held, hence the acquire. Once an interrupt
    // is stored, further polls answer true without touching Python.
    hooks.stop_requested = [&interrupt] {
        if (interrupt) return true;
        py::gil_scoped_acquire held;
        if (PyErr_CheckSignals() == 0) return false;
        // The default constructor takes over the pending Python error and clears it. That needs
        // the GIL and an error that is set, which a non-zero PyErr_CheckSignals() has just
        // ensured.
        interrupt.emplace();
        return true;
    };
    hooks.describe_read_back = [&panels](const vyri2c::ReadBack& read_back, const vyri2c::Value& config) {
        return vyr_panels::describe_read_back(panels.write_read_frame_configs, read_back, config);
    };
    const auto outcome = on_bus(*kit.connection, [&] {
        // A monitoring run going on would be measured as the registers of before.
        kit.connection->begin_run([] {});
        // Made after begin_run, so a begin_run that throws is not followed by end_run. It is
        // destroyed as the lambda returns, still within on_bus.
        const ActiveRun active(*kit.connection);
        return vyr_monitoring::run_characterisation(plan, bridge, vyri2c::VYR58641B::get(), kit.connection->clock(),
                                                    inputs, hooks);
    });
    const py::object result = py::cast(result_of(plan, outcome));
    raise_for_end(outcome, result, interrupt);
    return result;
}

}  // namespace

// Length, iteration and indexing all work on rows, in sweep order, not on ranked. The index goes
// to the Python list as it is, so negative numbers and slices work. No constructor is bound, so
// Python code gets these objects only from a run.
void add_characterisation(py::module_& module, py::class_<Kit>& kit) {
    py::class_<Characterisation>(module, "Characterisation", RESULT_DOC)
        .def_readonly("rows", &Characterisation::rows)
        .def_readonly("ranked", &Characterisation::ranked)
        .def_readonly("best", &Characterisation::best)
        .def_readonly("not_measured", &Characterisation::not_measured)
        .def_readonly("notes", &Characterisation::notes)
        .def_readonly("table", &Characterisation::table)
        .def_readonly("metric", &Characterisation::metric)
        .def_readonly("registers_backup", &Characterisation::registers_backup)
        .def("__len__", [](const Characterisation& c) { return c.rows.size(); })
        .def("__iter__", [](const Characterisation& c) { return c.rows.attr("__iter__")(); })
        .def("__getitem__", [](const Characterisation& c, const py::object& index) { return c.rows[index]; })
        .def("__repr__", [](const Characterisation& c) {
            return "<vyr58641.Characterisation of " + std::to_string(c.rows.size()) + " rows, best " +
                   py::repr(c.best).cast<std::string>() + ">";
        });
    // The py::arg entries are matched to characterise's parameters by position, after the Kit.
    // Keep both lists in the same order: the optional doubles would swap without a compile error.
    // A None arrives as an empty optional.
    kit.def("characterise", &characterise, py::arg("sweep"), py::kw_only(), py::arg("settle") = py::none(),
            py::arg("windows") = vyr_monitoring::DEFAULT_CHARACTERISATION_WINDOWS, py::arg("metric") = "harvested",
            py::arg("repeat") = 1, py::arg("force") = false, py::arg("alpha_src1") = py::none(),
            py::arg("alpha_src2") = py::none(), py::arg("alpha_load") = py::none(), py::arg("i5v_cc") = py::none(),
            py::arg("rth0") = py::none(), py::arg("beta") = py::none(), py::arg("rdiv") = py::none(),
            py::arg("t0") = py::none(),
            R"(Measure every combination of a sweep and rank them, as `vyrctl characterise` does.

sweep is a configuration whose values may be lists (a mapping, or a file's path such as
examples/characterise_src1.yaml). Each combination is written and checked, settles (settle
seconds, else two MPPT periods of its slowest source and at least 1 s) and is measured over
`windows` windows of 233 ms; metric ("src1", "src2", "harvested", "load" or "net") ranks them,
repeat measures each that many times in alternating order. The entries are those of monitor().
The chip's registers of before are written back at every end; an end before the last
combination raises (ReadBackError, ChipError, KitError, or KeyboardInterrupt on Ctrl-C) with what
was measured as the exception's characterisation. Needs the sc18im704 bridge.)");
}

}  // namespace vyrpy
