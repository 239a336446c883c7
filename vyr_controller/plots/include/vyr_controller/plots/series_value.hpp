// A plotted series' value at a time, as the readout under the pointer shows it.
#pragma once

#include <optional>

#include "vyr_monitoring/series_pyramid.hpp"

namespace vyr_plots {

// The value of the point nearest to t (the earlier on a tie) within the segment whose first and
// last points enclose t; nothing before the series, after it or in a break between segments.
std::optional<double> value_at(const vyr_monitoring::SeriesPyramid& series, double t);

}  // namespace vyr_plots
