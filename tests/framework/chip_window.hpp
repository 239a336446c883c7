// A window for the VYR58641B with its panel description, its controller and an in-process
// simulated kit on a virtual clock under the port name SIM, for tests of the tabs.
#pragma once

#include <memory>
#include <string>

#include "gui_test_support.hpp"
#include "vyr_controller/framework/frame_descriptions.hpp"
#include "vyr_panels/panel_description.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/sim_link.hpp"

namespace gui_test {

inline const vyr_panels::PanelDescription& chip_panels() {
    static const auto panels = vyr_panels::load_panel_description(vyr_panels::source_tree_panel_file());
    return panels;
}

inline vyr_framework::Constants chip_constants() {
    vyr_framework::Constants constants;
    constants.MAIN_TITLE = "VYR58641 I²C Configuration Tool";
    constants.VYR_I2C = &vyri2c::VYR58641B::get();
    constants.VYR_DISPLAY_NAME = "VYR58641";
    return constants;
}

struct ChipWindow {
    std::shared_ptr<vyri2c::VirtualClock> clock = std::make_shared<vyri2c::VirtualClock>();
    std::shared_ptr<vyrsim::Kit> kit;
    Window window;
    vyri2c::List frames;
    vyri2c::Value top_frames;

    vyr_framework::VyrI2cGui& gui() { return *window.gui; }
    vyr_framework::RecordingDialogs& dialogs() { return *window.dialogs; }
};

// The window with the kit listed and selected; the tabs are for the test to build. Call
// enter_test_folder() first.
inline std::unique_ptr<ChipWindow> make_chip_window(vyrsim::KitOptions kit_options = {}) {
    auto chip = std::make_unique<ChipWindow>();
    kit_options.max_catch_up.reset();
    chip->kit = std::make_shared<vyrsim::Kit>(chip->clock, std::move(kit_options));
    vyr_framework::GuiEnvironment environment;
    environment.list_ports = fixed_ports({});
    environment.command_line.port = vyrsim::SIM_PORT_NAME;
    auto kit = chip->kit;
    environment.open_link = [kit](const std::string& port) -> std::unique_ptr<vyri2c::SerialLink> {
        if (port != vyrsim::SIM_PORT_NAME) throw vyri2c::SerialError("no such port " + port);
        return std::make_unique<vyrsim::SimLink>(kit);
    };
    chip->window = make_window(std::move(environment), chip_constants());
    chip->window.gui->VYR_controller = chip_panels().VYR_CTRL;
    chip->window.gui->COMBOBOX_TO_YAML = vyri2c::vyr58641_combobox_to_yaml();
    chip->window.gui->YAML_TO_COMBOBOX = chip->window.gui->update_yaml_to_combobox();
    chip->frames = chip_panels().write_read_frame_configs.as_list();
    vyr_framework::cfg_dict_handle_default_values(chip->frames, chip->window.gui->CONSTANTS);
    chip->top_frames = chip_panels().write_read_top_frames;
    return chip;
}

}  // namespace gui_test
