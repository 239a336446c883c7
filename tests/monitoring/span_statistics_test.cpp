/*
 * Checks the figures span_statistics derives for the stretch between two time markers: windows
 * counted, energy, average, extremes and the storage voltage at each marker. The tests share the
 * run built by series(), so the expected numbers follow by hand from its window times, and
 * channel() picks out one channel's figures. The markers move from window boundaries to window
 * interiors, into gaps and onto a single instant; the last test checks the text table made from
 * the same figures.
 */
#include <gtest/gtest.h>

#include "vyr_monitoring/span_statistics.hpp"

using namespace vyr_monitoring;

namespace {

constexpr double W = 0.233;

// Windows of 233 ms ending at k x 233 ms: SRC1 k mW, SRC2 0.5 mW, no load, the storage rising by
// 10 mV a window from 3.00 V; after a gap, a second segment of two windows at 10 s.
RunSeries series() {
    RunSeries run;
    // A pass is stamped with the end of its window, so k = 2 covers 0.233 to 0.466 s. Only k = 3
    // carries the error flag, which shows whether that window was counted.
    for (int k = 1; k <= 4; ++k) run.add_pass(k * W, {k * 1e-3, 0.5e-3, 0, 0, 3.0 + 0.01 * (k - 1)}, k == 3);
    run.add_pass(10 + W, {5e-3, 0.5e-3, 0, 0, 3.2}, false);
    run.add_pass(10 + 2 * W, {6e-3, 0.5e-3, 0, 0, 3.21}, false);
    return run;
}

// The enumerator's value is the index into channels, so the two orders must agree.
const SpanChannelFigures& channel(const SpanStatistics& s, SpanChannel c) {
    return s.channels[static_cast<std::size_t>(c)];
}

}  // namespace

TEST(SpanStatistics, MarkersAtWindowBoundariesTakeTheWholeWindowsBetweenThem) {
    const auto s = span_statistics(series(), 3 * W, W);  // either order
    EXPECT_DOUBLE_EQ(s.duration_s(), 2 * W);
    const auto& src1 = channel(s, SpanChannel::SRC1);
    EXPECT_EQ(src1.windows, 2);
    // Windows 2 and 3 lie between 0.233 and 0.699 s: 5 mW x 0.233 s = 1.165 mJ. Window 1 ends on
    // the first marker and adds nothing here.
    EXPECT_NEAR(src1.energy_j, (2e-3 + 3e-3) * W, 1e-15);
    EXPECT_NEAR(*src1.average_w, 2.5e-3, 1e-15);
    EXPECT_DOUBLE_EQ(*src1.min_w, 2e-3);
    EXPECT_DOUBLE_EQ(*src1.max_w, 3e-3);
    const auto& harvested = channel(s, SpanChannel::HARVESTED);
    EXPECT_EQ(harvested.windows, 2);
    EXPECT_NEAR(harvested.energy_j, (2.5e-3 + 3.5e-3) * W, 1e-15);
    EXPECT_DOUBLE_EQ(*harvested.min_w, 2.5e-3);
    EXPECT_EQ(channel(s, SpanChannel::LOAD).windows, 2);
    EXPECT_DOUBLE_EQ(*channel(s, SpanChannel::LOAD).average_w, 0);
    EXPECT_DOUBLE_EQ(*s.storage_a_v, 3.0);
    EXPECT_DOUBLE_EQ(*s.storage_b_v, 3.02);
    EXPECT_NEAR(*s.storage_change_v(), 0.02, 1e-12);
    EXPECT_EQ(s.monitor_error_windows, 1);
}

TEST(SpanStatistics, MarkersInsideWindowsCountTheirPartsInside) {
    const auto s = span_statistics(series(), 0.35, 0.80);
    const auto& src1 = channel(s, SpanChannel::SRC1);
    EXPECT_EQ(src1.windows, 3);
    // The parts inside are 0.116 s, 0.233 s and 0.101 s: 0.232 + 0.699 + 0.404 = 1.335 mJ, about
    // 2.97 mW over 0.45 s.
    const double energy = 2e-3 * (2 * W - 0.35) + 3e-3 * W + 4e-3 * (0.80 - 3 * W);
    EXPECT_NEAR(src1.energy_j, energy, 1e-15);
    EXPECT_NEAR(*src1.average_w, energy / 0.45, 1e-12);
    EXPECT_DOUBLE_EQ(*src1.max_w, 4e-3);
    EXPECT_DOUBLE_EQ(*s.storage_a_v, 3.01);
    EXPECT_DOUBLE_EQ(*s.storage_b_v, 3.03);
}

TEST(SpanStatistics, ASpanAcrossABreakCountsTheWindowsOfBothSegmentsAndNoneOfTheGap) {
    const auto gap = span_statistics(series(), 1.0, 9.0);
    EXPECT_EQ(channel(gap, SpanChannel::SRC1).windows, 0);
    // With no window in the span the average is absent, not zero, while the energy is a plain 0.
    EXPECT_FALSE(channel(gap, SpanChannel::SRC1).average_w);
    EXPECT_DOUBLE_EQ(channel(gap, SpanChannel::SRC1).energy_j, 0);
    EXPECT_FALSE(gap.storage_a_v);
    EXPECT_FALSE(gap.storage_change_v());

    const auto across = span_statistics(series(), 3 * W, 10 + 2 * W);
    EXPECT_EQ(channel(across, SpanChannel::SRC1).windows, 3);
    EXPECT_NEAR(channel(across, SpanChannel::SRC1).energy_j, (4e-3 + 5e-3 + 6e-3) * W, 1e-15);
    EXPECT_NEAR(*across.storage_change_v(), 3.21 - 3.02, 1e-12);
}

TEST(SpanStatistics, OneMarkerGivesTheWindowAtItsInstant) {
    const auto run = series();
    const auto inside = span_statistics(run, 0.5, 0.5);
    EXPECT_EQ(channel(inside, SpanChannel::SRC1).windows, 1);
    // A span of no length has no energy to divide by time, so the average is the power of window
    // 3, which covers 0.5 s.
    EXPECT_DOUBLE_EQ(*channel(inside, SpanChannel::SRC1).average_w, 3e-3);
    EXPECT_DOUBLE_EQ(*channel(inside, SpanChannel::HARVESTED).average_w, 3.5e-3);
    EXPECT_DOUBLE_EQ(channel(inside, SpanChannel::SRC1).energy_j, 0);
    EXPECT_DOUBLE_EQ(*inside.storage_a_v, 3.02);
    // At a boundary, the window that ends there.
    const auto boundary = span_statistics(run, 2 * W, 2 * W);
    EXPECT_DOUBLE_EQ(*channel(boundary, SpanChannel::SRC1).average_w, 2e-3);
    EXPECT_DOUBLE_EQ(*channel(boundary, SpanChannel::HARVESTED).average_w, 2.5e-3);
    EXPECT_DOUBLE_EQ(*boundary.storage_b_v, 3.01);
    // 5 s falls between the two segments and 20 s after the last window.
    for (double gap : {5.0, 20.0}) {
        const auto none = span_statistics(run, gap, gap);
        EXPECT_EQ(channel(none, SpanChannel::SRC1).windows, 0) << gap;
        EXPECT_FALSE(channel(none, SpanChannel::HARVESTED).average_w) << gap;
        EXPECT_FALSE(none.storage_a_v) << gap;
    }
}

TEST(SpanStatistics, TheCopiedTableIsTabSeparatedWithUnitsInItsHeader) {
    const auto text = span_statistics_tsv(span_statistics(series(), W, 3 * W));
    EXPECT_TRUE(text.starts_with("Channel\tAverage (W)\tMinimum (W)\tMaximum (W)\tEnergy (J)\tWindows\n"
                                 "SRC1\t0.0025\t0.002\t0.003\t0.001165\t2\n"))
        << text;
    EXPECT_NE(text.find("\nStorage at B (V)\t3.02\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("Windows with monitor errors\t1\n")) << text;
}
