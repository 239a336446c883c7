// The storage element's three voltage thresholds that the storage chart draws as lines.
#pragma once

#include <filesystem>

#include "vyr_monitoring/run_storage_thresholds.hpp"

namespace vyr_plots {

using vyr_monitoring::StorageThresholds;
using vyr_monitoring::storage_thresholds;

// The thresholds of a replayed data log's run, from the raw registers that its B_config.txt
// recorded beside B_data.csv (after the run's set-up, which leaves the thresholds). FileError
// naming the file when there is none or it cannot be read; FormatError naming it when its raw
// registers lack a threshold or hold a code without a voltage.
StorageThresholds data_log_storage_thresholds(const std::filesystem::path& csv);

}  // namespace vyr_plots
