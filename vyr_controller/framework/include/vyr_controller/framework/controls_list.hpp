// The ordered controls of one tab, searchable by yaml_id.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "vyr_controller/framework/config_frame.hpp"

namespace vyr_framework {

class ControlsList {
public:
    void append(ConfigFrameParam* control) { controls_.push_back(control); }
    // The first control with the id, or nullptr.
    ConfigFrameParam* get_control_from_yaml_id(std::string_view y_id) const;

    auto begin() const { return controls_.begin(); }
    auto end() const { return controls_.end(); }
    std::size_t size() const { return controls_.size(); }

private:
    std::vector<ConfigFrameParam*> controls_;
};

// The parameters of the frames, frame after frame.
ControlsList cfg_to_controls_list(const std::vector<std::unique_ptr<ConfigFrame>>& config_frames);

// Sets the control's state: "disabled" or "disable" greys it, "readonly" allows choosing only,
// anything else makes it normal. A text field takes the button-face colour when disabled, white
// otherwise. KeyError naming the id when no control has it.
void widget_disable_and_gray(std::string_view yaml_id, const ControlsList& controls_list,
                             std::string_view state);

}  // namespace vyr_framework
