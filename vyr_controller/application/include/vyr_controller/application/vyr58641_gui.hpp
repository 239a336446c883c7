// The window of the VYR58641 tool: the framework's window with the chip's constants, vocabulary and tabs.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyr_panels/panel_description.hpp"
#include "vyri2c/chips/vyr072x.hpp"
#include "vyri2c/core/clock.hpp"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vyr_plots {
class PlotsWindow;
}

namespace vyr_monitoring {
enum class RunEvent;
}

namespace vyr_application {

class CharacterisationWindow;
class ChipStatusView;
struct MonitoringRun;
struct RunEntries;

// The framework's constants for the chip of the panel description.
vyr_framework::Constants vyr58641_constants(const vyr_panels::PanelDescription& panels);

class VYR58641_GUI : public vyr_framework::VyrI2cGui {
public:
    static constexpr int MONITORING_BORDER_WIDTH = 10;
    static constexpr int MONITORING_WIDGET_WIDTH = 10;
    static constexpr int MONITORING_LABEL_WIDTH = 20;

    // Builds the whole window; post_init() shows it and runs the event loop.
    VYR58641_GUI(const vyr_panels::PanelDescription& panels, vyr_framework::GuiEnvironment environment);
    ~VYR58641_GUI() override;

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
    // A thermistor entry that is no network parameter goes back to its default, with a box.
    bool entry_finished(vyr_framework::ConfigFrameParam& entry) override;
    // The library's check of a configuration, with the interlocks' rules, before a file is shown.
    std::optional<std::string> config_refusal(const vyri2c::Value& config,
                                              const std::vector<vyri2c::RepeatedKey>& repeated) const override;
    // The temperature thresholds take their choices from the thermistor entries.
    bool choices_follow_other_settings(const std::string& yaml_id) const override;
    // The read tab's four temperatures follow its thermistor entries.
    void temperature_read_callback(const std::string& variable_id, const std::string& index,
                                   const std::string& mode) override;

    // The start/stop button. Every click saves the monitoring entries first; a click during a run
    // asks it to stop (it stops after its current iteration). Otherwise the run starts: the chip is
    // set up, and a timer then polls, measures, pauses 50 ms (the window handles its events
    // meanwhile) and applies the reset requests, until the run is stopped; the registers are then
    // written back. Returns once the run has started.
    void run_monitoring_loop();
    // The reset buttons (from_run_monitor_loop false: the displays show 0 at once). The request
    // takes effect at the end of the run's current iteration, or of the next run's first one.
    void reset_apm_power_average(bool from_run_monitor_loop);
    void reset_apm_energy_accumulator(bool from_run_monitor_loop);
    // With the data-log check box set, asks for the log's name: false when none is to be written.
    bool ask_save_save_file();
    // The "Restore registers" button: the registers saved before the run that lost the kit are
    // written back in one burst from address 0; the connection box when the kit still does not
    // answer.
    void restore_lost_kit_registers();
    // The charts window of the runs, made when first needed; it follows every run, shown or not.
    vyr_plots::PlotsWindow& live_plots();
    // "Plots": shows the charts window.
    void show_plots();
    // "Open data log...": a B_data.csv in a read-only charts window of its own; an "Error" box
    // naming the line when the file is no data log.
    void open_data_log();
    // "Characterise...": shows the characterisation window, made when first needed.
    void characterise();

    // While a run owns the kit's port: the monitoring tab selected and every other tab locked, the
    // port row, About and the entries a run reads locked, no restore offered, the characterisation's
    // Start locked. The monitoring Start stays as the run leaves it.
    void lock_for_run();
    // The window as before lock_for_run, with both starts usable again.
    void unlock_after_run();
    // A monitoring run or a characterisation owns the kit's port.
    bool kit_in_use() const;
    // Offers "Restore registers" for a backup that the chip may no longer hold, with the line that
    // says why; an older backup still waiting is kept, being the user's own registers.
    void offer_register_restore(const std::vector<int>& backup, const char* why);
    // The close that the user asked for during a run, once the run has ended.
    void close_if_asked_during_run();
    // The entries a run reads, the thermistor's and the charge current as numbers; nothing when
    // one is no number (an "Error" box has said which, and it shows its default again).
    std::optional<RunEntries> checked_run_entries();
    // Public for the characterisation, whose worker thread opens the bridge itself: a serial port
    // answers to the thread that opened it. The port row is locked meanwhile.
    using VyrI2cGui::open_bridge;

    // config_monitoring.yaml in the configuration folder; problems go to the console only.
    void save_monitoring_entries();
    void restore_monitoring_entries();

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
    ChipStatusView* chip_status_view = nullptr;
    // Shown while a lost kit's registers wait to be restored and no run is active.
    QLabel* lost_kit_label = nullptr;
    QPushButton* restore_registers_button = nullptr;
    QPushButton* plots_button = nullptr;
    QPushButton* open_data_log_button = nullptr;
    QPushButton* characterise_button = nullptr;
    CharacterisationWindow* characterisation_window = nullptr;
    vyr_plots::PlotsWindow* plots_window = nullptr;
    // The chip's registers from before a run that lost the kit, or whose restore the chip did not
    // take: the chip may still hold the monitoring set-up. A later run restores these at its stop
    // rather than its own backup.
    std::optional<std::vector<int>> unrestored_registers_backup;
    bool monitoring_running = false;
    bool tried_to_close = false;
    bool apm_reset_power_average = false;
    bool apm_reset_energy_accumulator = false;
    std::filesystem::path data_log_csv_fn;
    std::filesystem::path data_log_config_yaml_txt_fn;
    // Times of the passes and the set-up pause; tests give a virtual one.
    std::shared_ptr<vyri2c::Clock> monitoring_clock = vyri2c::real_clock();
    // The pause of every iteration, during which the window handles its events.
    std::chrono::milliseconds monitoring_pause{50};

private:
    const vyri2c::VYR072x& chip() const;
    // The start of a run up to its first iteration; false when it did not start.
    bool start_monitoring_run();
    // One iteration: poll, pass when the interrupt is ready, then the pause.
    void monitoring_iteration();
    // After the pause: the reset requests, then the next iteration or the end of the run.
    void after_monitoring_pause();
    // A failure ends the run: one "Error" box, the registers written back when the bridge still
    // answers, and the window idle again.
    void fail_monitoring_run(const vyri2c::VyrError& failure);
    void restore_and_clean_up();
    // A bridge failure ends the run without a restore; the backup waits for the restore offer.
    void lose_kit(const vyri2c::BridgeError& failure);
    // The run's backup written back and loaded; what went wrong, empty when the chip holds it.
    // The backup waits for the restore offer unless the chip holds it.
    std::string restore_run_backup();
    // The charts window follows the run from its start, with the storage thresholds of its backup.
    void start_plots();
    // B_summary.json beside the run's data log, when it logged a window; what went wrong, if anything.
    std::string write_run_summary();
    // The window idle again, with one "Error" box for the failure that ended the run (and the
    // summary's, when it could not be written).
    void monitoring_clean_up(std::string failure = {});
    void update_lost_kit_offer();
    // Whether a close may go on while a lost kit's registers wait to be restored (it asks).
    bool close_despite_unrestored_registers();
    // A row of the run's events log, when the run logs; FileError when it cannot be written.
    void log_run_event(vyr_monitoring::RunEvent event, const std::string& text = {});
    // The failure's row, as far as the file takes it: the failure's own box says what matters.
    void log_run_failure(const std::string& text);
    vyr_framework::ConfigFrameParam& apm_control(const char* yaml_id) const;

    std::unique_ptr<MonitoringRun> run_;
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
    // Keeps threshold_targets_ with every value a threshold is given outside the lists' rebuild.
    void follow_threshold_targets();
    bool updating_thresholds_ = false;
};

// The window as the program builds it: the panel description beside the program (or in the
// source tree) and the given ports and dialogs. FileError or FormatError for a broken description.
std::unique_ptr<VYR58641_GUI> make_vyr58641_window(vyr_framework::GuiEnvironment environment);

}  // namespace vyr_application
