// What a run did between two instants, from its exact per-window data (not a plot's decimation).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "vyr_monitoring/run_series.hpp"

namespace vyr_monitoring {

// The channels of the statistics: the four converters, then SRC1 + SRC2.
enum class SpanChannel { SRC1, SRC2, LOAD, CHG5V, HARVESTED };
inline constexpr std::size_t SPAN_CHANNEL_COUNT = 5;
inline constexpr std::array<const char*, SPAN_CHANNEL_COUNT> SPAN_CHANNEL_NAMES = {"SRC1", "SRC2", "Load", "Charger",
                                                                                   "Harvested"};

struct SpanChannelFigures {
    // Windows that overlap the span, each power held over its whole window.
    std::int64_t windows = 0;
    // The span's energy with each window counted for the part of it inside the span, J.
    double energy_j = 0;
    // Energy over the time the overlapping windows cover inside the span; nothing without windows.
    std::optional<double> average_w;
    std::optional<double> min_w;
    std::optional<double> max_w;
};

struct SpanStatistics {
    double t_a = 0;
    double t_b = 0;
    double duration_s() const { return t_b - t_a; }
    std::array<SpanChannelFigures, SPAN_CHANNEL_COUNT> channels;
    // The storage voltage of the window at each marker; nothing where the run has no window.
    std::optional<double> storage_a_v;
    std::optional<double> storage_b_v;
    std::optional<double> storage_change_v() const;
    // Windows of the span that the chip's monitor flagged.
    std::int64_t monitor_error_windows = 0;
};

// Each window ends at its point's time and lasts one APM window (233 ms) before it; a window
// overlapping the span counts for its part inside [t_a, t_b] (the markers in either order). A
// span that overlaps no window has no averages and no extremes. One marker alone (t_a == t_b)
// gives the window that holds the instant, the one ending there included: its values are the
// averages, extremes and storage voltages.
SpanStatistics span_statistics(const RunSeries& run, double t_a, double t_b);

// The statistics as tab-separated rows with a header, one row per channel and then the span's
// own figures, for a spreadsheet: numbers in plain form with their units in the header.
std::string span_statistics_tsv(const SpanStatistics& statistics);

}  // namespace vyr_monitoring
