// The per-user configuration folder of the tool, shared by the GUI, the command line and the
// simulated kit's state.
#pragma once

#include <filesystem>
#include <string_view>

namespace vyri2c {

// The platform's base folder: APPDATA on Windows, ~/Library/Application Support on macOS,
// otherwise XDG_CONFIG_HOME when it is an absolute path, or ~/.config.
std::filesystem::path config_base_folder();

// config_base_folder() / name, created with any missing parents; FileError when that fails.
std::filesystem::path config_folder(std::string_view name);

}  // namespace vyri2c
