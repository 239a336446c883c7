// A titled group of parameter rows (label and control), built from a frame description.
#pragma once

#include <vector>

#include "vyr_controller/framework/config_frame_attributes.hpp"
#include "vyr_controller/framework/variables.hpp"
#include "vyri2c/core/value.hpp"

class QFrame;
class QLabel;
class QWidget;

namespace vyr_framework {

class ConfigFrame {
public:
    // Builds the frame into the grid of root_frame (one is made when it has no layout) at the
    // description's row and column, padded padx/pady inside and around. The frame keeps the
    // description; a caller that needs it no more moves it in.
    ConfigFrame(QWidget* root_frame, vyri2c::Value cfg_dict, int padx, int pady);
    ConfigFrame(const ConfigFrame&) = delete;
    ConfigFrame& operator=(const ConfigFrame&) = delete;

    // Connects the callback to the change notifications of the "DD" and "EN" parameters.
    void set_callbacks(const Variable::Handler& callback);

    QFrame* frm_main = nullptr;
    vyri2c::Value cfg_dict;
    ConfigFrameAttributes cfg;
    QLabel* lbl_main = nullptr;  // the heading, when there is a title
    std::vector<QLabel*> lbl;

private:
    void give_fields_one_width();
};

}  // namespace vyr_framework
