// The window of the VYR58641 tool: the framework's window with the chip's constants, vocabulary and tabs.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyr_panels/panel_description.hpp"
#include "vyri2c/chips/vyr072x.hpp"

class QCheckBox;
class QLabel;
class QPushButton;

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

    // Idle: the framework's closing. In every case the run, if any, is told to end and to close
    // the window once it has cleaned up.
    void on_closing() override;

    // The interlocks of the write tab. The dispatcher runs the one of the changed control, then
    // checks a changed combo box against its choices (except the ones whose lists the
    // interlocks themselves manage).
    void variable_callback(const std::string& variable_id, const std::string& index, const std::string& mode,
                           const vyr_framework::ControlsList& controls_list) override;
    void srcx_reg_callback(const std::string& yaml_id, const vyr_framework::ControlsList& controls_list);
    void boostx_callback(const std::string& yaml_id, const vyr_framework::ControlsList& controls_list);
    void sto_thresholds_callback(const std::string& yaml_id, const vyr_framework::ControlsList& controls_list);
    void load_callback(const vyr_framework::ControlsList& controls_list);
    void apm_callback(const vyr_framework::ControlsList& controls_list);
    void chg5v_callback(const vyr_framework::ControlsList& controls_list);
    void temperature_enable_callback(const vyr_framework::ControlsList& controls_list);
    void temperature_config_callback(const std::string& yaml_id, const vyr_framework::ControlsList& controls_list);
    // The read tab's four temperatures follow its thermistor entries.
    void temperature_read_callback(const std::string& variable_id, const std::string& index,
                                   const std::string& mode) override;

    // The monitoring tab: its frames from monitoring_frame_configs, the start/stop and reset
    // buttons, the data-log check box and the info text; the last tab, "Monitoring".
    void monitoring_tab_init();

    std::string src1_low_value = "0.113";
    std::string src2_low_value = "0.113";
    std::string src_note;
    double RTH0 = 10000;
    double BETA = 3380;
    double RDIV = 22000;
    double T0 = 298.15;
    vyri2c::Value various_info;
    vyri2c::Value monitoring_frame_configs;

    std::vector<std::unique_ptr<vyr_framework::ConfigFrame>> config_frames_apm;
    vyr_framework::ControlsList controls_list_apm;
    QPushButton* start_stop_apm_button = nullptr;
    QPushButton* reset_power_average_button = nullptr;
    QPushButton* reset_energy_accumulator_button = nullptr;
    std::unique_ptr<vyr_framework::BoolVar> data_logging_checkvar;
    QCheckBox* data_logging_checkbutton = nullptr;
    QLabel* monitoring_tab_info_label = nullptr;
    bool monitoring_running = false;
    bool tried_to_close = false;

private:
    const vyri2c::VYR072x& chip() const;
    // The read tab's four temperatures from the bytes and thermistor numbers, as shown; nothing
    // when the thermistor gives no real temperature.
    std::optional<std::vector<std::pair<vyr_framework::ConfigFrameParam*, std::string>>> read_tab_temperatures(
        const std::vector<int>& bytes, const std::map<std::string, vyri2c::Value>& numbers);

    // Per source: its low threshold shows the constant-voltage value, not the user's.
    std::array<bool, 2> src_low_pinned_{};
    bool resetting_read_entries_ = false;
    // The temperature each threshold was last given (by the user, a file or a reset): while the
    // thermistor entries are typed digit by digit, the thresholds follow this, not the nearest
    // temperature of each half-typed value, which would drift them away.
    std::map<std::string, double> threshold_targets_;
    bool updating_thresholds_ = false;
};

// The window as the program builds it: the panel description beside the program (or in the
// source tree) and the given ports and dialogs. FileError or FormatError for a broken description.
std::unique_ptr<VYR58641_GUI> make_vyr58641_window(vyr_framework::GuiEnvironment environment);

}  // namespace vyr_application
