// The Qt application object that Qt Serial Port needs, made only where the host has none.
#pragma once

namespace vyrpy {

// Leaves the C library's locale as the host had it, which Qt's constructor would change.
void ensure_qt_application();

}  // namespace vyrpy
