// "Characterise..." on the monitoring tab: the characterisation window, made on first use.
#include "vyr_controller/application/characterisation_window.hpp"
#include "vyr_controller/application/vyr58641_gui.hpp"

namespace vyr_application {

void VYR58641_GUI::characterise() {
    // Kept when closed: the last run's results stay there to look at and export.
    if (characterisation_window == nullptr) characterisation_window = new CharacterisationWindow(*this);
    characterisation_window->show();
    characterisation_window->raise();
    characterisation_window->activateWindow();
}

}  // namespace vyr_application
