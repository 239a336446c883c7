/*
 * Shows the wait cursor over the whole application for as long as the object lives.
 */
#include "vyr_controller/framework/busy_pointer.hpp"

#include <QApplication>

namespace vyr_framework {

BusyPointer::BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyPointer::~BusyPointer() { QApplication::restoreOverrideCursor(); }

}  // namespace vyr_framework
