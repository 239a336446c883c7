// The VYR58641 tool's panel description (VYR58641_controller_GUI_cfg), read from its data file.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "vyri2c/chips/vyrxxxxx.hpp"
#include "vyri2c/config/vyrxxxxx_controller.hpp"
#include "vyri2c/core/i2c_driver.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_panels {

inline constexpr const char* PANEL_FILE_NAME = "VYR58641_controller_GUI_cfg.yaml";

// Makes a configuration controller on a bridge, or without one for conversions.
using ControllerFactory =
    std::function<std::unique_ptr<vyri2c::VYRxxxxx_Controller>(vyri2c::I2cDriver*)>;

// Frame and parameter descriptions are ordered mappings, as the data file gives them.
struct PanelDescription {
    // The chip definition (VYR58641B).
    const vyri2c::VYRxxxxx* VYR_CLASS = nullptr;
    // The chip's configuration controller (VYR58641B_Controller).
    ControllerFactory VYR_CTRL;
    // Page key -> {"tab_title", "title", "row", "col"}, in tab order.
    vyri2c::Value write_read_top_frames;
    // Frames of the write and read tabs, in display order.
    vyri2c::Value write_read_frame_configs;
    // Frames of the monitoring tab.
    vyri2c::Value monitoring_frame_configs;
    // Widget id -> help text, for buttons and other widgets that are no parameters.
    vyri2c::Value various_info;
};

// Where the programs' data (this file, images, examples) is installed, seen from a program's folder;
// a build tree has the same layout.
inline const std::filesystem::path DATA_FOLDER_FROM_PROGRAM = "../share/vyr58641";

// The copy of the data file in the source tree, for tests and tools run from a build tree; a
// package build does not have it.
std::filesystem::path source_tree_panel_file();

// The data file in the given data folder when it is there, else, in a developer's build, the
// source tree's copy; FileError naming where it was looked for otherwise.
std::filesystem::path find_panel_file(const std::filesystem::path& data_folder);

// Reads and checks the data file. FileError when it cannot be read, YamlError when it is not
// YAML, FormatError naming the file and the place when a required key is missing or holds the
// wrong kind of value, a frame names an unknown page, a class or a decoder is unknown.
PanelDescription load_panel_description(const std::filesystem::path& file);

}  // namespace vyr_panels
