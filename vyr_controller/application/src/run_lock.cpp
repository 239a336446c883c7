// The window while a run owns the kit's port: what is locked, and what is put back when it ends.
#include <QPushButton>

#include <utility>

#include "vyr_controller/application/characterisation_window.hpp"
#include "run_entries.hpp"
#include "vyr_controller/application/vyr58641_gui.hpp"

namespace vyr_application {

bool VYR58641_GUI::kit_in_use() const {
    return run_ != nullptr || (characterisation_window != nullptr && characterisation_window->running());
}

void VYR58641_GUI::lock_for_run() {
    // The monitoring tab is the one left usable, whichever tab the user was looking at.
    for (int tab = 0; tab < notebook->count(); ++tab)
        if (notebook->widget(tab)->isAncestorOf(start_stop_apm_button)) notebook->setCurrentIndex(tab);
    disable_other_tabs();
    // The port row too: a characterisation opens its port on its own thread, after this.
    top_frame->setEnabled(false);
    about_btn->setEnabled(false);
    for (const char* id : RUN_ENTRIES) vyr_framework::widget_disable_and_gray(id, controls_list_apm, "readonly");
    if (characterisation_window != nullptr) characterisation_window->kit_use_changed();
    update_lost_kit_offer();
}

void VYR58641_GUI::unlock_after_run() {
    for (const char* id : RUN_ENTRIES) vyr_framework::widget_disable_and_gray(id, controls_list_apm, "normal");
    enable_other_tabs();
    top_frame->setEnabled(true);
    about_btn->setEnabled(true);
    start_stop_apm_button->setEnabled(true);
    if (characterisation_window != nullptr) characterisation_window->kit_use_changed();
    update_lost_kit_offer();
}

void VYR58641_GUI::close_if_asked_during_run() {
    // A close that is refused now (a question, a setting that cannot be saved) must not come back
    // at the end of a later run.
    if (std::exchange(tried_to_close, false)) on_closing();
}

}  // namespace vyr_application
