// The frame of a main-notebook tab and its inner notebook of pages, as the write and read tabs have them.
#pragma once

#include <map>
#include <string>

#include "vyr_controller/framework/constants.hpp"
#include "vyri2c/core/value.hpp"

class QWidget;

namespace vyr_framework {

// A flat frame padded by the top-frame paddings, whose first column takes the spare width.
QWidget* tab_main_frame(QWidget* notebook, const Constants& constants);

// The inner notebook at the left of the main frame, in row `grid_row` of its grid: one page per
// entry of the top frames, in their order, with its "tab_title" and, when it has a "title", that
// heading in its first row.
std::map<std::string, QWidget*> build_pages(QWidget& main_frame, const vyri2c::Value& top_frames,
                                            int grid_row = 0);

// The page that a frame description names as its "parent_frame"; KeyError naming it otherwise.
QWidget* page_of(const std::map<std::string, QWidget*>& pages, const vyri2c::Value& frame_config);

}  // namespace vyr_framework
