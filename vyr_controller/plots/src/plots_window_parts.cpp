// The charts window at work: the series it shows, its throttled redraw, the pointer's readout
// and the export.
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "chart_export.hpp"
#include "plots_window_parts.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_plots {

// After the series, so that the legend names the storage voltage first; without a level until
// the thresholds come.
void PlotsWindow::Parts::add_threshold_lines() {
    for (std::size_t i = 0; i < THRESHOLD_COUNT; ++i) {
        Channel& channel = threshold_lines[i];
        // The line is null on the first call only; later calls take the old line off the chart so
        // that it is not drawn twice.
        if (channel.line != nullptr) storage->remove_line(*channel.line);
        channel.line = &storage->add_line(channel.name, threshold_pen(threshold_looks()[i].colour));
        channel.line->lines->set_shown(false);
        channel.box->setVisible(false);
    }
}

// The series' lines and check boxes of a live run or of a replay, and the thresholds' lines.
void PlotsWindow::Parts::show_channels(const std::vector<ChannelLook>& looks) {
    // The box goes before its line, because the box's handler holds a bare pointer to what the
    // line draws. The threshold boxes are not in this list and survive.
    for (Channel& channel : channels) {
        delete channel.box;
        channel.pane->remove_line(*channel.line);
    }
    channels.clear();
    for (const ChannelLook& look : looks) {
        Channel channel;
        channel.name = QString::fromUtf8(look.name);
        channel.unit = QString::fromUtf8(look.unit);
        const QPen pen = series_pen(look.colour);
        channel.pane = pane(look.pane);
        channel.line = &channel.pane->add_line(channel.name, pen);
        // A bare pointer into the replay or the run, so the one to be shown must be in place
        // before this call, and the channels must be set up again when it is replaced.
        channel.line->source = source(look.series);
        channel.box = labelled_check_box(channel.name, QStringLiteral("SHOW_") + QLatin1String(look.id),
                                         QStringLiteral("Shows or hides the series"), series_row->parentWidget());
        channel.box->setIcon(swatch(pen));
        channel.box->setChecked(true);
        // Index 0 is the "Show:" label, so the first series goes to 1 and the second to 2, all
        // ahead of the threshold boxes and the stretch.
        series_row->insertWidget(static_cast<int>(channels.size()) + 1, channel.box);
        // The handler captures this pointer and not the channel, which is a local here and is
        // copied into a vector that may move its elements.
        ChannelLines* lines = channel.line->lines.get();
        QObject::connect(channel.box, &QCheckBox::toggled, &window, [this, lines](bool on) {
            lines->set_shown(on);
            redraw();
        });
        channels.push_back(channel);
    }
    add_threshold_lines();
    // The time labels belong under the lowest visible chart: temperature in a replay, storage in a
    // live run.
    const bool with_temperature = replay.has_value();
    temperature->view()->setVisible(with_temperature);
    storage->set_time_labels_shown(!with_temperature);
    temperature->set_time_labels_shown(with_temperature);
}

ChartPane* PlotsWindow::Parts::pane(PaneId id) const {
    switch (id) {
        case PaneId::POWER:
            return power.get();
        case PaneId::STORAGE:
            return storage.get();
        case PaneId::TEMPERATURE:
            break;
    }
    return temperature.get();
}

// Listed from top to bottom as laid out; the export passes the views on in this order.
std::vector<ChartPane*> PlotsWindow::Parts::shown_panes() const {
    std::vector<ChartPane*> panes{power.get(), storage.get()};
    if (replay) panes.push_back(temperature.get());
    return panes;
}

const vyr_monitoring::SeriesPyramid* PlotsWindow::Parts::source(std::size_t series) const {
    if (replay) return &replay->series[series];
    return &(*run)[static_cast<vyr_monitoring::RunChannel>(series)];
}

// Spans from the earliest first point to the latest last point, so series covering 0 to 50 s and 2
// to 60 s give 0 to 60 s. Series hidden by their check box count too, empty ones do not, and
// without any points there is no extent. Reading just the two ends relies on each series being in
// time order.
std::optional<TimeRange> PlotsWindow::Parts::data_extent() const {
    std::optional<TimeRange> extent;
    for (const Channel& channel : channels) {
        const vyr_monitoring::SeriesPyramid& series = *channel.line->source;
        if (series.empty()) continue;
        const double first = series.at(0).t;
        const double last = series.at(series.size() - 1).t;
        extent = extent ? TimeRange{std::min(extent->t0, first), std::max(extent->t1, last)} : TimeRange{first, last};
    }
    return extent;
}

// At most one redraw per interval: the first pass after a quiet spell draws at once, the
// passes that follow within the interval are drawn together at its end.
void PlotsWindow::Parts::schedule_redraw() {
    // A hidden window draws when it is shown: until then a run's passes cost no drawing.
    if (!window.isVisible() || redraw_timer.isActive()) return;
    // With an interval of 100 ms, say, a redraw 30 ms ago leaves 70 ms to wait, and one 250 ms ago
    // leaves none. Before the first redraw the full interval counts as passed.
    const qint64 since = since_redraw.isValid() ? since_redraw.elapsed() : REDRAW_INTERVAL_MS;
    redraw_timer.start(static_cast<int>(std::max<qint64>(0, REDRAW_INTERVAL_MS - since)));
}

void PlotsWindow::Parts::redraw() {
    // This redraw covers whatever a waiting timer was to draw.
    redraw_timer.stop();
    const auto extent = data_extent();
    // Set before the charts and the scroll bar, which both read it.
    visible = time_window.range(extent);
    show_span();
    for (ChartPane* chart : shown_panes()) chart->draw(visible);
    update_scroll_bar(extent);
    if (summary) {
        ledger->show_summary(*summary);
        summary.reset();
    }
    redraw_pointer();
    ++redraws;
    // Restarted last, so the time spent drawing does not count towards the interval.
    since_redraw.start();
}

void PlotsWindow::Parts::show_span() {
    // Unblocked, a changed index would run the span handler, which redraws and so comes back here.
    const QSignalBlocker blocker(span);
    span->setCurrentIndex(span->findData(static_cast<int>(time_window.choice())));
}

void PlotsWindow::Parts::update_scroll_bar(std::optional<TimeRange> extent) {
    const QSignalBlocker blocker(scroll);
    const auto seconds = TimeWindow::seconds_of(time_window.choice());
    // Without points, without a fixed span length, or with all the data fitting into the span,
    // there is nothing to scroll. Past this check the range below cannot turn out negative in
    // length.
    if (!extent || !seconds || extent->t1 - extent->t0 <= *seconds) {
        scroll->setRange(0, 0);
        scroll->setEnabled(false);
        return;
    }
    const auto steps = [](double t) { return static_cast<int>(std::lround(t * SCROLL_STEPS_PER_S)); };
    scroll->setEnabled(true);
    // The bar's value is the left edge of the span, so it ends one span before the data does. Data
    // from 0 to 300 s with a 60 s span gives a range of 0 to 2400, a page of 600 and a single step
    // of 60.
    scroll->setRange(steps(extent->t0), steps(extent->t1 - *seconds));
    scroll->setPageStep(steps(*seconds));
    scroll->setSingleStep(std::max(1, steps(*seconds) / 10));
    scroll->setValue(steps(visible.t0));
}

void PlotsWindow::Parts::redraw_pointer() {
    // The time comes from the chart under the pointer and is then marked on every shown chart. If
    // that chart has no time at this x, the cursor is cleared and the hint returns.
    const std::optional<double> t = pointer ? pointer->first->time_at(pointer->second) : std::nullopt;
    for (ChartPane* chart : shown_panes()) chart->show_cursor(t);
    readout->setText(t ? window.readout_text(*t) : POINTER_HINT);
}

void PlotsWindow::Parts::export_to_file() {
    const auto file = dialogs->ask_save_file(std::filesystem::current_path(), ".png",
                                             {"PNG or SVG pictures", "*.png *.svg"});
    if (!file) return;
    // Draws now what a throttled redraw may still be holding back, so the picture has the latest
    // points.
    redraw();
    std::vector<QGraphicsView*> views;
    for (ChartPane* chart : shown_panes()) {
        chart->settle();
        views.push_back(chart->view());
    }
    try {
        export_charts(views, *file);
    } catch (const vyri2c::VyrError& e) {
        dialogs->show_error("Export", e.what());
    }
}

}  // namespace vyr_plots
