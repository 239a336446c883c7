// The write tab's entries: finished when the user leaves them, ready before an action uses them.
#include <QLineEdit>

#include "vyr_controller/framework/vyr_i2c_gui.hpp"

namespace vyr_framework {

namespace {

// Text put in by other means than typing (a screen reader, a paste by the accessibility bus)
// reaches the variable here, so that what is shown is what is checked and written.
void take_shown_text(ConfigFrameParam& param, const QLineEdit& entry) {
    const std::string shown = entry.text().toStdString();
    if (param.text_variable().get() != shown) param.text_variable().set(shown);
}

}  // namespace

bool VyrI2cGui::entry_finished(ConfigFrameParam&) { return true; }

bool VyrI2cGui::entries_ready() {
    for (auto* param : controls_list_write) {
        auto* entry = dynamic_cast<QLineEdit*>(param->control);
        if (!entry || !entry->isEnabled()) continue;
        take_shown_text(*param, *entry);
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
        connect(entry, &QLineEdit::editingFinished, this, [this, param, entry] {
            take_shown_text(*param, *entry);
            entry_finished(*param);
        });
    }
}

}  // namespace vyr_framework
