// The window that vyr58641-gui builds, on an in-process simulated kit and recording dialogs.
#pragma once

#include <chrono>
#include <memory>

#include <QCoreApplication>
#include <QPushButton>

#include "../framework/gui_test_support.hpp"
#include "vyr_controller/application/vyr58641_gui.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/sim_link.hpp"
#include "vyri2c/core/clock.hpp"

namespace app_test {

struct AppWindow {
    std::shared_ptr<vyr_framework::RecordingDialogs> dialogs;
    std::unique_ptr<vyr_application::VYR58641_GUI> gui;
};

// The kit on a virtual clock unless one is given.
inline AppWindow make_app_window(std::shared_ptr<vyrsim::Kit> kit = nullptr) {
    if (!kit) kit = std::make_shared<vyrsim::Kit>(std::make_shared<vyri2c::VirtualClock>());
    vyr_framework::GuiEnvironment environment;
    environment.list_ports = gui_test::fixed_ports({});
    environment.command_line.port = vyrsim::SIM_PORT_NAME;
    environment.open_link = [kit](const std::string&) -> std::unique_ptr<vyri2c::SerialLink> {
        return std::make_unique<vyrsim::SimLink>(kit);
    };
    auto dialogs = std::make_shared<vyr_framework::RecordingDialogs>();
    environment.dialogs = dialogs;
    return {dialogs, vyr_application::make_vyr58641_window(std::move(environment))};
}

// Model time passes in small steps while the window handles its timers, as a run meets it. The
// transfers take model time of their own (the bridge's quiet time after each reply), counted in.
inline void run_for(vyri2c::VirtualClock& clock, std::chrono::milliseconds duration) {
    const auto end = clock.now() + duration;
    while (clock.now() < end) {
        clock.advance(std::chrono::milliseconds(10));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}

inline void click_start_stop(vyr_application::VYR58641_GUI& gui) {
    gui.start_stop_apm_button->click();
    QCoreApplication::processEvents();
}

}  // namespace app_test
