// One chart of the charts window: lines of series and of levels against the shared time axis and
// a value axis that is linear or logarithmic, its ticks labelled with SI prefixes and the unit.
#pragma once

#include <QPen>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel_lines.hpp"
#include "plot_view.hpp"
#include "vyr_controller/plots/marker_pair.hpp"
#include "vyr_controller/plots/time_window.hpp"
#include "vyr_monitoring/series_pyramid.hpp"

QT_BEGIN_NAMESPACE
class QAbstractAxis;
class QChart;
class QGraphicsLineItem;
class QGraphicsSimpleTextItem;
class QGraphicsTextItem;
class QScatterSeries;
class QValueAxis;
class QWidget;
QT_END_NAMESPACE

namespace vyr_plots {

class ChartPane {
public:
    // What a line draws: a series, a horizontal level, or nothing while it has neither.
    struct Line {
        std::unique_ptr<ChannelLines> lines;
        const vyr_monitoring::SeriesPyramid* source = nullptr;
        std::optional<double> level;
    };

    // value_title says what the chart shows, its ticks say the unit ("1.5 mW"); from_zero: the
    // linear value axis always includes 0 (powers, not voltages).
    ChartPane(const QString& object_name, const QString& value_title, const QString& unit, bool from_zero,
              QWidget* parent);
    ~ChartPane();
    ChartPane(const ChartPane&) = delete;
    ChartPane& operator=(const ChartPane&) = delete;

    PlotView* view() const { return view_; }
    QChart* chart() const { return chart_; }

    Line& add_line(const QString& name, const QPen& pen);
    void remove_line(const Line& line);

    void set_log_axis(bool log);
    // Only the bottom chart labels the shared time axis.
    void set_time_labels_shown(bool shown);
    // A chart of one series says what it is in its axis title and needs no legend.
    void set_legend_shown(bool shown);

    // Red marks near the plot area's floor at these times, ascending, from the next draw on;
    // none without them. The vector is the caller's and must outlive its use here.
    void set_marks(const std::vector<double>* times);

    // Every shown line over the range at one view column per pixel of the plot area, and the
    // marks in it, at most one per pixel column.
    void draw(TimeRange range);

    // Lays the chart out now rather than when the event loop next runs, for a picture taken at
    // once.
    void settle();

    // The time under x in chart coordinates; nothing outside the plot area.
    std::optional<double> time_at(double x) const;
    // The same, at the plot area's nearer edge for an x outside it.
    double time_within(double x) const;
    // A vertical line at t, or none.
    void show_cursor(std::optional<double> t);
    // Solid vertical lines at the markers, each named with its time, kept at their times as the
    // range changes.
    void show_markers(const MarkerPair& markers);
    // How much time a pixel of the plot area spans in the range drawn last.
    double seconds_per_pixel() const;

    std::function<void()> on_resized;

private:
    void place_plot_area();
    void set_value_range(const ValueExtent& extent);
    void draw_marks(int columns);
    // The value axis' tick labels and title, beside the plot area.
    void place_value_labels();
    void place_markers();

    PlotView* view_;
    QChart* chart_;
    QValueAxis* time_axis_;
    QAbstractAxis* value_axis_;
    QGraphicsLineItem* cursor_;
    struct MarkerItems {
        QGraphicsLineItem* line;
        QGraphicsSimpleTextItem* label;
    };
    std::array<MarkerItems, 2> marker_items_;
    MarkerPair markers_;
    QScatterSeries* marks_;
    // Qt Charts writes a value axis' labels through a printf format only, so they are our own
    // items, in the time axis' colours, refilled at every draw; those beyond the ticks of the
    // moment are hidden. The axis' title is ours too, beside our labels rather than Qt's.
    std::vector<QGraphicsSimpleTextItem*> value_labels_;
    QGraphicsTextItem* value_title_item_;
    const std::vector<double>* mark_times_ = nullptr;
    QString value_title_;
    std::string unit_;
    bool from_zero_;
    bool log_ = false;
    bool time_labels_shown_ = false;
    TimeRange range_;
    std::vector<std::unique_ptr<Line>> lines_;
};

}  // namespace vyr_plots
