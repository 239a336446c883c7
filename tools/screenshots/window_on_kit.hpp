// The window as vyr58641-gui builds it, for the pictures: on a virtual clock that only the
// pictures move, with the simulated kit in its steady form, no port of the machine listed, and
// boxes taken as pictures.
#pragma once

#include <QTime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "picture_dialogs.hpp"
#include "vyr_controller/application/vyr58641_gui.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyrsim/kit.hpp"

namespace screenshots {

struct WindowOnKit {
    std::shared_ptr<vyri2c::VirtualClock> clock;
    std::shared_ptr<vyrsim::Kit> kit;
    std::shared_ptr<PictureDialogs> dialogs;
    std::unique_ptr<vyr_application::VYR58641_GUI> gui;
};

// The time of day on screen when the virtual clock starts.
inline const QTime START_OF_DAY{14, 3, 22};

// As "--simulate --steady" starts it; with a port, as "--port NAME" does instead, the port
// opened as the program opens the machine's serial ports. Its settings go to a configuration
// folder of its own, fresh as on a first start. Shown, its events handled.
WindowOnKit window_on_kit(const std::filesystem::path& settings_folder,
                          const std::optional<std::string>& port = std::nullopt);

// Moves the virtual clock on by steps while the window handles its events between them, as the
// monitoring loop's pauses would take; the loop's polls, the only traffic then, follow each step.
void run_for(WindowOnKit& window, std::chrono::milliseconds duration);

}  // namespace screenshots
