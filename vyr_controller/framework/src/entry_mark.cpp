/*
 * Marks an input widget as refused with a border style and the reason as its tooltip, and resets
 * both without a reason.
 */
#include "vyr_controller/framework/entry_mark.hpp"

#include <QWidget>

namespace vyr_framework {

namespace {

const char* const REFUSED_ENTRY_STYLE = "QLineEdit { border: 2px solid #c62828; }";

}  // namespace

void mark_entry(QWidget& entry, const std::optional<std::string>& reason) {
    entry.setStyleSheet(reason ? REFUSED_ENTRY_STYLE : "");
    entry.setToolTip(reason ? QString::fromStdString(*reason) : QString());
}

}  // namespace vyr_framework
