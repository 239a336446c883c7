// The autonomy panel's figures: which span of a run it looks at, and the cores' estimate over it.
#pragma once

#include <optional>

#include "vyr_controller/plots/marker_pair.hpp"
#include "vyr_controller/plots/storage_thresholds.hpp"
#include "vyr_controller/plots/time_window.hpp"
#include "vyr_monitoring/autonomy.hpp"
#include "vyr_monitoring/span_statistics.hpp"

namespace vyr_plots {

enum class AutonomySpan { MARKERS, LAST_MINUTES, WHOLE_RUN };

// The span of a choice for data whose points run from data.t0 to data.t1: between the markers
// (nothing unless both are placed), the last `minutes` of the data, or all of it. The data starts
// where the window of its first point began.
std::optional<TimeRange> autonomy_span(AutonomySpan choice, const MarkerPair& markers, double minutes,
                                       std::optional<TimeRange> data);

struct AutonomyFigures {
    vyr_monitoring::NetPower net;
    // The storage voltage at the span's end, where the estimate starts.
    double storage_v = 0;
    vyr_monitoring::AutonomyEstimate estimate;
};

// The net power into storage over a span of the run and how long until VOVCH or VOVDIS at that
// power. Unless the storage voltage tells it, the net comes from the chip's measurements
// (harvested + charger - load, each averaged over the windows it has in the span). Nothing when
// the span is no longer than an instant or has no window of the storage voltage at its end.
std::optional<AutonomyFigures> span_autonomy(const vyr_monitoring::SpanStatistics& statistics,
                                             std::optional<double> capacitance_f,
                                             const StorageThresholds& thresholds, double neutral_tolerance);

}  // namespace vyr_plots
