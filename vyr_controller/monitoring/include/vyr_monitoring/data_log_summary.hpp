// The run summary that a replayed data log supports, read-only from its segments' last rows.
#pragma once

#include <optional>

#include "vyr_monitoring/data_log_replay.hpp"
#include "vyr_monitoring/run_summary.hpp"

namespace vyr_monitoring {

// Energies summed over the segments' last rows (SRC1_J, SRC2_J and APM_LOAD_J; the log has no
// charger, so the net leaves it out), integrated over the segments' last TIMEs, which are also
// the duration; every row is a window received. ValueError for a capacitance that is no number
// of farads above 0.
RunSummary data_log_summary(const ReplayedLog& log, std::optional<double> storage_capacitance_f = std::nullopt);

}  // namespace vyr_monitoring
