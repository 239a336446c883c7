// The window of the VYR58641 tool: the framework's window with the chip's constants, vocabulary and tabs.
#pragma once

#include <memory>
#include <string>

#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyr_panels/panel_description.hpp"

namespace vyr_application {

// The framework's constants for the chip of the panel description.
vyr_framework::Constants vyr58641_constants(const vyr_panels::PanelDescription& panels);

class VYR58641_GUI : public vyr_framework::VyrI2cGui {
public:
    static constexpr int MONITORING_BORDER_WIDTH = 10;
    static constexpr int MONITORING_WIDGET_WIDTH = 10;
    static constexpr int MONITORING_LABEL_WIDTH = 20;

    // Builds the whole window; post_init() shows it and runs the event loop.
    VYR58641_GUI(const vyr_panels::PanelDescription& panels, vyr_framework::GuiEnvironment environment);

    // The widget id on the console; the info of a control with that id (as the framework finds
    // it); then the help of buttons and other widgets from various_info, else the info of a
    // monitoring field.
    void right_clic_callback(const std::string& widget_id) override;

    // Sets every tab of the main notebook but the selected one to the state: "disabled" locks
    // it, anything else ("normal") unlocks it.
    void change_other_tabs_state(const std::string& state);
    void disable_other_tabs();
    void enable_other_tabs();

    // Until the interlocks arrive: a changed combo box is checked against its choices.
    void variable_callback(const std::string& variable_id, const std::string& index, const std::string& mode,
                           const vyr_framework::ControlsList& controls_list) override;

    std::string src1_low_value = "0.113";
    std::string src2_low_value = "0.113";
    std::string src_note;
    double RTH0 = 10000;
    double BETA = 3380;
    double RDIV = 22000;
    double T0 = 298.15;
    vyri2c::Value various_info;
    vyri2c::Value monitoring_frame_configs;
};

// The window as the program builds it: the panel description beside the program (or in the
// source tree) and the given ports and dialogs. FileError or FormatError for a broken description.
std::unique_ptr<VYR58641_GUI> make_vyr58641_window(vyr_framework::GuiEnvironment environment);

}  // namespace vyr_application
