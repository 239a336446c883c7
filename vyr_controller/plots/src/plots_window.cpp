// The charts window's interface: a live run, its thresholds, a replay, the view for tests.
#include "vyr_controller/plots/plots_window.hpp"

#include <QCheckBox>
#include <QStringList>
#include <utility>

#include "plots_window_parts.hpp"
#include "vyr_controller/plots/quantity_text.hpp"
#include "vyr_controller/plots/replay_run_series.hpp"
#include "vyr_controller/plots/series_value.hpp"
#include "vyr_monitoring/data_log_summary.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_plots {

namespace {

const QString WINDOW_TITLE = QStringLiteral("Monitoring charts");

}  // namespace

// Qt::Window makes this a window of its own even with a parent. The controls are built before they
// are connected, and the live channels are shown last, so the window is usable before a run
// starts.
PlotsWindow::PlotsWindow(std::shared_ptr<vyr_framework::Dialogs> dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), parts_(std::make_unique<Parts>(*this)) {
    parts_->dialogs = std::move(dialogs);
    setObjectName(QStringLiteral("PLOTS_WINDOW"));
    setWindowTitle(WINDOW_TITLE);
    parts_->build_controls();
    parts_->build_threshold_boxes();
    parts_->connect_controls();
    parts_->show_channels(live_channels());
    resize(1240, 880);
}

// Defined here, where the parts header has made Parts a complete type, which the unique_ptr needs
// to delete it.
PlotsWindow::~PlotsWindow() = default;

void PlotsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Brings the charts and the statistics up to date at once on showing, without waiting for
    // another pass.
    redraw();
    parts_->update_statistics();
}

// Drops a replay and the earlier run's series, then resets the summary, time window and markers,
// so that nothing of the old data is mixed with the new run.
void PlotsWindow::start_run() {
    Parts& p = *parts_;
    p.replay.reset();
    p.run = std::make_unique<vyr_monitoring::RunSeries>();
    // The power chart is given a pointer into the new series, so this has to be done again
    // whenever the run is replaced.
    p.power->set_marks(&p.run->monitor_error_times());
    p.running = true;
    p.show_channels(live_channels());
    vyr_monitoring::RunSummary empty;
    // Gives each channel an energy of its own, so the ledger shows figures from the start and not
    // "not logged". The two counts below are set to 0 likewise, because an empty one means
    // unknown.
    for (auto& channel : empty.channels) channel = vyr_monitoring::ChannelEnergy{};
    empty.monitor_error_windows = 0;
    empty.unreadable_windows = 0;
    p.summary = empty;
    setWindowTitle(WINDOW_TITLE);
    p.time_window.start_live();
    p.follow->setChecked(true);
    // A live run records the charger and the monitor's flags. This is set before the markers are
    // cleared and the statistics renewed, so the panel words its cells for the new data.
    p.marker_panel->set_recorded(true, true);
    p.clear_markers();
    p.statistics_changed(true, true);
    redraw();
}

void PlotsWindow::add_pass(double t, const std::array<double, vyr_monitoring::RUN_CHANNEL_COUNT>& values,
                           const vyr_monitoring::RunSummary& summary, bool monitor_error) {
    Parts& p = *parts_;
    // Not require(): its message would be built at every pass.
    if (!p.running) throw vyri2c::AssertionError("passes are added during a run");
    p.run->add_pass(t, values, monitor_error);
    // The summary replaces the previous one whole; nothing is added up here.
    p.summary = summary;
    p.schedule_redraw();
    p.pass_added(t);
}

void PlotsWindow::end_run() {
    // Just the running state ends: the series, summary and markers stay on screen, and the redraw
    // brings in the last passes.
    parts_->running = false;
    redraw();
}

bool PlotsWindow::running() const { return parts_->running; }

// Sets the three threshold lines and their check boxes together; passing nothing hides them all.
void PlotsWindow::set_storage_thresholds(std::optional<StorageThresholds> thresholds) {
    Parts& p = *parts_;
    p.thresholds = thresholds;
    // Puts back the general wording on each call, so a caller with a more exact reason must set it
    // afterwards.
    p.thresholds_missing = THRESHOLDS_UNKNOWN;
    p.statistics_changed(false, true);
    for (std::size_t i = 0; i < THRESHOLD_COUNT; ++i) {
        Parts::Channel& channel = p.threshold_lines[i];
        if (thresholds) {
            const double volts = (*thresholds).*threshold_looks()[i].volts;
            channel.line->level = volts;
            const QString text = channel.name + ' ' + quantity_text(volts, channel.unit);
            channel.line->lines->rename(text);
            channel.box->setText(text);
            channel.box->setAccessibleName(text);
        } else {
            channel.line->level.reset();
        }
        channel.box->setVisible(thresholds.has_value());
        // A line needs both a known voltage and a ticked box. Hiding the box does not untick it,
        // so the user's choice holds when thresholds come back.
        channel.line->lines->set_shown(thresholds && channel.box->isChecked());
    }
    redraw();
}

void PlotsWindow::show_replay(vyr_monitoring::ReplayedLog log, const std::filesystem::path& file) {
    Parts& p = *parts_;
    // From here add_pass() throws until the next start_run().
    p.running = false;
    p.replay = std::move(log);
    // The marks point into the series that go.
    p.power->set_marks(nullptr);
    // The log becomes a run series like a live run's, taken from the log just stored above, so the
    // replay must be set first.
    p.run = std::make_unique<vyr_monitoring::RunSeries>(replay_run_series(*p.replay));
    p.show_channels(replay_channels());
    p.summary = vyr_monitoring::data_log_summary(*p.replay);
    const QString name = QString::fromStdString(file.filename().string());
    setWindowTitle(name + QStringLiteral(" – replay – ") + WINDOW_TITLE);
    p.follow->setChecked(true);
    // Shows the whole log, whose extent is asked for once the new data is in place.
    p.time_window.set_choice(SpanChoice::ALL, p.data_extent());
    p.marker_panel->set_recorded(false, false);
    p.clear_markers();
    p.statistics_changed(true, true);
    try {
        // Thresholds are an extra to the replay: if they cannot be had from the file, the charts
        // stay up without them.
        set_storage_thresholds(data_log_storage_thresholds(file));
    } catch (const vyri2c::VyrError& e) {
        set_storage_thresholds(std::nullopt);
        // Has to follow the call above, which resets this text to the general one.
        p.thresholds_missing = QStringLiteral("VOVCH and VOVDIS are not known: ") + QString::fromUtf8(e.what());
    }
}

bool PlotsWindow::replaying() const { return parts_->replay.has_value(); }

std::optional<double> PlotsWindow::storage_capacitance() const { return parts_->ledger->capacitance(); }

void PlotsWindow::set_storage_capacitance(std::optional<double> farads) { parts_->ledger->set_capacitance(farads); }

TimeRange PlotsWindow::visible_range() const { return parts_->visible; }

// Gives text like "t = 1.500 s" followed by each ticked channel in the order of the check boxes. A
// channel without a value at t keeps its place with a dash, so it does not look switched off.
QString PlotsWindow::readout_text(double t) const {
    QStringList parts{QStringLiteral("t = %1 s").arg(t, 0, 'f', 3)};
    for (const Parts::Channel& channel : parts_->channels) {
        if (!channel.box->isChecked()) continue;
        const auto value = value_at(*channel.line->source, t);
        parts << channel.name + ' ' + (value ? quantity_text(*value, channel.unit) : QStringLiteral("—"));
    }
    return parts.join(QStringLiteral("    "));
}

void PlotsWindow::redraw() { parts_->redraw(); }

int PlotsWindow::redraw_count() const { return parts_->redraws; }

// Returned by value, so changing the result does not move the window's markers.
MarkerPair PlotsWindow::markers() const { return parts_->markers; }

int PlotsWindow::statistics_count() const { return parts_->statistics_updates; }

}  // namespace vyr_plots
