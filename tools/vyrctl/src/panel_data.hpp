// The panel description, whose decoders word register values as settings, loaded once when needed.
#pragma once

#include <filesystem>

#include "vyr_panels/panel_description.hpp"

namespace vyrctl {

// Where the description is looked for, when it is not the program's own data folder: the Python
// module is no program, so it names the folder it is installed beside. Takes effect before the
// first load.
void use_data_folder(std::filesystem::path folder);

// From the data folder (the program's installed one unless another was named), else in a
// developer's build the source tree's; FileError or FormatError when it cannot be read.
const vyr_panels::PanelDescription& panel_description();

}  // namespace vyrctl
