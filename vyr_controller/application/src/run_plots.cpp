// The charts of the monitoring tab: the live window that follows the runs, and replayed data logs.
#include "vyr_controller/application/vyr58641_gui.hpp"
#include "vyr_controller/plots/plots_window.hpp"
#include "vyr_monitoring/data_log_replay.hpp"

namespace vyr_application {

namespace {

const vyr_framework::FileFilter DATA_LOGS{"Data logs", "*_data.csv"};

}  // namespace

vyr_plots::PlotsWindow& VYR58641_GUI::live_plots() {
    // Made on first use: the charts cost start-up time that most sessions never need.
    if (plots_window == nullptr) plots_window = new vyr_plots::PlotsWindow(shared_dialogs(), this);
    return *plots_window;
}

void VYR58641_GUI::show_plots() {
    auto& plots = live_plots();
    plots.show();
    plots.raise();
    plots.activateWindow();
}

void VYR58641_GUI::open_data_log() {
    const auto file = dialogs().ask_open_file(DATA_LOGS);
    if (!file) return;
    vyr_monitoring::ReplayedLog log;
    try {
        log = vyr_monitoring::read_data_log(*file);
    } catch (const vyri2c::VyrError& e) {
        dialogs().show_error("Error", "This file is no data log of a run:\n" + vyri2c::describe(e));
        return;
    }
    auto* replay = new vyr_plots::PlotsWindow(shared_dialogs(), this);
    replay->setAttribute(Qt::WA_DeleteOnClose);
    replay->show_replay(std::move(log), *file);
    replay->show();
}

}  // namespace vyr_application
