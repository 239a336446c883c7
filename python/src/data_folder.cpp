#include "data_folder.hpp"

#include <dlfcn.h>

#include "vyr_panels/panel_description.hpp"

namespace vyrpy {

namespace {

// An object of the module itself, to ask the loader which file it came from.
const char MODULE_ANCHOR = 0;

}  // namespace

std::filesystem::path installed_data_folder() {
    Dl_info info{};
    if (dladdr(&MODULE_ANCHOR, &info) == 0 || info.dli_fname == nullptr) return {};
    // From dist-packages up to lib, where the programs' bin/ would be.
    return std::filesystem::path(info.dli_fname).parent_path() / ".." / ".." / vyr_panels::DATA_FOLDER_FROM_PROGRAM;
}

}  // namespace vyrpy
