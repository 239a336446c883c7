// A monitoring run of the window: its bridge, its state, its record, its data and events logs.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "vyr_monitoring/data_log.hpp"
#include "vyr_monitoring/energy_ledger.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyr_monitoring/run_poller.hpp"
#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_application {

// The restore offer's line, after a run that lost the kit and after a restore the chip did not take.
inline constexpr const char* LOST_KIT_TEXT =
    "The kit was lost during monitoring: the chip still holds the monitoring set-up. Restore its registers "
    "once it answers again.";
inline constexpr const char* RESTORE_DIFFERED_TEXT =
    "The chip did not hold all the registers written back after the last run: it may still hold part of the "
    "monitoring set-up. Restore its registers again.";

struct MonitoringRun {
    std::unique_ptr<vyri2c::SC18IM704PWJ> bridge;
    vyr_monitoring::RunState state;
    vyri2c::Value record;
    vyr_monitoring::MonitoringFormats formats;
    std::optional<vyr_monitoring::DataLog> data_log;
    // Beside the data log, when there is one.
    std::optional<std::filesystem::path> events_log;
    // The events' elapsed times and the charts' time axis count from here; an energy reset moves
    // the displays' time base, not this.
    vyri2c::Nanos started_at{};
    // Resets asked with the buttons during this run (not the ones every run starts with).
    bool power_reset_asked = false;
    bool energy_reset_asked = false;
    // Windows measured, and those the monitor flagged with errors.
    int windows = 0;
    int monitor_error_windows = 0;
    // The whole run's energies, for its summary.
    vyr_monitoring::EnergyLedger ledger;
    // From the end of the chip's set-up: the run polls the chip through it.
    std::optional<vyr_monitoring::RunPoller> poller;
};

}  // namespace vyr_application
