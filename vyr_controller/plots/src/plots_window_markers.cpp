// The charts window's markers and what is figured out from them: the table between them and the
// autonomy panel, both throttled so that a long run stays fluid.
#include <algorithm>
#include <limits>

#include "plots_window_parts.hpp"
#include "vyr_controller/plots/span_autonomy.hpp"
#include "vyr_monitoring/run_state.hpp"

namespace vyr_plots {

namespace {

constexpr double WINDOW_S = vyr_monitoring::MONITORING_APM_WINDOW / 1000.0;
const QString PLACE_MARKERS = QStringLiteral("Place markers A and B on a chart to estimate over their span.");
const QString NO_WINDOWS = QStringLiteral("No windows yet.");
const QString NO_WINDOW_IN_SPAN = QStringLiteral("The span holds no window of the storage voltage to measure.");

}  // namespace

void PlotsWindow::Parts::press_marker(const ChartPane& chart, double x) {
    const auto t = chart.time_at(x);
    if (!t) return;
    dragged = markers.press(*t, MARKER_REACH_PX * chart.seconds_per_pixel());
    markers_changed();
}

void PlotsWindow::Parts::drag_marker(const ChartPane& chart, double x) {
    if (!dragged) return;
    dragged = markers.move(*dragged, chart.time_within(x));
    markers_changed();
}

void PlotsWindow::Parts::clear_markers() {
    markers.clear();
    dragged.reset();
    markers_changed();
}

void PlotsWindow::Parts::markers_changed() {
    for (ChartPane* chart : {power.get(), storage.get(), temperature.get()}) chart->show_markers(markers);
    statistics_changed(true, autonomy->span_choice() == AutonomySpan::MARKERS);
}

// A pass changes the span between the markers only while its window reaches into it; the other
// spans of the autonomy panel end at the latest pass.
void PlotsWindow::Parts::pass_added(double t) {
    const double last_marker = std::max(markers.a().value_or(-std::numeric_limits<double>::infinity()),
                                        markers.b().value_or(-std::numeric_limits<double>::infinity()));
    const bool in_markers = t - WINDOW_S < last_marker;
    const bool by_markers = autonomy->span_choice() == AutonomySpan::MARKERS;
    if (in_markers || !by_markers) statistics_changed(in_markers, in_markers || !by_markers);
}

void PlotsWindow::Parts::statistics_changed(bool marker_table, bool autonomy_panel) {
    marker_table_stale = marker_table_stale || marker_table;
    autonomy_stale = autonomy_stale || autonomy_panel;
    schedule_statistics();
}

// As the redraw: at once after a quiet spell, else at the end of the interval.
void PlotsWindow::Parts::schedule_statistics() {
    // A hidden window figures out when it is shown.
    if (!window.isVisible() || statistics_timer.isActive()) return;
    const qint64 since = since_statistics.isValid() ? since_statistics.elapsed() : statistics_interval_ms;
    statistics_timer.start(static_cast<int>(std::max<qint64>(0, statistics_interval_ms - since)));
}

void PlotsWindow::Parts::update_statistics() {
    statistics_timer.stop();
    QElapsedTimer cost;
    cost.start();
    if (marker_table_stale) update_marker_table();
    if (autonomy_stale) update_autonomy();
    marker_table_stale = false;
    autonomy_stale = false;
    statistics_interval_ms =
        static_cast<int>(std::max<qint64>(STATISTICS_INTERVAL_MS, STATISTICS_COST_SHARE * cost.elapsed()));
    since_statistics.start();
    ++statistics_updates;
}

void PlotsWindow::Parts::update_marker_table() {
    marker_statistics.reset();
    if (markers.both()) {
        marker_statistics = vyr_monitoring::span_statistics(*run, *markers.a(), *markers.b());
        marker_panel->show_span(*marker_statistics);
    } else if (!markers.empty()) {
        // Per channel: a replay's log has windows of the sources but none of the charger.
        const Marker lone = markers.a() ? Marker::A : Marker::B;
        const double t = *markers.at(lone);
        marker_panel->show_window(lone, vyr_monitoring::span_statistics(*run, t, t));
    } else {
        marker_panel->show_nothing();
    }
}

void PlotsWindow::Parts::update_autonomy() {
    const AutonomySpan choice = autonomy->span_choice();
    const auto range = autonomy_span(choice, markers, autonomy->minutes(), data_extent());
    if (!range) {
        autonomy->show_missing(std::nullopt, choice == AutonomySpan::MARKERS ? PLACE_MARKERS : NO_WINDOWS);
        return;
    }
    if (!thresholds) {
        autonomy->show_missing(range, thresholds_missing);
        return;
    }
    const auto tolerance = autonomy->neutral_tolerance();
    if (!tolerance) {
        autonomy->show_missing(range, BAD_TOLERANCE_TEXT);
        return;
    }
    // The table's statistics when they are of the same span: a day between the markers is
    // gone through once.
    const auto statistics = choice == AutonomySpan::MARKERS && marker_statistics
                                ? *marker_statistics
                                : vyr_monitoring::span_statistics(*run, range->t0, range->t1);
    const auto figures = span_autonomy(statistics, ledger->capacitance(), *thresholds, *tolerance);
    if (figures)
        autonomy->show_estimate(*range, *figures, *thresholds);
    else
        autonomy->show_missing(range, NO_WINDOW_IN_SPAN);
}

void PlotsWindow::Parts::copy_marker_table() {
    if (marker_table_stale) update_statistics();
    if (marker_statistics) dialogs->set_clipboard(vyr_monitoring::span_statistics_tsv(*marker_statistics));
}

}  // namespace vyr_plots
