// A replayed data log as a run's series, so that markers and autonomy measure a log as a live run.
#pragma once

#include "vyr_monitoring/data_log_replay.hpp"
#include "vyr_monitoring/run_series.hpp"

namespace vyr_plots {

// The log's rows on its replay time axis: the sources', the load's and the storage's values, no
// charger (a log has none) and no monitor flags (a log records none). A value the log left out
// (not finite) stays out of its channel alone.
vyr_monitoring::RunSeries replay_run_series(const vyr_monitoring::ReplayedLog& log);

}  // namespace vyr_plots
