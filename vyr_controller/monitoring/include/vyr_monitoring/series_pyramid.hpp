// One plotted channel's time series, decimated for drawing through a min/max pyramid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vyr_monitoring/block_array.hpp"

namespace vyr_monitoring {

// Without default values, so that a block of them is not written before it is filled.
struct SeriesPoint {
    double t;  // seconds
    double value;

    friend bool operator==(const SeriesPoint&, const SeriesPoint&) = default;
};

// What a plot draws of a time span: polylines that are never joined to one another.
struct SeriesView {
    std::vector<SeriesPoint> points;
    // Where each polyline starts in points, ascending, the first at 0; a line joins consecutive
    // points of one polyline only, so a break in the series lies between two polylines.
    std::vector<std::size_t> segment_starts;
};

// Points arrive in time order, one per APM window; a day is about 370,000. Besides the points, each
// level k >= 1 of the pyramid holds, per bucket of 8^k consecutive points, the positions of their
// smallest and largest value, so that a view of any span costs about twice its pixel columns
// whatever the number of points behind them.
class SeriesPyramid {
public:
    // AssertionError when t is not finite or earlier than the last point. A value that is not
    // finite is not kept: the series breaks there, as break_segment() breaks it.
    void append(double t, double value);
    // The next point starts a new segment, which no line joins to the points before it (a replayed
    // log whose TIME started again). Nothing happens until a point follows.
    void break_segment();

    std::size_t size() const { return points_.size(); }
    bool empty() const { return points_.empty(); }
    // AssertionError past the end.
    const SeriesPoint& at(std::size_t i) const;
    // Index of each segment's first point.
    const std::vector<std::size_t>& segment_starts() const { return segment_starts_; }

    // The points of [t0, t1] for a plot pixel_columns wide: for each segment and column, the
    // smallest and the largest value with their times, in time order, so at most two per column and
    // segment; every extreme of the span is among them. Each segment also keeps its nearest point
    // on either side of the span, so that its line leaves the plot at the edges. AssertionError
    // when t0 or t1 is not finite, t1 < t0 or pixel_columns < 1.
    SeriesView view(double t0, double t1, int pixel_columns) const;

private:
    // Positions of the smallest and largest value of a bucket, the earliest on a tie.
    struct Bucket {
        std::uint32_t min;
        std::uint32_t max;
    };

    void add_to_levels(std::uint32_t i);
    Bucket first_bucket(std::size_t level) const;
    void view_segment(std::size_t begin, std::size_t end, double t0, double t1, int pixel_columns,
                      SeriesView& out) const;

    // In blocks, so that an append never copies a day of points into a larger array: 64 KiB of
    // points, 4 KiB of buckets.
    BlockArray<SeriesPoint, 12> points_;
    std::vector<BlockArray<Bucket, 9>> levels_;  // levels_[k - 1] is level k
    std::vector<std::size_t> segment_starts_;
    bool break_pending_ = false;
};

}  // namespace vyr_monitoring
