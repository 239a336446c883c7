// Where the installed module finds the tool's data: the data folder of the installation it is in.
#pragma once

#include <filesystem>

namespace vyrpy {

// The module lies in <prefix>/lib/python3/dist-packages, the data in <prefix>/share/vyr58641;
// empty when the module's own file cannot be told.
std::filesystem::path installed_data_folder();

}  // namespace vyrpy
