// The min/max pyramid behind a plotted series and the views drawn from it.
#include "vyr_monitoring/series_pyramid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>

#include "vyri2c/core/errors.hpp"

namespace vyr_monitoring {

namespace {

// A bucket holds 8 of the level below: few levels to update per point, and a view's level has
// buckets at most one column wide and at most 8 times narrower than that.
constexpr unsigned FANOUT_BITS = 3;

std::size_t bucket_width(std::size_t level) { return std::size_t{1} << (FANOUT_BITS * level); }

// The candidates of one segment, in time order, reduced to each column's smallest and largest.
template <typename Points>
class ColumnExtremes {
public:
    ColumnExtremes(const Points& points, double t0, double t1, int columns, std::vector<SeriesPoint>& out)
        : points_(points), t0_(t0), width_(t1 - t0), columns_(columns), out_(out) {}

    void add(std::size_t i) {
        const int column = column_of(points_[i].t);
        if (open_ && column != column_) flush();
        if (!open_) {
            open_ = true;
            column_ = column;
            min_ = max_ = i;
            return;
        }
        if (points_[i].value < points_[min_].value) min_ = i;
        if (points_[i].value > points_[max_].value) max_ = i;
    }

    void flush() {
        if (!open_) return;
        out_.push_back(points_[std::min(min_, max_)]);
        if (min_ != max_) out_.push_back(points_[std::max(min_, max_)]);
        open_ = false;
    }

private:
    // t lies in [t0, t1], so the fraction lies in [0, 1] and truncation is its floor; t1 itself
    // belongs to the last column.
    int column_of(double t) const {
        if (!(width_ > 0)) return 0;
        const double x = (t - t0_) / width_ * columns_;
        return x < columns_ ? static_cast<int>(x) : columns_ - 1;
    }

    const Points& points_;
    double t0_;
    double width_;
    int columns_;
    std::vector<SeriesPoint>& out_;
    bool open_ = false;
    int column_ = 0;
    std::size_t min_ = 0;
    std::size_t max_ = 0;
};

// The first index in [begin, end) that the predicate, true then false along it, is false for.
template <typename Predicate>
std::size_t first_false(std::size_t begin, std::size_t end, Predicate predicate) {
    const auto indices = std::views::iota(begin, end);
    return begin + static_cast<std::size_t>(std::ranges::partition_point(indices, predicate) - indices.begin());
}

}  // namespace

void SeriesPyramid::append(double t, double value) {
    // Not require(): its message would be built as a string at every point.
    if (!std::isfinite(t)) throw vyri2c::AssertionError("a series' time is a finite number");
    if (!points_.empty() && t < points_.back().t) throw vyri2c::AssertionError("a series' times never go back");
    if (!std::isfinite(value)) {
        break_segment();
        return;
    }
    if (points_.size() == std::numeric_limits<std::uint32_t>::max()) throw vyri2c::AssertionError("a series is full");
    if (points_.empty() || break_pending_) segment_starts_.push_back(points_.size());
    break_pending_ = false;
    points_.push_back({t, value});
    add_to_levels(static_cast<std::uint32_t>(points_.size() - 1));
}

void SeriesPyramid::break_segment() { break_pending_ = !points_.empty(); }

const SeriesPoint& SeriesPyramid::at(std::size_t i) const {
    if (i >= points_.size()) throw vyri2c::AssertionError("past the series' end");
    return points_[i];
}

// Level k appears with the first point of its second bucket, a single bucket would only repeat
// the level below; its first bucket is made from the 8 below it. A point that is no extreme of its
// bucket is none of the larger buckets that hold it, so the climb stops there.
void SeriesPyramid::add_to_levels(std::uint32_t i) {
    const double value = points_[i].value;
    bool lowest = true;
    bool highest = true;
    for (std::size_t k = 1;; ++k) {
        const unsigned shift = FANOUT_BITS * static_cast<unsigned>(k);
        if ((i >> shift) == 0) return;
        if (levels_.size() < k) {
            levels_.emplace_back();
            levels_.back().push_back(first_bucket(k));
        }
        auto& level = levels_[k - 1];
        if ((i >> shift) == level.size()) {
            level.push_back({i, i});
            continue;
        }
        Bucket& bucket = level.back();
        lowest = lowest && value < points_[bucket.min].value;
        highest = highest && value > points_[bucket.max].value;
        if (lowest) bucket.min = i;
        if (highest) bucket.max = i;
        if (!lowest && !highest) return;
    }
}

SeriesPyramid::Bucket SeriesPyramid::first_bucket(std::size_t level) const {
    const auto fanout = static_cast<std::uint32_t>(bucket_width(1));
    Bucket bucket{0, 0};
    for (std::uint32_t j = 0; j < fanout; ++j) {
        const Bucket below = level == 1 ? Bucket{j, j} : levels_[level - 2][j];
        if (points_[below.min].value < points_[bucket.min].value) bucket.min = below.min;
        if (points_[below.max].value > points_[bucket.max].value) bucket.max = below.max;
    }
    return bucket;
}

SeriesView SeriesPyramid::view(double t0, double t1, int pixel_columns) const {
    vyri2c::require(std::isfinite(t0) && std::isfinite(t1) && t0 <= t1, "a view spans finite times in order");
    vyri2c::require(pixel_columns >= 1, "a view is at least one column wide");
    SeriesView out;
    const std::size_t segments = segment_starts_.size();
    const auto segment_end = [&](std::size_t s) { return s + 1 < segments ? segment_starts_[s + 1] : points_.size(); };
    // Segments that end before the span have nothing in it nor across it.
    const auto ends_before = [&](std::size_t s) { return points_[segment_end(s) - 1].t < t0; };
    for (std::size_t s = first_false(0, segments, ends_before); s < segments && points_[segment_starts_[s]].t <= t1;
         ++s)
        view_segment(segment_starts_[s], segment_end(s), t0, t1, pixel_columns, out);
    return out;
}

void SeriesPyramid::view_segment(std::size_t begin, std::size_t end, double t0, double t1, int pixel_columns,
                                 SeriesView& out) const {
    const std::size_t a = first_false(begin, end, [&](std::size_t i) { return points_[i].t < t0; });
    const std::size_t b = first_false(a, end, [&](std::size_t i) { return points_[i].t <= t1; });
    const bool before = a > begin;
    const bool after = b < end;
    if (a == b && !(before && after)) return;

    out.segment_starts.push_back(out.points.size());
    if (before) out.points.push_back(points_[a - 1]);
    // The coarsest level whose buckets hold no more points than a column does.
    const std::size_t per_column = (b - a) / static_cast<std::size_t>(pixel_columns);
    std::size_t level = 0;
    while (level < levels_.size() && bucket_width(level + 1) <= per_column) ++level;

    ColumnExtremes<decltype(points_)> columns(points_, t0, t1, pixel_columns, out.points);
    for (std::size_t i = a; i < b;) {
        // Near the span's edges the buckets of that level stick out; finer ones fill the gap.
        std::size_t k = level;
        while (k > 0 && (i % bucket_width(k) != 0 || i + bucket_width(k) > b)) --k;
        if (k == 0) {
            columns.add(i++);
            continue;
        }
        const Bucket& bucket = levels_[k - 1][i >> (FANOUT_BITS * k)];
        columns.add(std::min(bucket.min, bucket.max));
        columns.add(std::max(bucket.min, bucket.max));
        i += bucket_width(k);
    }
    columns.flush();
    if (after) out.points.push_back(points_[b]);
}

}  // namespace vyr_monitoring
