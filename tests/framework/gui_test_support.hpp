// Shared set-up of the GUI framework tests: a folder per test, a window on scripted ports and
// dialogs, frame descriptions written as YAML.
#pragma once

#include <QDir>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vyr_controller/framework/recording_dialogs.hpp"
#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace gui_test {

// A fresh folder named after the running test, made the working directory and the base of the
// configuration folder, so parallel test programs never share a file.
inline std::filesystem::path enter_test_folder() {
    const auto folder = std::filesystem::temp_directory_path() /
                        (std::string("vyr_gui_") +
                         std::filesystem::path(QTest::currentAppName()).filename().string() + "_" +
                         QTest::currentTestFunction());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    QDir::setCurrent(QString::fromStdString(folder.string()));
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    return folder;
}

struct Window {
    std::shared_ptr<vyr_framework::RecordingDialogs> dialogs;
    std::unique_ptr<vyr_framework::VyrI2cGui> gui;
};

inline Window make_window(vyr_framework::GuiEnvironment environment = {},
                          vyr_framework::Constants constants = {}) {
    auto dialogs = std::make_shared<vyr_framework::RecordingDialogs>();
    environment.dialogs = dialogs;
    auto gui = std::make_unique<vyr_framework::VyrI2cGui>(std::move(constants),
                                                          std::move(environment));
    return {dialogs, std::move(gui)};
}

inline vyr_framework::PortLister fixed_ports(std::vector<vyr_framework::PortEntry> ports) {
    return [ports] { return ports; };
}

inline vyri2c::Value yaml(std::string_view text) { return vyri2c::parse_yaml(text); }

}  // namespace gui_test
