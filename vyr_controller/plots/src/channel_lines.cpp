// A channel's pieces of line, refilled from each view of its series.
#include "channel_lines.hpp"

#include <QAbstractAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <algorithm>
#include <utility>

namespace vyr_plots {

namespace {

// An isolated point has no line to show it, so it is drawn as a dot of about the line's width.
constexpr qreal DOT_SIZE = 3;

}  // namespace

// The first value sets both bounds, so the initial zeros never widen the extent: adding 5 and then
// 7 gives 5 to 7, not 0 to 7.
void ValueExtent::add(double value) {
    low = empty ? value : std::min(low, value);
    high = empty ? value : std::max(high, value);
    empty = false;
}

// The first piece is made at once, so the legend can name the channel before it has any points.
ChannelLines::ChannelLines(QChart& chart, QString name, QPen pen, QAbstractAxis* x, QAbstractAxis* y)
    : chart_(chart), name_(std::move(name)), pen_(std::move(pen)), x_(x), y_(y) {
    piece(0);
}

// Removing a series from the chart hands its ownership back, hence the delete. The chart must
// therefore outlive this object.
ChannelLines::~ChannelLines() {
    for (QLineSeries* series : pieces_) {
        chart_.removeSeries(series);
        delete series;
    }
}

// The name is also kept for pieces that piece() adds later.
void ChannelLines::rename(const QString& name) {
    name_ = name;
    for (QLineSeries* series : pieces_) series->setName(name);
}

// y_ changes only after the loop, since each piece must first be detached from the old axis.
void ChannelLines::set_y_axis(QAbstractAxis* y) {
    for (QLineSeries* series : pieces_) {
        series->detachAxis(y_);
        series->attachAxis(y);
    }
    y_ = y;
}

// Grows the pool until piece i exists. A series has to be in the chart before axes can be attached
// to it and before the legend has a marker for it.
QLineSeries* ChannelLines::piece(std::size_t i) {
    while (pieces_.size() <= i) {
        auto* series = new QLineSeries;
        series->setName(name_);
        series->setPen(pen_);
        series->setMarkerSize(DOT_SIZE);
        chart_.addSeries(series);
        series->attachAxis(x_);
        series->attachAxis(y_);
        series->setVisible(shown_);
        // The legend names a channel once, by its first piece.
        if (!pieces_.empty())
            for (QLegendMarker* marker : chart_.legend()->markers(series)) marker->setVisible(false);
        pieces_.push_back(series);
    }
    return pieces_[i];
}

// Moves the buffered points into piece i and leaves the buffer empty for the next piece. Point
// dots are switched on only for a piece of one point, and off again when the piece is reused for a
// line.
void ChannelLines::fill(std::size_t i) {
    QLineSeries* series = piece(i);
    const bool single = buffer_.size() == 1;
    if (series->pointsVisible() != single) series->setPointsVisible(single);
    series->replace(buffer_);
    buffer_.clear();
}

void ChannelLines::finish(std::size_t used) {
    for (std::size_t i = used; i < pieces_.size(); ++i)
        if (pieces_[i]->count() > 0) pieces_[i]->clear();
}

void ChannelLines::widen(ValueExtent& extent, const vyr_monitoring::SeriesView& view, TimeRange range,
                         bool positive_only) {
    for (const auto& point : view.points)
        if (point.t >= range.t0 && point.t <= range.t1 && (!positive_only || point.value > 0)) extent.add(point.value);
}

void ChannelLines::draw(const vyr_monitoring::SeriesView& view, TimeRange range, int columns, bool positive_only) {
    // With a range of 0 to 10 s and 100 columns, t = 5 falls in column 50. t = 10 would give 100
    // and is held at 99, as 100 stands for points beyond the right edge. A range of no width puts
    // its points in column 0.
    const double width = range.t1 - range.t0;
    // The points beyond either edge count as columns of their own.
    const auto column_of = [&](double t) {
        if (t < range.t0) return -1;
        if (t > range.t1) return columns;
        const double x = width > 0 ? (t - range.t0) / width * columns : 0;
        return x < columns ? static_cast<int>(x) : columns - 1;
    };
    std::size_t used = 0;
    buffer_.clear();
    const auto& starts = view.segment_starts;
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : view.points.size();
        // A column's points, at most two, are consecutive.
        for (std::size_t i = starts[s]; i < end;) {
            const int column = column_of(view.points[i].t);
            std::size_t next = i + 1;
            while (next < end && column_of(view.points[next].t) == column) ++next;
            bool drawn = false;
            for (std::size_t j = i; j < next; ++j) {
                const auto& point = view.points[j];
                // Written as a negation so that NaN is left out too.
                if (positive_only && !(point.value > 0)) continue;
                buffer_.append(QPointF(point.t, point.value));
                drawn = true;
            }
            // On a log axis a column with 0 and 3 keeps the 3 and the line goes on, while a column
            // with only 0 ends the piece. With an empty buffer no piece is used up, so several
            // such columns in a row make one break.
            if (!drawn && !buffer_.isEmpty()) fill(used++);
            i = next;
        }
        // The segment's end closes its piece, so the next segment is never joined to it.
        if (!buffer_.isEmpty()) fill(used++);
    }
    finish(used);
}

void ChannelLines::draw_level(double t0, double t1, double value) {
    buffer_ = {QPointF(t0, value), QPointF(t1, value)};
    fill(0);
    finish(1);
}

// The pieces stay in the pool, empty, for the next draw.
void ChannelLines::clear() {
    buffer_.clear();
    finish(0);
}

// Showing a series makes its legend marker visible again, so the markers of all pieces but the
// first are hidden anew each time.
void ChannelLines::set_shown(bool shown) {
    shown_ = shown;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        pieces_[i]->setVisible(shown);
        if (i > 0)
            for (QLegendMarker* marker : chart_.legend()->markers(pieces_[i])) marker->setVisible(false);
    }
}

}  // namespace vyr_plots
