// vyr58641.MonitorRun: a monitoring run of the kit, one data-log record per measurement window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "kit.hpp"
#include "monitoring_entries.hpp"
#include "vyr_monitoring/autonomy.hpp"
#include "vyr_monitoring/energy_ledger.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyr_monitoring/run_poller.hpp"
#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/core/value.hpp"

namespace vyrpy {

struct RunLimits {
    std::optional<double> seconds;
    std::optional<long> windows;
    std::optional<double> capacitance_f;
};

// The chip is set up at the first window asked for, as vyrctl monitor sets it up, and its
// registers are put back when the run ends: its last window, close(), an exception or a signal
// in the loop, or the run's end of life.
class MonitorRun {
public:
    MonitorRun(std::shared_ptr<KitConnection> kit, const RunLimits& limits, const vyrctl::RunEntries& entries);
    ~MonitorRun();
    MonitorRun(const MonitorRun&) = delete;
    MonitorRun& operator=(const MonitorRun&) = delete;

    // The next window's record; StopIteration once the run has ended.
    py::object next();
    // Ends a run still going; ChipError when the chip does not hold its registers afterwards.
    void close();
    // Ends a run still going; with an exception on its way out, a restore that fails is a warning.
    void exit(bool failing);

    py::object summary() const;
    py::object summary_text() const;
    py::object registers_backup() const;

private:
    enum class Phase { READY, RUNNING, ENDED };

    // With the bus held and the GIL released.
    std::optional<vyr_monitoring::PassOutput> advance();
    void start();
    std::optional<vyr_monitoring::PassOutput> next_pass();
    bool time_is_up() const;
    // The registers of before written back; a chip that does not hold them is ChipStateError.
    void end();
    // The same, a failure kept in restore_problem_ for a warning.
    void end_keeping_problem();
    // The kit stopped answering: nothing can be written back.
    void lost();

    // With the GIL held.
    void end_quietly();
    void warn_restore_problem();
    std::optional<vyr_monitoring::RunAutonomy> autonomy(const vyr_monitoring::RunSummary& summary) const;

    std::shared_ptr<KitConnection> kit_;
    RunLimits limits_;
    Phase phase_ = Phase::READY;
    vyr_monitoring::RunState state_;
    vyr_monitoring::PassInputs inputs_;
    vyr_monitoring::MonitoringFormats formats_;
    vyri2c::Value record_;
    vyr_monitoring::EnergyLedger ledger_;
    std::optional<vyr_monitoring::RunPoller> poller_;
    vyri2c::Nanos start_{0};
    long windows_ = 0;
    // As in vyrctl's loop, every poll but the run's first follows a pause.
    bool pause_before_poll_ = false;
    std::string restore_problem_;
};

// Kit.monitor and the MonitorRun class.
void add_monitoring(py::module_& module, py::class_<Kit>& kit);

}  // namespace vyrpy
