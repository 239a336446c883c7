// One plotted channel in a chart: its polylines as a pool of line series, one per unbroken piece.
#pragma once

#include <QList>
#include <QPen>
#include <QPointF>
#include <QString>
#include <vector>

#include "vyr_controller/plots/time_window.hpp"
#include "vyr_monitoring/series_pyramid.hpp"

QT_BEGIN_NAMESPACE
class QAbstractAxis;
class QChart;
class QLineSeries;
QT_END_NAMESPACE

namespace vyr_plots {

// The values a chart's lines cover, for its value axis.
struct ValueExtent {
    double low = 0;
    double high = 0;
    bool empty = true;

    void add(double value);
};

// Qt Charts joins every point of a line series, even across a NaN, so each piece of a channel
// that must not be joined to the next is a series of its own. The pieces are kept and refilled,
// since adding a series to a chart costs far more than replacing its points.
class ChannelLines {
public:
    // Drawn against the chart's x and y axes.
    ChannelLines(QChart& chart, QString name, QPen pen, QAbstractAxis* x, QAbstractAxis* y);
    ~ChannelLines();
    ChannelLines(const ChannelLines&) = delete;
    ChannelLines& operator=(const ChannelLines&) = delete;

    // The name the legend gives the channel.
    void rename(const QString& name);

    // Every piece moves to the new value axis (linear or logarithmic).
    void set_y_axis(QAbstractAxis* y);

    // The values a view of range draws within it, with or without those at or below 0; the
    // points beyond, which only take the line to the edge, do not count.
    static void widen(ValueExtent& extent, const vyr_monitoring::SeriesView& view, TimeRange range, bool positive_only);
    // The view's polylines for a plot columns wide over range. positive_only (a log axis) leaves
    // every value at or below 0 out, and breaks the line at a pixel column that has nothing else:
    // a column's minimum of 0 among positive values does not cut a long view to pieces.
    void draw(const vyr_monitoring::SeriesView& view, TimeRange range, int columns, bool positive_only);
    // A horizontal line across [t0, t1].
    void draw_level(double t0, double t1, double value);
    void clear();

    void set_shown(bool shown);
    bool shown() const { return shown_; }

private:
    QLineSeries* piece(std::size_t i);
    void fill(std::size_t i);
    // Empties the pieces from used on.
    void finish(std::size_t used);

    QChart& chart_;
    QString name_;
    QPen pen_;
    QAbstractAxis* x_ = nullptr;
    QAbstractAxis* y_ = nullptr;
    std::vector<QLineSeries*> pieces_;
    bool shown_ = true;
    // The piece being filled.
    QList<QPointF> buffer_;
};

}  // namespace vyr_plots
