// The panel description, whose decoders word register values as settings, loaded once when needed.
#pragma once

#include "vyr_panels/panel_description.hpp"

namespace vyrctl {

// Beside the program when packaged, else the source tree's; FileError or FormatError when it
// cannot be read.
const vyr_panels::PanelDescription& panel_description();

}  // namespace vyrctl
