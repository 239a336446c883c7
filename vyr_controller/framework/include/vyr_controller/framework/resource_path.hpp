// Where the program's resources (images, panel description) are found, whatever the working
// directory.
#pragma once

#include <filesystem>

namespace vyr_framework {

// The first of the packaged resource folder (<program folder>/../share/vyr58641), the program's
// folder and the source tree that holds the relative path, joined with it; otherwise the path
// in the working directory.
std::filesystem::path resource_path(const std::filesystem::path& relative_path);

}  // namespace vyr_framework
