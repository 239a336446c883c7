// Where the program's resources (images, panel description) are found, whatever the working
// directory.
#pragma once

#include <filesystem>

namespace vyr_framework {

// The first of the installed data folder (<program folder>/../share/vyr58641) and, in a
// developer's build, the source tree that holds the relative path, joined with it; otherwise the
// path in the working directory.
std::filesystem::path resource_path(const std::filesystem::path& relative_path);

}  // namespace vyr_framework
