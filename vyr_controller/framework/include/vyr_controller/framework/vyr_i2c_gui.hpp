// The chip-independent main window: COM-port choice, main notebook, help, About box, closing,
// unhandled failures and the register access every tab uses.
#pragma once

#include <QPixmap>
#include <QTime>
#include <QWidget>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vyr_controller/framework/autoresized_notebook.hpp"
#include "vyr_controller/framework/com_ports.hpp"
#include "vyr_controller/framework/combobox_mapping.hpp"
#include "vyr_controller/framework/command_line.hpp"
#include "vyr_controller/framework/config_frame.hpp"
#include "vyr_controller/framework/constants.hpp"
#include "vyr_controller/framework/controls_list.hpp"
#include "vyr_controller/framework/dialogs.hpp"
#include "vyr_controller/framework/variables.hpp"
#include "vyr_panels/panel_description.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/config/config_check.hpp"
#include "vyri2c/bridges/serial_link.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyri2c/core/i2c_driver.hpp"
#include "vyri2c/core/errors.hpp"

class QDialog;
class QLabel;
class QPushButton;

namespace vyri2c {
class BusTap;
}

namespace vyr_framework {

class BusLogWindow;
class ChoiceBox;

// What the window needs from outside: the command line, the serial ports, how a link is opened
// and the dialogs (Qt's when none is given); the clocks, so that pictures of the window can be
// made on a virtual one.
struct GuiEnvironment {
    CommandLine command_line;
    PortLister list_ports;
    PortLinkOpener open_link;
    std::shared_ptr<Dialogs> dialogs;
    // The bus log's times.
    std::shared_ptr<vyri2c::Clock> bus_log_clock = vyri2c::real_clock();
    // The time of day the read tab stamps a read with.
    std::function<QTime()> time_of_day = [] { return QTime::currentTime(); };
};

class VyrI2cGui : public QWidget {
public:
    VyrI2cGui(Constants constants, GuiEnvironment environment);
    ~VyrI2cGui() override;

    // Installs exception_handler for every event handler, shows the window and runs the event
    // loop until the window is closed; returns the loop's exit status.
    int post_init();
    // post_init without the event loop, for tests that drive the loop themselves.
    void prepare_event_loop();

    // Fills the port list and shows no_kit_label while the list offers no kit.
    void get_com_ports();
    std::filesystem::path get_config_folder() const;
    // Saves the write tab's settings, then destroys the window.
    virtual void on_closing();
    // Box, error_log.txt entry, console; ends the process with exit status -1.
    [[noreturn]] virtual void exception_handler(std::exception_ptr failure);

    void bind_right_clic_event(QWidget* widget_object, const std::string& widget_id);
    void bind_right_clic_to_controls_list(const ControlsList& controls_list);
    // Shows the info of the first control with the id in the write, read, raw-write and
    // raw-read lists; nothing when none has it.
    virtual void right_clic_callback(const std::string& widget_id);

    void about_btn_init(const std::string& model_text);
    // The modal About box, centred on the window; it deletes itself when closed.
    QDialog* show_about(const std::string& model_text);

    // ERROR_I2C_NOT_CONNECTED in an "Error" box, with the failure's cause on the line under it.
    void show_connection_error(const vyri2c::BridgeError& e);

    // The "Bus log" window, made on first use, shown and raised: while it is open it follows every
    // connection of this window to the kit.
    BusLogWindow* show_bus_log();

    // Report ERROR_I2C_NOT_CONNECTED in an "Error" box and return false / nothing when the kit
    // does not answer or no port is selected. The writes read the bytes back: one that differs
    // (CTRL aside) is named in an "Error" box and they return false.
    bool write_registers_and_check_i2c(int reg, int value);
    bool write_registers_and_check_i2c(int reg, const std::vector<int>& values);
    std::optional<std::vector<int>> read_registers_and_check_i2c(int reg, int n);

    // The write tab's settings in the configuration-file format; `filename` is inside the
    // configuration folder when autosave, a full path otherwise.
    void print_config_to_file(const std::filesystem::path& filename, bool autosave = true);

    YamlToCombobox update_yaml_to_combobox() const;
    void update_notebook_dimensions();

    // Change notifications of the write tab.
    void set_callbacks(const Variable::Handler& callback);
    std::optional<std::string> yaml_id_from_variable(const std::string& variable_id) const;
    void write_variable_callback(const std::string& variable_id, const std::string& index,
                                 const std::string& mode);
    // The interlock hook; the framework's does nothing.
    virtual void variable_callback(const std::string& variable_id, const std::string& index,
                                   const std::string& mode, const ControlsList& controls_list);
    void variable_callback_force_all(const ControlsList& controls_list);
    void write_variable_callback_force_all();

    // Write tab (write_tab.cpp). top_frames is write_read_top_frames: each page's widget and
    // heading are stored in it under "object" and "label".
    void write_tab_init(vyri2c::Value& top_frames, const vyri2c::List& frame_configs, const std::string& src_note);
    void write_button_callback();
    void reset_configuration();
    void save_to_file();
    void read_file();
    void registers_to_clipboard();
    void registers_to_file();
    // FileError, YamlError, FormatError or KeyError when the file is no configuration of the tab.
    void load_configuration(const std::filesystem::path& file);
    // Why the write tab cannot show a configuration file's mapping as it stands: the chip's own
    // check (config_refusal), then each control's; nothing when it can be loaded whole.
    std::optional<std::string> loaded_file_refusal(const vyri2c::Value& config,
                                                   const std::vector<vyri2c::RepeatedKey>& repeated) const;
    // The chip's check of a configuration before the tab shows it; the framework's refuses nothing.
    virtual std::optional<std::string> config_refusal(const vyri2c::Value& config,
                                                      const std::vector<vyri2c::RepeatedKey>& repeated) const;
    // Whether the interlocks give the combo box its choices from other settings, so that any
    // value of a file is brought to the nearest of them; the framework's: none.
    virtual bool choices_follow_other_settings(const std::string& yaml_id) const;
    // The write tab's entries applied before an action uses the settings; false when one cannot
    // be (its box has told why and the focus is on it). The framework's refuses an empty entry.
    virtual bool entries_ready();
    // An entry of the write tab that the user has finished with (Enter, the focus left it, or an
    // action is about to use it); false when its rule had to put it back (a box has told why).
    // The framework's takes any text.
    virtual bool entry_finished(ConfigFrameParam& entry);
    // The register image of the settings, through config.yaml and a controller; nothing when the
    // settings cannot be converted (the "Error" box has told why).
    std::optional<std::vector<int>> settings_to_registers();
    bool check_combobox_float_values(ConfigFrameParam& ctrl);
    // The combo box's choice that the text stands for, in the control's number format; nothing
    // when it stands for none.
    static std::optional<std::string> shown_choice(const ConfigFrameParam& ctrl, const std::string& text);
    // The choices as a configuration file writes them ("Enable" as true).
    vyri2c::List file_values(const vyri2c::List& choices) const;
    // Whether a file value is one a check button allows (1 and 0 count as true and false).
    static bool checkbox_takes(const ConfigFrameParam& ctrl, const vyri2c::Value& yaml_value);
    bool check_checkbox_boolean_values(ConfigFrameParam& ctrl, const vyri2c::Value& yaml_value);

    // Read tab (read_tab.cpp).
    void read_tab_init(vyri2c::Value& top_frames, const vyri2c::List& frame_configs);
    void read_all_registers();
    // Reads the chip when regs is absent, else shows those bytes; read_source_label says which
    // read it was, and the caller where given bytes come from.
    virtual void read_display_registers(std::optional<std::vector<int>> regs = std::nullopt);
    void simulate_read();
    void read_silicon_version();
    // Called when a read-tab entry changes; the framework's does nothing.
    virtual void temperature_read_callback(const std::string&, const std::string&, const std::string&) {}

    // Raw register tabs (raw_tabs.cpp).
    QWidget* raw_registers_tab_init(const std::string& widget_type, const std::string& widget_value,
                                    int widget_width, std::vector<std::unique_ptr<ConfigFrame>>& frames,
                                    ControlsList& controls_list);
    void write_raw_registers_tab_init();
    void read_raw_registers_tab_init();
    void write_raw_registers();
    void write_raw_set_widgets_from_tab();
    void read_raw_registers();

    Dialogs& dialogs() { return *dialogs_; }
    // For windows of their own that ask and tell through the same dialogs.
    const std::shared_ptr<Dialogs>& shared_dialogs() const { return dialogs_; }

    const Constants CONSTANTS;
    bool from_read_yaml = false;
    std::string name_version;
    vyri2c::ComboboxToYaml COMBOBOX_TO_YAML;
    YamlToCombobox YAML_TO_COMBOBOX;
    QWidget* root = this;
    QPixmap logo_image;
    StringVar comp_port_var;
    QWidget* top_frame = nullptr;
    ChoiceBox* com_port_cb = nullptr;
    // Beside the port list while it offers no kit: what to do.
    QLabel* no_kit_label = nullptr;
    AutoresizedNotebook* notebook = nullptr;
    QPushButton* about_btn = nullptr;
    // Beside the port row, and usable while a run locks it.
    QPushButton* bus_log_btn = nullptr;
    // The chip's configuration controller, made afresh for each action.
    vyr_panels::ControllerFactory VYR_controller;
    std::vector<std::unique_ptr<ConfigFrame>> config_frames_write;
    std::vector<std::unique_ptr<ConfigFrame>> config_frames_read;
    std::vector<std::unique_ptr<ConfigFrame>> config_frames_raw_write;
    std::vector<std::unique_ptr<ConfigFrame>> config_frames_raw_read;
    QLabel* loaded_yaml_label = nullptr;
    // Above the read tab's fields: where their values come from.
    QLabel* read_source_label = nullptr;
    QLabel* warning_info = nullptr;
    bool reset_sto_elmt_cfg = false;
    // Absent until the first read; then the bytes read, or nothing after a failed read.
    std::optional<std::optional<std::vector<int>>> last_read_reg_values;
    ControlsList controls_list_write;
    ControlsList controls_list_read;
    ControlsList controls_list_raw_write;
    ControlsList controls_list_raw_read;
    // Absent counts as false: the write tab's change handler does nothing then.
    std::optional<bool> enable_callbacks_write;

protected:
    // The bridge on the selected port, its replies checked to be in step. BridgeError when the kit
    // does not answer or no port is selected.
    std::unique_ptr<vyri2c::SC18IM704PWJ> open_bridge();
    void closeEvent(QCloseEvent* event) override;
    // Closes the window for good, which ends the event loop.
    void destroy_window();

private:
    // entry_finished runs for each entry of the write tab that the user leaves.
    void connect_write_entries();
    // The file's settings on the write tab, with the change handlers off.
    void apply_configuration(const vyri2c::Value& config, const std::filesystem::path& file);
    // print_config_to_file, or an "Error" box that says why the settings cannot be written.
    bool save_settings(const std::filesystem::path& file, bool autosave);

    GuiEnvironment environment_;
    std::shared_ptr<Dialogs> dialogs_;
    // Every link open_bridge opens passes through it, also on a characterisation's thread.
    std::shared_ptr<vyri2c::BusTap> bus_tap_;
    BusLogWindow* bus_log_window_ = nullptr;
    bool destroying_ = false;
    bool in_close_event_ = false;
};

}  // namespace vyr_framework
