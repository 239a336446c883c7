// A pass's values added to each of the run's plotted series.
#include "vyr_monitoring/run_series.hpp"

namespace vyr_monitoring {

void RunSeries::add_pass(double t, const std::array<double, RUN_CHANNEL_COUNT>& values, bool monitor_error) {
    for (std::size_t c = 0; c < RUN_CHANNEL_COUNT; ++c) series_[c].append(t, values[c]);
    if (monitor_error) monitor_error_times_.push_back(t);
}

}  // namespace vyr_monitoring
