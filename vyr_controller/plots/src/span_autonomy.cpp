// The span the autonomy panel measures and the estimate over it, through the monitoring cores.
#include "vyr_controller/plots/span_autonomy.hpp"

#include <algorithm>

#include "vyr_monitoring/run_state.hpp"

namespace vyr_plots {

namespace {

// Dividing by 1000.0 turns the milliseconds into the seconds that the time ranges use and keeps
// any fraction.
constexpr double WINDOW_S = vyr_monitoring::MONITORING_APM_WINDOW / 1000.0;

// A channel without an average counts as 0 W, so it drops out of the sum in span_autonomy instead
// of blocking the estimate.
double average_or_zero(const vyr_monitoring::SpanStatistics& statistics, vyr_monitoring::SpanChannel channel) {
    return statistics.channels[static_cast<std::size_t>(channel)].average_w.value_or(0.0);
}

}  // namespace

// Markers may be set in either order: a at 90 s and b at 30 s give 30 to 90 s. A single marker
// gives nothing, and the data range is not consulted for them.
std::optional<TimeRange> autonomy_span(AutonomySpan choice, const MarkerPair& markers, double minutes,
                                       std::optional<TimeRange> data) {
    if (choice == AutonomySpan::MARKERS) {
        if (!markers.both()) return std::nullopt;
        return TimeRange{std::min(*markers.a(), *markers.b()), std::max(*markers.a(), *markers.b())};
    }
    if (!data) return std::nullopt;
    // Starting one window before the first point gives even a run of a single point a span with
    // some width.
    const double start = data->t0 - WINDOW_S;
    if (choice == AutonomySpan::WHOLE_RUN) return TimeRange{start, data->t1};
    // With data from 0 to 3600 s and 10 minutes, the span starts at 3600 - 600 = 3000 s. When the
    // minutes reach back beyond the run, the start stays where WHOLE_RUN has it.
    return TimeRange{std::max(start, data->t1 - minutes * 60), data->t1};
}

std::optional<AutonomyFigures> span_autonomy(const vyr_monitoring::SpanStatistics& statistics,
                                             std::optional<double> capacitance_f,
                                             const StorageThresholds& thresholds, double neutral_tolerance) {
    using vyr_monitoring::SpanChannel;
    // Written as a negation so that a NaN duration is refused along with zero and negative ones.
    // The end voltage is required because it is dereferenced below; the start voltage may be
    // absent and is passed on as it is.
    if (!(statistics.duration_s() > 0) || !statistics.storage_b_v) return std::nullopt;
    const double harvested = average_or_zero(statistics, SpanChannel::HARVESTED);
    // Inputs count as positive and the load as negative: 0.010 W harvested, 0.002 W from CHG5V and
    // 0.005 W of load give +0.007 W.
    const double measured_net =
        harvested + average_or_zero(statistics, SpanChannel::CHG5V) - average_or_zero(statistics, SpanChannel::LOAD);
    AutonomyFigures figures;
    figures.net = vyr_monitoring::span_net_power(capacitance_f, statistics.storage_a_v, statistics.storage_b_v,
                                                 statistics.duration_s(), measured_net);
    figures.storage_v = *statistics.storage_b_v;
    figures.estimate = vyr_monitoring::estimate_autonomy({.capacitance_f = capacitance_f,
                                                          .storage_v = figures.storage_v,
                                                          .net = figures.net,
                                                          .harvested_w = harvested,
                                                          .vovch_v = thresholds.vovch,
                                                          .vovdis_v = thresholds.vovdis,
                                                          .neutral_tolerance = neutral_tolerance});
    return figures;
}

}  // namespace vyr_plots
