/*
 * Computes power, energy and storage figures for a time span of a run and writes them as
 * tab-separated text. Each point stands for a window that ends at its time, so a window partly
 * inside the span contributes energy for that part alone. A binary search finds the first relevant
 * window, a walk forward visits the rest, and each visit adds to the channel's figures before the
 * average is taken. The harvested channel merges two series by time instead. A span of zero length
 * takes the window holding that instant, with no energy.
 */
#include "vyr_monitoring/span_statistics.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "vyr_monitoring/run_state.hpp"

namespace vyr_monitoring {

namespace {

// The divisor is a floating-point number so that a window that is not a whole number of seconds
// keeps its fraction.
constexpr double WINDOW_S = MONITORING_APM_WINDOW / 1000.0;

// The first point whose window ends after t, or at t too when the end counts.
std::size_t first_ending_after(const SeriesPyramid& series, double t, bool ending_at_t_counts = false) {
    // Binary search over end times, which a series keeps in rising order; the result is the
    // series' size when no window qualifies, so callers must check it before reading.
    std::size_t lo = 0;
    std::size_t hi = series.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const double end = series.at(mid).t;
        if (end < t || (end == t && !ending_at_t_counts)) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// Energy is weighted by the time inside, but the extremes take the window's full power: 2 W with
// 0.25 s inside adds 0.5 J and still counts as 2 W for the minimum and maximum.
void add_window(SpanChannelFigures& f, double power_w, double inside_s) {
    ++f.windows;
    f.energy_j += power_w * inside_s;
    f.min_w = f.min_w ? std::min(*f.min_w, power_w) : power_w;
    f.max_w = f.max_w ? std::max(*f.max_w, power_w) : power_w;
}

// Each window of the series that overlaps [a, b], with the part of it inside; for an instant
// (a == b), the window that holds it, the one ending there included.
template <typename Visit>
void overlapping_windows(const SeriesPyramid& series, double a, double b, Visit visit) {
    if (a == b) {
        const std::size_t i = first_ending_after(series, a, true);
        // The window found may start after the instant when passes are missing; nothing is visited
        // then.
        if (i < series.size() && series.at(i).t - WINDOW_S <= a) visit(series.at(i), 0.0);
        return;
    }
    for (std::size_t i = first_ending_after(series, a); i < series.size(); ++i) {
        const auto& p = series.at(i);
        const double start = p.t - WINDOW_S;
        // Starts rise with the end times, so no later window can reach the span.
        if (start >= b) break;
        // A window from 2 to 3 s in a span from 2.4 to 5 s has 0.6 s inside.
        const double inside = std::min(p.t, b) - std::max(start, a);
        if (inside > 0) visit(p, inside);
    }
}

std::optional<double> value_at(const SeriesPyramid& series, double t) {
    std::optional<double> value;
    overlapping_windows(series, t, t, [&value](const SeriesPoint& p, double) { value = p.value; });
    return value;
}

// SRC1 + SRC2 window by window: both series get a point per pass, so their windows pair up by
// time; a window one of them lacks (a value that was not a number) counts with the other alone.
template <typename Finish>
void harvested_windows(const RunSeries& run, SpanStatistics& s, Finish finish) {
    auto& total = s.channels[static_cast<std::size_t>(SpanChannel::HARVESTED)];
    double covered = 0;
    const auto add = [&](double power, double inside) {
        add_window(total, power, inside);
        covered += inside;
    };
    const auto& src1 = run[RunChannel::SRC1_W];
    const auto& src2 = run[RunChannel::SRC2_W];
    if (s.t_a == s.t_b) {
        const auto one = value_at(src1, s.t_a);
        const auto two = value_at(src2, s.t_a);
        if (one || two) add(one.value_or(0) + two.value_or(0), 0);
        finish(total, covered);
        return;
    }
    std::size_t i = first_ending_after(src1, s.t_a);
    std::size_t j = first_ending_after(src2, s.t_a);
    const auto in_span = [&](const SeriesPyramid& series, std::size_t k) {
        return k < series.size() && series.at(k).t - WINDOW_S < s.t_b;
    };
    // Merges two time-ordered lists: with ends at 1, 2 and 3 in one and 1 and 3 in the other,
    // three windows result, the middle one with a single source's power. Each turn takes the
    // earliest end and advances at least one index, so the loop ends.
    while (in_span(src1, i) || in_span(src2, j)) {
        const bool one = in_span(src1, i);
        const bool two = in_span(src2, j);
        const double t = one && two ? std::min(src1.at(i).t, src2.at(j).t) : (one ? src1.at(i).t : src2.at(j).t);
        double power = 0;
        // Exact comparison works because both series are given the same time value in a pass;
        // times that differ at all would count as separate windows.
        if (one && src1.at(i).t == t) power += src1.at(i++).value;
        if (two && src2.at(j).t == t) power += src2.at(j++).value;
        const double inside = std::min(t, s.t_b) - std::max(t - WINDOW_S, s.t_a);
        if (inside > 0) add(power, inside);
    }
    finish(total, covered);
}

std::string number(const std::optional<double>& v) { return v ? fmt::format("{}", *v) : std::string(); }

}  // namespace

std::optional<double> SpanStatistics::storage_change_v() const {
    if (!storage_a_v || !storage_b_v) return std::nullopt;
    return *storage_b_v - *storage_a_v;
}

SpanStatistics span_statistics(const RunSeries& run, double t_a, double t_b) {
    SpanStatistics s;
    // The ends may come in either order; A is the earlier one from here on.
    s.t_a = std::min(t_a, t_b);
    s.t_b = std::max(t_a, t_b);
    const auto finish = [](SpanChannelFigures& figures, double covered) {
        // Dividing by the covered time rather than the span's length keeps gaps from lowering the
        // average. For an instant nothing is covered, and the minimum is the power of the single
        // window visited.
        if (figures.windows > 0) figures.average_w = covered > 0 ? figures.energy_j / covered : *figures.min_w;
    };
    // The same index selects the run's series and the figures, so the first four channels of both
    // must stay in the same order.
    for (std::size_t c = 0; c < 4; ++c) {
        double covered = 0;
        overlapping_windows(run[static_cast<RunChannel>(c)], s.t_a, s.t_b, [&](const SeriesPoint& p, double inside) {
            add_window(s.channels[c], p.value, inside);
            covered += inside;
        });
        finish(s.channels[c], covered);
    }
    harvested_windows(run, s, finish);
    const auto& storage = run[RunChannel::STORAGE_V];
    s.storage_a_v = value_at(storage, s.t_a);
    s.storage_b_v = value_at(storage, s.t_b);
    for (double t : run.monitor_error_times())
        if (t > s.t_a && t - WINDOW_S < s.t_b) ++s.monitor_error_windows;
    return s;
}

std::string span_statistics_tsv(const SpanStatistics& s) {
    std::string text = "Channel\tAverage (W)\tMinimum (W)\tMaximum (W)\tEnergy (J)\tWindows\n";
    for (std::size_t c = 0; c < SPAN_CHANNEL_COUNT; ++c) {
        const auto& f = s.channels[c];
        // A missing figure leaves its cell empty but keeps its tab, so the columns stay aligned
        // with the header.
        text += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\n", SPAN_CHANNEL_NAMES[c], number(f.average_w), number(f.min_w),
                            number(f.max_w), fmt::format("{}", f.energy_j), f.windows);
    }
    text += fmt::format("Duration (s)\t{}\n", s.duration_s());
    text += fmt::format("Storage at A (V)\t{}\n", number(s.storage_a_v));
    text += fmt::format("Storage at B (V)\t{}\n", number(s.storage_b_v));
    text += fmt::format("Storage change (V)\t{}\n", number(s.storage_change_v()));
    text += fmt::format("Windows with monitor errors\t{}\n", s.monitor_error_windows);
    return text;
}

}  // namespace vyr_monitoring
