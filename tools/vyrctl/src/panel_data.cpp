#include "panel_data.hpp"

#include <QCoreApplication>

#include <optional>

namespace vyrctl {

const vyr_panels::PanelDescription& panel_description() {
    static std::optional<vyr_panels::PanelDescription> panels;
    if (!panels) {
        // Tests run the commands without an application object, from the build tree.
        const std::filesystem::path folder =
            QCoreApplication::instance() ? QCoreApplication::applicationDirPath().toStdString() : std::string();
        panels = vyr_panels::load_panel_description(vyr_panels::find_panel_file(folder / vyr_panels::PANEL_FILE_NAME));
    }
    return *panels;
}

}  // namespace vyrctl
