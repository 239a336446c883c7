/*
 * Finds and loads the panel description on first use and hands out the same object afterwards; a
 * folder named through use_data_folder counts only if it is set before that load.
 */
#include "panel_data.hpp"

#include <QCoreApplication>

#include <optional>
#include <utility>

namespace vyrctl {

namespace {

std::optional<std::filesystem::path>& named_data_folder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

std::filesystem::path data_folder() {
    if (named_data_folder()) return *named_data_folder();
    // Tests run the commands without an application object, from the build tree.
    if (!QCoreApplication::instance()) return {};
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
           vyr_panels::DATA_FOLDER_FROM_PROGRAM;
}

}  // namespace

void use_data_folder(std::filesystem::path folder) { named_data_folder() = std::move(folder); }

const vyr_panels::PanelDescription& panel_description() {
    static std::optional<vyr_panels::PanelDescription> panels;
    // If loading throws, panels stays empty, so the next call looks up the folder and tries again.
    if (!panels) panels = vyr_panels::load_panel_description(vyr_panels::find_panel_file(data_folder()));
    return *panels;
}

}  // namespace vyrctl
