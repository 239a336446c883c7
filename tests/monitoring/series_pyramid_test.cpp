/*
 * Checks that SeriesPyramid thins a long time series for plotting without losing peaks or drawing
 * lines across breaks. Points go in through append, break_segment ends a polyline, and view
 * returns the points for a time span and a number of columns together with the index where each
 * polyline starts. Small series are compared with exact expected views. A large random one is
 * checked against its raw points, which the fixture keeps beside the pyramid. The last two tests
 * cover breaks, values that are not finite, and refused arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "vyr_monitoring/series_pyramid.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyr_monitoring;

namespace {

constexpr double WINDOW_S = 0.233;

SeriesPyramid series_of(const std::vector<SeriesPoint>& points) {
    SeriesPyramid series;
    for (const auto& p : points) series.append(p.t, p.value);
    return series;
}

// Zero everywhere but +5 at 5 s, -3 at 13 s and +2 at 20 s, one point a second.
std::vector<SeriesPoint> three_spikes() {
    std::vector<SeriesPoint> points;
    for (int i = 0; i < 24; ++i) points.push_back({static_cast<double>(i), 0.0});
    points[5].value = 5;
    points[13].value = -3;
    points[20].value = 2;
    return points;
}

// The column a plot of [t0, t1] puts t in.
int column_of(double t, double t0, double t1, int columns) {
    // An empty span has a single column; without this the division below would be by zero.
    if (!(t1 > t0)) return 0;
    // A point exactly at t1 would land one past the end, so it goes into the last column: t = 23
    // in [0, 23] with 2 columns gives 2, cut to 1. The caller must keep t at or after t0, or the
    // result is negative.
    return std::min(static_cast<int>(std::floor((t - t0) / (t1 - t0) * columns)), columns - 1);
}

// A day's pattern in small: noise, isolated spikes both ways, and breaks where a replayed log's
// TIME started again.
struct RandomSeries {
    std::vector<SeriesPoint> points;
    std::vector<std::size_t> segment_of;  // per point
    SeriesPyramid series;

    explicit RandomSeries(unsigned seed, std::size_t n) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> noise(0.0, 1.0);
        std::bernoulli_distribution spike(0.01);
        std::bernoulli_distribution breaks(0.0002);
        std::uniform_real_distribution<double> height(10.0, 100.0);
        std::size_t segment = 0;
        for (std::size_t i = 0; i < n; ++i) {
            double value = noise(random);
            // Spikes are at least 10 high or deep and the noise stays within 0 to 1, so a lost
            // spike cannot be hidden by the points around it.
            if (spike(random)) value = noise(random) < 0.5 ? height(random) : -height(random);
            // No break before the first point, so segment 0 is never empty. With 40000 points
            // about 8 breaks are to be expected.
            if (i > 0 && breaks(random)) {
                series.break_segment();
                ++segment;
            }
            // Times go on rising across a break, so each time occurs once and index_of can find a
            // point by its time alone.
            points.push_back({static_cast<double>(i) * WINDOW_S, value});
            segment_of.push_back(segment);
            series.append(points.back().t, value);
        }
    }

    std::size_t index_of(const SeriesPoint& p) const {
        // The binary search relies on the rising times. A time after the last point gives
        // points.size(), which callers must check before they use it as an index.
        const auto it = std::lower_bound(points.begin(), points.end(), p.t,
                                         [](const SeriesPoint& q, double t) { return q.t < t; });
        return static_cast<std::size_t>(it - points.begin());
    }
};

}  // namespace

TEST(SeriesPyramid, ViewsOfAHandMadeSeries) {
    const SeriesPyramid series = series_of(three_spikes());
    const struct {
        const char* what;
        double t0, t1;
        int columns;
        std::vector<SeriesPoint> points;
    } cases[] = {
        // Buckets of 8 points; each column keeps its lowest and highest, in time order.
        {"two columns", 0, 23, 2, {{0, 0}, {5, 5}, {13, -3}, {20, 2}}},
        {"one column", 0, 23, 1, {{5, 5}, {13, -3}}},
        {"a column per point gives every point", 0, 23, 24, three_spikes()},
        // The neighbours outside the span let the line reach the plot's edges.
        {"zoomed between points", 12.5, 14.5, 100, {{12, 0}, {13, -3}, {14, 0}, {15, 0}}},
        {"nothing inside, a line across", 13.2, 13.8, 10, {{13, -3}, {14, 0}}},
        {"before the series", -10, -1, 10, {}},
        {"after the series", 30, 40, 10, {}},
        {"a single instant", 5, 5, 10, {{4, 0}, {5, 5}, {6, 0}}},
    };
    for (const auto& c : cases) {
        // A neighbour outside the span is given only where a line reaches into it: 13.2 to 13.8
        // lies between two points and gets both, while a span wholly before or after the series
        // gets nothing.
        const SeriesView view = series.view(c.t0, c.t1, c.columns);
        EXPECT_EQ(view.points, c.points) << c.what;
        EXPECT_EQ(view.segment_starts, c.points.empty() ? std::vector<std::size_t>{} : std::vector<std::size_t>{0})
            << c.what;
    }
}

// Over random spans and widths, which select every level of the pyramid: at most two points per
// column and polyline plus the two neighbours, real points in time order, each polyline within one
// segment, the span's extremes kept exactly, and no point of the series outside the range that the
// view draws in its own column and the two beside it.
TEST(SeriesPyramid, ViewsKeepEveryPeakWithinABoundedNumberOfPoints) {
    const RandomSeries r(7, 40000);
    // More than 2 means at least four segments, so that the queries below can cross breaks.
    ASSERT_GT(r.segment_of.back(), 2u) << "the series should have breaks";
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> index(0, r.points.size() - 1);
    std::uniform_real_distribution<double> log_columns(0.0, std::log(60000.0));
    for (int query = 0; query < 300; ++query) {
        auto i0 = index(random);
        auto i1 = index(random);
        if (i1 < i0) std::swap(i0, i1);
        // The margin of 0.1 s is less than the 0.233 s between points, so the span holds exactly
        // the points i0 to i1 and the raw data can be walked by index.
        const double t0 = r.points[i0].t - 0.1;
        const double t1 = r.points[i1].t + 0.1;
        // Spread evenly over the orders of magnitude from 2 to about 60000 columns, so coarse
        // views are tried as often as fine ones, and some have more columns than the series has
        // points.
        const int columns = static_cast<int>(std::exp(log_columns(random))) + 1;
        const SeriesView view = r.series.view(t0, t1, columns);
        SCOPED_TRACE(::testing::Message() << "[" << t0 << ", " << t1 << "] in " << columns << " columns");

        ASSERT_FALSE(view.segment_starts.empty());
        const std::size_t polylines = view.segment_starts.size();
        // Every segment from that of i0 to that of i1 has a point in the span, so each must give
        // one polyline.
        EXPECT_EQ(polylines, r.segment_of[i1] - r.segment_of[i0] + 1);
        for (std::size_t k = 0; k < polylines; ++k) {
            const std::size_t begin = view.segment_starts[k];
            const std::size_t end = k + 1 < polylines ? view.segment_starts[k + 1] : view.points.size();
            ASSERT_LT(begin, end);
            EXPECT_LE(end - begin, 2 * static_cast<std::size_t>(columns) + 2);
            const std::size_t segment = r.segment_of[r.index_of(view.points[begin])];
            // Columns without a drawn point keep infinite limits the wrong way round. They add
            // nothing to a neighbour's range, and a raw point with no drawn point in reach fails
            // the checks below.
            std::vector<double> low(static_cast<std::size_t>(columns), std::numeric_limits<double>::infinity());
            std::vector<double> high(static_cast<std::size_t>(columns), -std::numeric_limits<double>::infinity());
            for (std::size_t j = begin; j < end; ++j) {
                const SeriesPoint& p = view.points[j];
                const std::size_t i = r.index_of(p);
                ASSERT_LT(i, r.points.size());
                ASSERT_EQ(r.points[i], p) << "not a point of the series";
                EXPECT_EQ(r.segment_of[i], segment) << "a polyline joins two segments";
                // Strictly later, so a point that is both the lowest and the highest of its column
                // may appear only once.
                if (j > begin) {
                    EXPECT_LT(view.points[j - 1].t, p.t);
                }
                // The neighbours outside the span have no column; one before t0 would give a
                // negative index.
                if (p.t < t0 || p.t > t1) continue;
                const auto c = static_cast<std::size_t>(column_of(p.t, t0, t1, columns));
                low[c] = std::min(low[c], p.value);
                high[c] = std::max(high[c], p.value);
            }
            double lowest = std::numeric_limits<double>::infinity();
            double highest = -lowest;
            for (std::size_t i = i0; i <= i1; ++i) {
                if (r.segment_of[i] != segment) continue;
                const double v = r.points[i].value;
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
                const auto c = static_cast<std::size_t>(column_of(r.points[i].t, t0, t1, columns));
                double near_low = low[c], near_high = high[c];
                // Buckets need not end at column edges: in the hand-made series the edge at 11.5 s
                // cuts the bucket of 8 to 15 s, so an extreme may be drawn one column away. For c
                // = 0, c - 1 wraps round to a huge value, which the size check drops along with
                // the column past the end.
                for (std::size_t d : {c - 1, c + 1}) {
                    if (d >= low.size()) continue;
                    near_low = std::min(near_low, low[d]);
                    near_high = std::max(near_high, high[d]);
                }
                ASSERT_LE(near_low, v) << "lost at " << r.points[i].t;
                ASSERT_GE(near_high, v) << "lost at " << r.points[i].t;
            }
            // Compares exactly, as a view holds real points and not computed ones. Points outside
            // the span do not count, so a neighbour cannot stand in for a lost extreme.
            const auto drawn = [&](double value) {
                return std::any_of(view.points.begin() + static_cast<std::ptrdiff_t>(begin),
                                   view.points.begin() + static_cast<std::ptrdiff_t>(end),
                                   [&](const SeriesPoint& p) { return p.value == value && p.t >= t0 && p.t <= t1; });
            };
            EXPECT_TRUE(drawn(lowest));
            EXPECT_TRUE(drawn(highest));
        }
        // The limit for the whole view is tighter than the sum over its polylines. Each polyline
        // is allowed 4 extra points: 2 neighbours, and 2 for a column that a break divides. With
        // 10 columns and 3 polylines that is 32.
        EXPECT_LE(view.points.size(), 2 * static_cast<std::size_t>(columns) + 4 * polylines);
    }
}

TEST(SeriesPyramid, ABreakIsNeverJoined) {
    SeriesPyramid series;
    for (int i = 0; i < 100; ++i) series.append(i, i % 7);
    series.break_segment();
    series.break_segment();  // twice is still one break
    for (int i = 100; i < 200; ++i) series.append(i + 0.5, i % 5);
    // A value that is no number is not drawn: the line stops on both sides of it.
    series.append(200.5, std::numeric_limits<double>::quiet_NaN());
    // A second such value straight after the first makes no further break. Neither is stored, so
    // the size is 100 + 100 + 98 = 298 and the third segment starts at index 200, at 202 s.
    series.append(201, std::numeric_limits<double>::infinity());
    for (int i = 202; i < 300; ++i) series.append(i, 1);
    EXPECT_EQ(series.segment_starts(), (std::vector<std::size_t>{0, 100, 200}));
    EXPECT_EQ(series.size(), 298u);

    const struct {
        double t0, t1;
        std::size_t polylines;
    } cases[] = {
        {0, 299, 3}, {99, 100.5, 2}, {99.1, 100.4, 0},  // between the segments: no line across
        {150, 250, 2}, {200.6, 201.5, 0}, {10.5, 10.6, 1},
    };
    // The span from 99 to 100.5 touches the last point of one segment and the first of the next,
    // so it gives two polylines; moved in by 0.1 s at both ends it gives none. From 10.5 to 10.6
    // no point lies inside, but the line from 10 to 11 crosses it.
    for (const auto& c : cases) {
        const SeriesView view = series.view(c.t0, c.t1, 40);
        ASSERT_EQ(view.segment_starts.size(), c.polylines) << c.t0 << " " << c.t1;
        for (std::size_t k = 0; k < c.polylines; ++k) {
            const std::size_t end = k + 1 < c.polylines ? view.segment_starts[k + 1] : view.points.size();
            // The limits lie in the gaps between the stored times: 99 to 100.5 for the first
            // break, 199.5 to 202 for the second.
            const auto segment = [](double t) { return t < 100 ? 0 : t < 200.5 ? 1 : 2; };
            for (std::size_t j = view.segment_starts[k] + 1; j < end; ++j)
                EXPECT_EQ(segment(view.points[j].t), segment(view.points[j - 1].t)) << c.t0 << " " << c.t1;
        }
    }
}

TEST(SeriesPyramid, RefusesTimesGoingBackAndMeaninglessViews) {
    SeriesPyramid series;
    series.append(1.0, 0.5);
    EXPECT_THROW(series.append(0.5, 0.5), vyri2c::AssertionError);
    // Only a time that is no number is refused; a value that is none ends the polyline instead.
    EXPECT_THROW(series.append(std::numeric_limits<double>::quiet_NaN(), 0.5), vyri2c::AssertionError);
    series.append(1.0, 0.7);  // the same time again is fine
    // Two points, so the refused appends have left nothing behind.
    EXPECT_EQ(series.size(), 2u);

    const struct {
        double t0, t1;
        int columns;
    } refused[] = {{2, 1, 10}, {0, 1, 0}, {0, std::numeric_limits<double>::infinity(), 10}};
    // In turn: a span that runs backwards, no columns, and an edge that is not finite. A span of a
    // single instant is allowed, as the hand-made views show.
    for (const auto& c : refused) EXPECT_THROW(series.view(c.t0, c.t1, c.columns), vyri2c::AssertionError);
}
