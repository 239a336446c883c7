// The write tab's entries: finished when the user leaves them, ready before an action uses them.
#include <QLineEdit>

#include "vyr_controller/framework/vyr_i2c_gui.hpp"

namespace vyr_framework {

bool VyrI2cGui::entry_finished(ConfigFrameParam&) { return true; }

bool VyrI2cGui::entries_ready() {
    for (auto* param : controls_list_write) {
        auto* entry = dynamic_cast<QLineEdit*>(param->control);
        if (!entry || !entry->isEnabled()) continue;
        const bool empty = param->text_variable().get().empty();
        if (empty)
            dialogs_->show_error("Error", param->yaml_id + " (" + param->name + ") is empty.\n\n" +
                                              "Enter its value, then try again.");
        if (empty || !entry_finished(*param)) {
            entry->setFocus();
            return false;
        }
    }
    return true;
}

void VyrI2cGui::connect_write_entries() {
    for (auto* param : controls_list_write) {
        auto* entry = dynamic_cast<QLineEdit*>(param->control);
        if (!entry) continue;
        connect(entry, &QLineEdit::editingFinished, this, [this, param] { entry_finished(*param); });
    }
}

}  // namespace vyr_framework
