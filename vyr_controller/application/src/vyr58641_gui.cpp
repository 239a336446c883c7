/*
 * Builds the main window of the VYR58641 tool on top of the framework's generic window, driven by
 * a panel description. The factory at the end loads that description once; the constructor turns
 * it into constants, then combo-box mappings, then the tabs, an order the later steps rely on.
 * Once the window is up, right clicks are answered from the description's help texts. Closing is
 * held back while a characterisation or a monitoring run is still at work.
 */
#include "vyr_controller/application/vyr58641_gui.hpp"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>

#include "vyr_controller/application/characterisation_window.hpp"
#include "monitoring_run.hpp"
#include "vyr_controller/framework/frame_descriptions.hpp"
#include "vyri2c/config/config_file.hpp"

namespace vyr_application {

namespace {

constexpr const char* SRC_NOTE =
    "NOTE: if either SRC1 or SRC2 is configured with an MPPT period of 116 ms, the APM window will automatically "
    "switch to 116 ms for both boost converters, for the buck converter, and for the 5 V charger, regardless of "
    "whether the corresponding converter is enabled or not. This is the case for the SRCxREGU1.CFG2 default value "
    "(MPPT default period is 116 ms).";

}  // namespace

vyr_framework::Constants vyr58641_constants(const vyr_panels::PanelDescription& panels) {
    vyr_framework::Constants constants;
    constants.MAIN_TITLE = "VYR58641 I²C Configuration Tool";
    constants.VYR_I2C = panels.VYR_CLASS;
    const std::string name = panels.VYR_CLASS->NAME_STR();
    // Drops the last character of the chip's name, so a nine-character name is shown as its first
    // eight.
    constants.VYR_DISPLAY_NAME = name.substr(0, name.size() - 1);
    return constants;
}

VYR58641_GUI::VYR58641_GUI(const vyr_panels::PanelDescription& panels, vyr_framework::GuiEnvironment environment)
    : VyrI2cGui(vyr58641_constants(panels), std::move(environment)),
      src_note(SRC_NOTE),
      various_info(panels.various_info),
      monitoring_frame_configs(panels.monitoring_frame_configs) {
    // Adds only texts the framework's table lacks, so an entry already there keeps its file value.
    for (const auto& entry : vyri2c::vyr58641_combobox_to_yaml()) {
        const bool known = std::any_of(COMBOBOX_TO_YAML.begin(), COMBOBOX_TO_YAML.end(),
                                       [&entry](const auto& e) { return e.first == entry.first; });
        if (!known) COMBOBOX_TO_YAML.push_back(entry);
    }
    // Rebuilt after the merge, since the reverse mapping would otherwise lack the chip's own
    // entries.
    YAML_TO_COMBOBOX = update_yaml_to_combobox();
    VYR_controller = panels.VYR_CTRL;

    vyri2c::List frames = panels.write_read_frame_configs.as_list();
    // Must come before the tabs are built: both take their frames from this list, and "default" is
    // no usable width or relief.
    vyr_framework::cfg_dict_handle_default_values(frames, CONSTANTS);
    vyri2c::Value top_frames = panels.write_read_top_frames;
    write_tab_init(top_frames, frames, src_note);
    follow_threshold_targets();
    read_tab_init(top_frames, frames);
    write_raw_registers_tab_init();
    read_raw_registers_tab_init();
    about_btn_init(CONSTANTS.MAIN_TITLE);
    monitoring_tab_init();
    chg5v_callback(controls_list_write);
    bind_right_clic_to_controls_list(controls_list_apm);
}

void VYR58641_GUI::right_clic_callback(const std::string& widget_id) {
    std::cout << widget_id << std::endl;
    VyrI2cGui::right_clic_callback(widget_id);
    if (const vyri2c::Value* text = various_info.find(widget_id)) {
        dialogs().show_info("Info", text->str());
        return;
    }
    // Reached only for ids without a general text; the first frame whose params hold the id
    // answers, and an id found nowhere opens no box here.
    for (const auto& frame : monitoring_frame_configs.as_list()) {
        const vyri2c::Value* params = frame.find("params");
        const vyri2c::Value* param = params ? params->find(widget_id) : nullptr;
        if (!param) continue;
        const vyri2c::Value* info = param->find("info");
        dialogs().show_info("Info", info ? info->str() : "No info.");
        return;
    }
}

void VYR58641_GUI::change_other_tabs_state(const std::string& state) {
    // The selected tab is skipped, so it keeps its state; every text but "disabled" enables the
    // others.
    for (int tab = 0; tab < notebook->count(); ++tab)
        if (tab != notebook->currentIndex()) notebook->setTabEnabled(tab, state != "disabled");
}

void VYR58641_GUI::disable_other_tabs() { change_other_tabs_state("disabled"); }

void VYR58641_GUI::enable_other_tabs() { change_other_tabs_state("normal"); }

VYR58641_GUI::~VYR58641_GUI() {
    // Before the members its worker thread may still reach through open_bridge.
    delete characterisation_window;
}

void VYR58641_GUI::on_closing() {
    // The characterisation ends as its Stop ends it (the chip restored), then the close goes on.
    if (characterisation_window != nullptr && characterisation_window->running()) {
        // Returns before monitoring is looked at, so a single close request ends one activity at
        // most.
        characterisation_window->stop();
        tried_to_close = true;
        return;
    }
    // A run that is stopping still has its registers to write back.
    if (!monitoring_running && !run_) {
        if (close_despite_unrestored_registers()) VyrI2cGui::on_closing();
        return;
    }
    // The window stays open on this path; the request is only remembered in tried_to_close.
    monitoring_running = false;
    tried_to_close = true;
}

const vyri2c::VYR072x& VYR58641_GUI::chip() const {
    const auto* chip = dynamic_cast<const vyri2c::VYR072x*>(CONSTANTS.VYR_I2C);
    // Turns a chip of another class into an error before the null pointer is dereferenced. The
    // message is built on every call, so VYR_I2C must be set even when the cast succeeds.
    vyri2c::require(chip != nullptr, CONSTANTS.VYR_I2C->NAME_STR() + " has no storage thresholds");
    return *chip;
}

std::unique_ptr<VYR58641_GUI> make_vyr58641_window(vyr_framework::GuiEnvironment environment) {
    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
    // Loaded on the first call and shared by later windows; if loading throws, the next call tries
    // again.
    static const auto panels =
        vyr_panels::load_panel_description(vyr_panels::find_panel_file(folder / vyr_panels::DATA_FOLDER_FROM_PROGRAM));
    return std::make_unique<VYR58641_GUI>(panels, std::move(environment));
}

}  // namespace vyr_application
