// The readout's lookup of a series at a time, by bisection over the series' points.
#include "vyr_controller/plots/series_value.hpp"

#include <algorithm>

namespace vyr_plots {

std::optional<double> value_at(const vyr_monitoring::SeriesPyramid& series, double t) {
    std::size_t lo = 0;
    std::size_t hi = series.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (series.at(mid).t < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo is the first point at or after t.
    if (lo < series.size() && series.at(lo).t == t) return series.at(lo).value;
    if (lo == 0 || lo == series.size()) return std::nullopt;
    const auto& starts = series.segment_starts();
    // lo begins a segment: t lies in the break before it.
    if (std::binary_search(starts.begin(), starts.end(), lo)) return std::nullopt;
    const auto& before = series.at(lo - 1);
    const auto& after = series.at(lo);
    return t - before.t <= after.t - t ? before.value : after.value;
}

}  // namespace vyr_plots
