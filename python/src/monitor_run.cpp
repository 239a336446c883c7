/*
 * Turns a monitoring run of the chip into a Python iterator: each step polls the bridge until a
 * measurement window is complete, then hands its record out as a dict. The phase goes from READY
 * to RUNNING at the first step and then to ENDED, and the registers saved during set-up are what
 * the end writes back. Bus work goes through on_bus, while the Python objects are built outside
 * it. A bridge failure ends the run with nothing written back, another library error restores the
 * registers first, and a Python exception restores them too but reports a failed restore only as a
 * warning.
 */
#include "monitor_run.hpp"

#include <chrono>
#include <utility>

#include <fmt/format.h>
#include <pybind11/stl.h>

#include "entry_numbers.hpp"
#include "panel_data.hpp"
#include "python_values.hpp"
#include "vyr_monitoring/autonomy.hpp"
#include "vyr_monitoring/chip_setup.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/run_storage_thresholds.hpp"
#include "vyr_monitoring/run_summary_file.hpp"
#include "vyr_monitoring/run_summary_text.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyrpy {

namespace {

using namespace std::chrono_literals;

// The pause between two polls of the interrupt line, as in the window and vyrctl.
constexpr auto MONITORING_PAUSE = 50ms;
// Handed to serial_bridge, which puts it in the UsageError raised when another bridge is open.
constexpr const char* WHAT_NEEDS_THE_GPIO = "monitor";

const vyri2c::VYR58641B& chip() { return vyri2c::VYR58641B::get(); }

// Ctrl-C (or another signal whose Python handler raises) ends the loop at its next poll.
void check_signals() {
    // The polling loop runs with the GIL released, so it is taken back before Python's error state
    // is touched. Python runs signal handlers on its main thread only; on another thread this
    // check finds nothing.
    py::gil_scoped_acquire held;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// Texts that read as numbers become floats and the rest stay as they are, so a source's "CV"
// reaches the script as a str beside numeric fields.
py::dict record_dict(const vyri2c::Value& record) {
    py::dict fields;
    for (const auto& entry : record.as_map()) fields[py::str(entry.key.str())] = to_python_number(entry.value);
    return fields;
}

}  // namespace

// Checks the limits and prepares the run's state, but sends nothing to the chip: set-up waits for
// the first next().
MonitorRun::MonitorRun(std::shared_ptr<KitConnection> kit, const RunLimits& limits, const vyrctl::RunEntries& entries)
    : kit_(std::move(kit)), limits_(limits), ledger_(limits.capacitance_f) {
    // Written as a negated comparison so that NaN is refused along with 0 and negative numbers.
    if (limits_.seconds && !(*limits_.seconds > 0.0))
        throw vyri2c::UsageError("seconds: " + vyri2c::float_repr(*limits_.seconds) + " is not a number above 0");
    // A limit of 0 could not mean "no windows", because the count is compared only after a window
    // has been delivered. No limit is an empty optional.
    if (limits_.windows && *limits_.windows < 1)
        throw vyri2c::UsageError(fmt::format("windows: {} is not a whole number above 0", *limits_.windows));
    inputs_.alpha_texts = entries.alpha_texts;
    // The record is the data log's row, kept whole from pass to pass.
    inputs_.data_logging = true;
    formats_ = vyr_monitoring::monitoring_formats(vyrctl::panel_description().monitoring_frame_configs);
    state_.thermistor = entries.thermistor;
    state_.i5v_cc_mA = entries.i5v_cc_mA;
}

// A run dropped while RUNNING still gets its registers written back; in the other phases
// end_quietly returns at once. An exception leaving a destructor would terminate the process,
// hence the catch of everything.
MonitorRun::~MonitorRun() {
    try {
        end_quietly();
        warn_restore_problem();
    } catch (...) {
        // A destructor cannot raise: what is left untold goes with the run.
        PyErr_Clear();
    }
}

py::object MonitorRun::next() {
    if (phase_ == Phase::ENDED) throw py::stop_iteration();
    std::optional<vyr_monitoring::PassOutput> pass;
    try {
        // The pass only tells whether a window was completed. Its fields are in record_, which the
        // poller was given in start().
        pass = on_bus(*kit_, [this] { return advance(); });
    } catch (py::error_already_set&) {
        // A Python exception comes from the signal check, which leaves the run RUNNING, so it is
        // ended here. The C++ errors of advance() do not need this, having ended the run before
        // they were thrown.
        end_quietly();
        warn_restore_problem();
        throw;
    }
    // The time limit ran out between two windows: the run has ended and there is no record to
    // give.
    if (!pass) throw py::stop_iteration();
    return record_dict(record_);
}

// A run that never started has nothing to restore, but it is marked ENDED as well, so a later
// next() stops instead of setting the chip up.
void MonitorRun::close() {
    if (phase_ == Phase::RUNNING) on_bus(*kit_, [this] { end(); });
    phase_ = Phase::ENDED;
}

// Without an exception a failed restore may raise through close(). With one on its way out it must
// not take that exception's place, so it becomes a warning.
void MonitorRun::exit(bool failing) {
    if (!failing) return close();
    end_quietly();
    warn_restore_problem();
    phase_ = Phase::ENDED;
}

// The poller exists only once set-up has succeeded, which makes it the test for a run with
// something to sum up. It is kept after the end, so the summary stays readable then.
py::object MonitorRun::summary() const {
    if (!poller_) return py::none();
    const auto summary = ledger_.summary();
    return from_json(vyr_monitoring::run_summary_json(summary, autonomy(summary)));
}

py::object MonitorRun::summary_text() const {
    if (!poller_) return py::none();
    const auto summary = ledger_.summary();
    return py::str(vyr_monitoring::run_summary_text(summary, autonomy(summary)));
}

py::object MonitorRun::registers_backup() const {
    if (state_.registers_backup.empty()) return py::none();
    return py::bytes(std::string(state_.registers_backup.begin(), state_.registers_backup.end()));
}

// Gives the next completed window, or nothing when the time limit ended the run. start() stands
// outside the try because it ends the run itself when set-up fails.
std::optional<vyr_monitoring::PassOutput> MonitorRun::advance() {
    if (phase_ == Phase::READY) start();
    std::optional<vyr_monitoring::PassOutput> pass;
    try {
        pass = next_pass();
    } catch (const vyri2c::BridgeError&) {
        // The bridge no longer answers, so a restore would fail as well: the run is only marked
        // ended and the original error goes on.
        lost();
        throw;
    } catch (const vyri2c::VyrError& e) {
        std::string text = "Monitoring stopped: " + vyr_monitoring::run_failure_text(e);
        end_keeping_problem();
        // The exchange empties the stored problem, so that it is told in this message and not a
        // second time as a warning.
        if (!restore_problem_.empty()) text += "\n" + std::exchange(restore_problem_, {});
        throw vyri2c::ChipStateError(text);
    }
    // With a limit of 2, the first window counts 1 and goes on; the second counts 2 and ends the
    // run before its record is returned. A restore that fails here raises in place of that record.
    // Without a limit windows_ is not counted.
    if (!pass || (limits_.windows && ++windows_ >= *limits_.windows)) end();
    return pass;
}

// The order matters: a wrong bridge or another active run is refused while the phase is still
// READY, so there is nothing to undo. The run is then registered with the connection, so that
// closing the kit can end it.
void MonitorRun::start() {
    auto& bridge = kit_->serial_bridge(WHAT_NEEDS_THE_GPIO);
    kit_->begin_run([this] { end(); });
    // Set before the chip is configured, so that a set-up that fails half-way counts as a run to
    // be ended.
    phase_ = Phase::RUNNING;
    try {
        vyr_monitoring::configure_chip_for_monitoring(bridge, chip(), kit_->clock(), state_.registers_backup);
    } catch (const vyri2c::BridgeError&) {
        lost();
        throw;
    } catch (const vyri2c::ChipStateError& e) {
        std::string text = e.what();
        end_keeping_problem();
        if (!restore_problem_.empty()) text += "\n" + std::exchange(restore_problem_, {});
        throw vyri2c::ChipStateError(text);
    }
    record_ = vyr_monitoring::init_data_log_dict();
    // Taken after set-up, so the time spent configuring the chip does not count towards the
    // seconds limit.
    start_ = kit_->clock().now();
    poller_.emplace(bridge, chip(), state_, record_, formats_, ledger_, start_);
}

std::optional<vyr_monitoring::PassOutput> MonitorRun::next_pass() {
    auto& clock = kit_->clock();
    for (;;) {
        // The flag is a member, so only the very first poll of the run goes without a pause; the
        // first poll of a later next() is paused like the others.
        if (std::exchange(pause_before_poll_, true)) {
            clock.sleep_for(MONITORING_PAUSE);
            check_signals();
        }
        // Checked before each poll. With a limit of 0.2 s and polls that take no time, polls fall
        // at 0, 50, 100 and 150 ms, and the check at 200 ms ends the run.
        if (time_is_up()) return std::nullopt;
        if (auto pass = poller_->poll(inputs_, clock.now())) return pass;
    }
}

bool MonitorRun::time_is_up() const {
    return limits_.seconds && std::chrono::duration<double>(kit_->clock().now() - start_).count() >= *limits_.seconds;
}

void MonitorRun::end() {
    // The phase and the connection's slot are released before the restore, so a restore that
    // throws is not tried again by close() or the destructor.
    phase_ = Phase::ENDED;
    kit_->end_run();
    const auto differences = vyr_monitoring::restore_registers(kit_->serial_bridge(WHAT_NEEDS_THE_GPIO), chip(),
                                                                state_.registers_backup);
    if (!differences.empty())
        throw vyri2c::ChipStateError(vyr_monitoring::restore_differences_text(chip(), differences));
}

// Used where another error is already being told: the restore's own failure is stored instead of
// thrown, for the caller to append or warn about.
void MonitorRun::end_keeping_problem() {
    try {
        end();
    } catch (const vyri2c::BridgeError& e) {
        restore_problem_ =
            "The registers of before the run could not be written back: " + vyri2c::connection_failure_cause(e);
    } catch (const vyri2c::VyrError& e) {
        restore_problem_ = e.what();
    }
}

// Leaves registers_backup filled, so a script can still read what the kit needs written back.
void MonitorRun::lost() {
    phase_ = Phase::ENDED;
    kit_->end_run();
}

void MonitorRun::end_quietly() {
    if (phase_ != Phase::RUNNING) return;
    on_bus(*kit_, [this] { end_keeping_problem(); });
}

void MonitorRun::warn_restore_problem() {
    // PyErr_WarnEx returns non-zero when the script's warning filter turns warnings into errors;
    // that new exception is then dropped. The exchange makes sure a problem is told once.
    if (restore_problem_.empty()) return;
    // Told while another exception leaves the loop, or from the run's end of life: it cannot raise.
    if (PyErr_WarnEx(PyExc_RuntimeWarning, std::exchange(restore_problem_, {}).c_str(), 1) != 0) PyErr_Clear();
}

// Gives nothing without a capacitance, or before set-up has saved the registers the thresholds are
// read from.
std::optional<vyr_monitoring::RunAutonomy> MonitorRun::autonomy(const vyr_monitoring::RunSummary& summary) const {
    // Towards the thresholds of the registers the run keeps.
    if (!limits_.capacitance_f || state_.registers_backup.empty()) return std::nullopt;
    return vyr_monitoring::run_autonomy(summary, vyr_monitoring::storage_thresholds(state_.registers_backup));
}

namespace {

constexpr const char* RUN_DOC = R"(A monitoring run: iterate over it for one dict per measurement window of 233 ms.

Each dict holds the data log's fields (TIME s, APM_SRC1_RAW, APM_SRC1_W W, APM_SRC1_J J, ...,
STO V, TEMPERATURE degC), numbers as floats, a source in constant-voltage mode as "CV"; the
energies and TIME count from the first window, which has them at 0. The chip is set up at the
first window asked for and its registers are written back, loaded and read back when the run
ends: after `windows` windows or `seconds`, on close(), when an exception (KeyboardInterrupt
too) leaves the loop, or when the run is dropped. summary is then the run's summary, as vyrctl
monitor writes it to BASE_summary.json.)";

std::unique_ptr<MonitorRun> monitor(Kit& kit, std::optional<double> seconds, std::optional<long> windows,
                                    std::optional<double> alpha_src1, std::optional<double> alpha_src2,
                                    std::optional<double> alpha_load, std::optional<double> i5v_cc,
                                    std::optional<double> rth0, std::optional<double> beta, std::optional<double> rdiv,
                                    std::optional<double> t0, std::optional<double> capacitance) {
    // A closed kit or another bridge is refused before the entries are read.
    kit.connection->serial_bridge(WHAT_NEEDS_THE_GPIO);
    // The entries are matched by position, so this order has to stay that of the structure
    // run_entries takes.
    const auto entries = run_entries({alpha_src1, alpha_src2, alpha_load, i5v_cc, rth0, beta, rdiv, t0});
    return std::make_unique<MonitorRun>(kit.connection, RunLimits{seconds, windows, capacitance}, entries);
}

}  // namespace

void add_monitoring(py::module_& module, py::class_<Kit>& kit) {
    // MonitorRun is registered before Kit.monitor is defined, so that pybind11 can name it as the
    // return type in the method's signature.
    py::class_<MonitorRun>(module, "MonitorRun", RUN_DOC)
        .def("__iter__", [](MonitorRun& run) -> MonitorRun& { return run; })
        .def("__next__", &MonitorRun::next)
        .def("close", &MonitorRun::close,
             "End the run, writing the chip's registers back; ChipError when the chip does not hold them.")
        .def("__enter__", [](MonitorRun& run) -> MonitorRun& { return run; })
        .def("__exit__",
             [](MonitorRun& run, const py::object& type, const py::object&, const py::object&) {
                 // Python passes None as the type when the block was left without an exception, a
                 // break or return included; only then may a failed restore raise.
                 run.exit(!type.is_none());
             })
        .def_property_readonly("summary", &MonitorRun::summary,
                               "The run's summary as a dict (windows, energy per channel, storage), or None "
                               "before its first window.")
        .def_property_readonly("summary_text", &MonitorRun::summary_text,
                               "The summary as vyrctl monitor prints it, or None before the first window.")
        .def_property_readonly("registers_backup", &MonitorRun::registers_backup,
                               "The chip's 49 registers of before the run, or None before it started: what a "
                               "lost kit still needs written back.");
    kit.def("monitor", &monitor, py::kw_only(), py::arg("seconds") = py::none(), py::arg("windows") = py::none(),
            py::arg("alpha_src1") = py::none(), py::arg("alpha_src2") = py::none(),
            py::arg("alpha_load") = py::none(), py::arg("i5v_cc") = py::none(), py::arg("rth0") = py::none(),
            py::arg("beta") = py::none(), py::arg("rdiv") = py::none(), py::arg("t0") = py::none(),
            py::arg("capacitance") = py::none(),
            R"(Monitor the running chip as `vyrctl monitor` does: a MonitorRun, one dict per window.

Until `windows` windows or `seconds` have passed, or without either until the loop is left.
alpha_src1, alpha_src2, alpha_load (W per unit of a raw power value), i5v_cc (mA) and the
thermistor's rth0, beta, rdiv (ohms) and t0 (K) default to the entries the window saved, else
to its defaults; capacitance (F) adds the storage's autonomy to the summary.
Needs the sc18im704 bridge, whose GPIO carries the chip's interrupt line.)");
}

}  // namespace vyrpy
