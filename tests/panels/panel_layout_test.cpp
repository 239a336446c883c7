/*
 * Estimates from the panel description how high the stacked frames of a page become, without
 * opening a window. Each frame's rows are turned into pixels, the pixels are added up per page and
 * grid column, and each column is held against one limit. The same frames are measured twice,
 * since the write tab leaves out parameters that cannot be written. Further tests keep two frames
 * out of one grid cell and make sure that no page or frame stands empty.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "panel_fixture.hpp"

using namespace panel_fixture;
using vyri2c::Value;

namespace {

// About 26 px per row, and 10 px of padding inside and outside each frame, top and bottom.
constexpr int ROW_PX = 26;
constexpr int FRAME_OVERHEAD_PX = 40;
// A single titled frame fits with up to 22 parameters: 23 x 26 + 40 = 638; one more gives 664.
constexpr int PAGE_LIMIT_PX = 650;

int frame_height(const Value& frame, bool write_tab) {
    // An empty title takes no row.
    int rows = frame.find("title")->as_text().empty() ? 0 : 1;
    for (const auto& entry : frame.find("params")->as_map()) {
        const Value* access = entry.value.find("read-write");
        // A parameter without a "read-write" key counts as not writable, so it adds a row
        // everywhere but on the write tab.
        bool writable = access && access->as_text().find('w') != std::string::npos;
        if (!write_tab || writable) ++rows;
    }
    // A titled frame with five counted parameters gives 6 x 26 + 40 = 196.
    return rows * ROW_PX + FRAME_OVERHEAD_PX;
}

// Page -> grid column -> height of the frames stacked in it.
std::map<std::string, std::map<std::int64_t, int>> column_heights(const Value& frames, bool write_tab) {
    std::map<std::string, std::map<std::int64_t, int>> pages;
    // A column's height starts at 0 when its page and number are first seen, then grows by each
    // frame placed there, whatever its grid row.
    for (const auto& frame : frames.as_list())
        pages[frame.find("parent_frame")->as_text()][frame.find("col")->as_int()] +=
            frame_height(frame, write_tab);
    return pages;
}

void expect_pages_fit(const Value& frames, bool write_tab) {
    for (const auto& [page, columns] : column_heights(frames, write_tab))
        for (const auto& [col, height] : columns)
            EXPECT_LE(height, PAGE_LIMIT_PX) << page << " column " << col;
}

void expect_one_frame_per_cell(const Value& frames) {
    std::set<std::pair<std::string, std::pair<std::int64_t, std::int64_t>>> cells;
    for (const auto& frame : frames.as_list()) {
        // The page is part of the cell, so row 0, column 0 may be used once on each page.
        auto cell = std::make_pair(frame.find("parent_frame")->as_text(),
                                   std::make_pair(frame.find("row")->as_int(), frame.find("col")->as_int()));
        EXPECT_TRUE(cells.insert(cell).second) << frame.find("frame_name")->as_text();
    }
}

}  // namespace

TEST(PanelLayout, EveryPageFitsTheWindowOnTheWriteAndTheReadTab) {
    expect_pages_fit(panels().write_read_frame_configs, true);
    // Here all parameters count, so no column is lower than on the write tab.
    expect_pages_fit(panels().write_read_frame_configs, false);
    expect_pages_fit(panels().monitoring_frame_configs, false);
}

TEST(PanelLayout, FramesDoNotShareAGridCell) {
    expect_one_frame_per_cell(panels().write_read_frame_configs);
    expect_one_frame_per_cell(panels().monitoring_frame_configs);
}

// A frame without a writable parameter would stand empty on the write tab.
TEST(PanelLayout, EveryFrameHasAWritableParameter) {
    // A titled frame with nothing to write measures 26 + 40 = 66 and fails; one writable parameter
    // makes it 92.
    for (const auto& frame : panels().write_read_frame_configs.as_list())
        EXPECT_GT(frame_height(frame, true), FRAME_OVERHEAD_PX + ROW_PX)
            << frame.find("frame_name")->as_text();
}

TEST(PanelLayout, EveryPageHoldsFrames) {
    // Holds just the pages that some frame names as its parent, so a page declared without frames
    // is missing from it.
    auto heights = column_heights(panels().write_read_frame_configs, true);
    for (const auto& page : panels().write_read_top_frames.as_map())
        EXPECT_TRUE(heights.count(page.key.as_text())) << page.key.as_text();
}
