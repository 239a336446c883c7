// SIGTERM and SIGHUP taken as a close of the window, so that a run ends as a close ends it (the
// chip's registers written back, the settings saved) rather than with the chip left set up.
#pragma once

#include <QWidget>

namespace vyr_framework {

// From now on each SIGTERM or SIGHUP closes the window through the event loop (a signal handler may
// touch no widget); for the one window of a program. Nothing where the system has no such signals.
void close_on_termination_signals(QWidget& window);

}  // namespace vyr_framework
