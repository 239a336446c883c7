// The frame-level fields of a frame description.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vyr_controller/framework/config_frame_param.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_framework {

struct ConfigFrameAttributes {
    std::string title;  // empty for none
    std::string yaml_frame_title;
    std::string parent_frame;
    std::string frame_name;
    int row = 0;
    int col = 0;
    int label_width = 0;   // characters
    int widget_width = 0;  // characters
    std::string relief;
    int borderwidth = 0;
    std::optional<int> nb_col;
    // Owned one by one so that controls lists can point at them.
    std::vector<std::unique_ptr<ConfigFrameParam>> params;

    // KeyError naming the first missing key; ValueError for a field of the wrong kind.
    static ConfigFrameAttributes from_description(const vyri2c::Value& cfg_dict);
};

}  // namespace vyr_framework
