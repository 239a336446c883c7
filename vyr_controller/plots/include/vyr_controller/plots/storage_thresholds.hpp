// The storage element's three voltage thresholds that the storage chart draws as lines.
#pragma once

#include "vyr_monitoring/run_storage_thresholds.hpp"

namespace vyr_plots {

using vyr_monitoring::StorageThresholds;
using vyr_monitoring::storage_thresholds;

}  // namespace vyr_plots
