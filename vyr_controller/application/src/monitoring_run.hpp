// A monitoring run of the window: its bridge, its state, its record and its data log.
#pragma once

#include <memory>
#include <optional>

#include "vyr_monitoring/data_log.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_application {

struct MonitoringRun {
    std::unique_ptr<vyri2c::SC18IM704PWJ> bridge;
    vyr_monitoring::RunState state;
    vyri2c::Value record;
    vyr_monitoring::MonitoringFormats formats;
    std::optional<vyr_monitoring::DataLog> data_log;
    // The set-up writes have reached the chip, so the backup is to be written back.
    bool chip_configured = false;
};

}  // namespace vyr_application
