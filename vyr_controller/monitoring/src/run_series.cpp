// A pass's values added to each of the run's plotted series.
#include "vyr_monitoring/run_series.hpp"

namespace vyr_monitoring {

void RunSeries::add_pass(double t, const std::array<double, RUN_CHANNEL_COUNT>& values) {
    for (std::size_t c = 0; c < RUN_CHANNEL_COUNT; ++c) series_[c].append(t, values[c]);
}

}  // namespace vyr_monitoring
