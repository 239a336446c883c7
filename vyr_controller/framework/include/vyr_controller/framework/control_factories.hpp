// One factory per control kind ("DD", "CK", "EN", "TX"): each makes the parameter's variable and
// widget.
#pragma once

#include <string>
#include <string_view>

#include "vyr_controller/framework/config_frame_attributes.hpp"

class QCheckBox;
class QWidget;

namespace vyr_framework {

// Sets the parameter's variable and control (also returned), made with the frame's widths.
using ControlFactory = QWidget* (*)(ConfigFrameParam& param, const ConfigFrameAttributes& frame,
                                    QWidget* parent);

// ValueError naming the kind when it is none of the four.
ControlFactory control_factory(std::string_view type);

// The check box follows every set of the variable and sets it when clicked.
void bind_check_box(QCheckBox& button, BoolVar& variable);

// The text an entry ("EN") starts with: its initial value, formatted with its number format.
std::string entry_default_text(const ConfigFrameParam& param);

// `characters` average character widths of the widget's font.
int characters_width(const QWidget& widget, int characters);

}  // namespace vyr_framework
