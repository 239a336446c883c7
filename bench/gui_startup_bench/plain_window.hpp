// The floor of the start-up benchmark: a window of plain Qt widgets, built from a census of the real one.
#pragma once

#include <memory>

#include "widget_census.hpp"

class QWidget;

namespace gui_startup_bench {

// The same kinds and counts of widgets on the same tab pages, showing the same texts and combo-box
// items, laid out in grids in a window of the same size; nothing bound, loaded or checked.
std::unique_ptr<QWidget> build_plain_window(const CensusPage& root);

}  // namespace gui_startup_bench
