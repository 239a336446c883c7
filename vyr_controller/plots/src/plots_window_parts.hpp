// What the charts window is made of: its controls, charts and ledger, the series it shows and
// the state of its view.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "autonomy_panel.hpp"
#include "chart_pane.hpp"
#include "ledger_panel.hpp"
#include "marker_panel.hpp"
#include "plot_channels.hpp"
#include "vyr_controller/plots/marker_pair.hpp"
#include "vyr_controller/plots/plots_window.hpp"
#include "vyr_controller/plots/time_window.hpp"
#include "vyr_monitoring/span_statistics.hpp"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollBar;
QT_END_NAMESPACE

namespace vyr_plots {

// The scroll bar moves the span in tenths of a second.
inline constexpr double SCROLL_STEPS_PER_S = 10;
// The readout while the pointer is on no chart.
inline const QString POINTER_HINT = QStringLiteral("Point at a chart to read its values.");

// Figuring out the markers' table and the autonomy panel takes at most one part in this many of
// the time.
inline constexpr int STATISTICS_COST_SHARE = 20;
// The autonomy panel's word while no thresholds have come.
inline const QString THRESHOLDS_UNKNOWN =
    QStringLiteral("The run's storage thresholds VOVCH and VOVDIS are not known.");
// A press this close to a marker takes it up rather than placing one.
inline constexpr double MARKER_REACH_PX = 5;

// A check box named by its id, its label and its help.
QCheckBox* labelled_check_box(const QString& text, const QString& id, const QString& help, QWidget* parent);

struct PlotsWindow::Parts {
    // A line and its check box.
    struct Channel {
        QString name;
        QString unit;
        ChartPane* pane = nullptr;
        ChartPane::Line* line = nullptr;
        QCheckBox* box = nullptr;
    };

    explicit Parts(PlotsWindow& owner) : window(owner) {}

    // Once, when the window is made.
    void build_controls();
    void build_threshold_boxes();
    void connect_controls();

    void add_threshold_lines();
    void show_channels(const std::vector<ChannelLook>& looks);
    void schedule_redraw();
    void redraw();
    // The span box says the span the charts show.
    void show_span();
    void update_scroll_bar(std::optional<TimeRange> extent);
    void redraw_pointer();
    void export_to_file();

    // The markers, placed and dragged on the charts.
    void press_marker(const ChartPane& chart, double x);
    void drag_marker(const ChartPane& chart, double x);
    void clear_markers();
    void markers_changed();
    // A pass at t: which of the table and the panel it changes.
    void pass_added(double t);
    // The table and the panel are figured out anew at the next statistics time.
    void statistics_changed(bool marker_table, bool autonomy_panel);
    void schedule_statistics();
    void update_statistics();
    void update_marker_table();
    void update_autonomy();
    void copy_marker_table();

    ChartPane* pane(PaneId id) const;
    std::vector<ChartPane*> shown_panes() const;
    const vyr_monitoring::SeriesPyramid* source(std::size_t series) const;
    std::optional<TimeRange> data_extent() const;

    PlotsWindow& window;
    std::shared_ptr<vyr_framework::Dialogs> dialogs;
    // The live run's series, or a replayed log's rows as a run for the markers and the autonomy.
    std::unique_ptr<vyr_monitoring::RunSeries> run = std::make_unique<vyr_monitoring::RunSeries>();
    std::optional<vyr_monitoring::ReplayedLog> replay;
    std::optional<StorageThresholds> thresholds;
    // Why there are no thresholds, for the autonomy panel.
    QString thresholds_missing = THRESHOLDS_UNKNOWN;
    bool running = false;
    // What the ledger is to show at the next redraw.
    std::optional<vyr_monitoring::RunSummary> summary;

    std::unique_ptr<ChartPane> power;
    std::unique_ptr<ChartPane> storage;
    std::unique_ptr<ChartPane> temperature;
    std::vector<Channel> channels;
    std::array<Channel, THRESHOLD_COUNT> threshold_lines;

    QComboBox* span = nullptr;
    QCheckBox* follow = nullptr;
    QCheckBox* log_axis = nullptr;
    QPushButton* export_button = nullptr;
    QScrollBar* scroll = nullptr;
    QHBoxLayout* series_row = nullptr;
    QLabel* readout = nullptr;
    LedgerPanel* ledger = nullptr;
    MarkerPanel* marker_panel = nullptr;
    AutonomyPanel* autonomy = nullptr;

    TimeWindow time_window;
    TimeRange visible;
    QTimer redraw_timer;
    QElapsedTimer since_redraw;
    int redraws = 0;
    // The pane under the pointer and the pointer's x in its chart's coordinates.
    std::optional<std::pair<ChartPane*, double>> pointer;

    MarkerPair markers;
    // The marker that the held mouse button drags.
    std::optional<Marker> dragged;
    // The statistics between the markers as the table shows them, for the copy and the panel.
    std::optional<vyr_monitoring::SpanStatistics> marker_statistics;
    bool marker_table_stale = true;
    bool autonomy_stale = true;
    QTimer statistics_timer;
    QElapsedTimer since_statistics;
    int statistics_interval_ms = STATISTICS_INTERVAL_MS;
    int statistics_updates = 0;
};

}  // namespace vyr_plots
