/*
 * Gathers the parameters of config frames into one flat list, finds one of them by its yaml_id and
 * changes the state of its widget. The list holds plain pointers taken from the frames'
 * unique_ptrs, so it is usable only while those frames live.
 */
#include "vyr_controller/framework/controls_list.hpp"

#include <QLabel>
#include <QLineEdit>

#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

ConfigFrameParam* ControlsList::get_control_from_yaml_id(std::string_view y_id) const {
    for (auto* control : controls_) {
        // The first match wins if an id occurs twice.
        if (control->yaml_id == y_id) return control;
    }
    return nullptr;
}

ControlsList cfg_to_controls_list(const std::vector<std::unique_ptr<ConfigFrame>>& config_frames) {
    ControlsList controls;
    for (const auto& frame : config_frames) {
        for (const auto& param : frame->cfg.params) controls.append(param.get());
    }
    return controls;
}

void widget_disable_and_gray(std::string_view yaml_id, const ControlsList& controls_list,
                             std::string_view state) {
    auto* control = controls_list.get_control_from_yaml_id(yaml_id);
    if (control == nullptr) throw vyri2c::KeyError(std::string(yaml_id));
    const bool disabled = state == "disabled" || state == "disable";
    control->control->setEnabled(!disabled);
    // The flag is set anew on each call, so a state other than "readonly" clears it on a line
    // edit.
    if (auto* entry = dynamic_cast<QLineEdit*>(control->control)) {
        entry->setReadOnly(state == "readonly");
    }
    if (control->type == "TX") {
        QPalette palette = control->control->palette();
        palette.setColor(QPalette::Window,
                         disabled ? palette.color(QPalette::Button) : QColor("#fff"));
        control->control->setPalette(palette);
    }
}

}  // namespace vyr_framework
