// Operations on frame descriptions before frames are built from them.
#pragma once

#include <string_view>

#include "vyr_controller/framework/constants.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_framework {

// A deep copy with old_id replaced by new_id in "yaml_frame_title", "parent_frame", the keys of
// "params" (order kept) and each parameter's YAML comments; other texts unchanged.
vyri2c::Value duplicate_frame_cfg(const vyri2c::Value& frame_cfg_dict, std::string_view old_id,
                                  std::string_view new_id);

// Replaces "default" label and widget widths, relief and border width by the constants' values,
// in place; the list is returned. Applying it twice changes nothing more.
vyri2c::List& cfg_dict_handle_default_values(vyri2c::List& cfg_dict, const Constants& constants);

// The element nearest to the value, compared as numbers (numeric texts count); the first on a
// tie. ValueError for an empty list or an element that is no number.
vyri2c::Value find_nearest_value_in_list(double value, const vyri2c::List& lst);

}  // namespace vyr_framework
