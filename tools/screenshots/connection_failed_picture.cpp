#include <filesystem>

#include "pictures.hpp"
#include "widget_actions.hpp"

namespace screenshots {

namespace {

// A converter's name as an engineer types it, of a device this machine must not have.
constexpr const char* MISSING_PORT = "ttyUSB9";

}  // namespace

void connection_failed_picture(Album& album, const std::filesystem::path& settings_folder) {
    vyri2c::require(!std::filesystem::exists(std::string("/dev/") + MISSING_PORT),
                    std::string("/dev/") + MISSING_PORT + " exists here; the picture needs a port that is not there");
    auto window = window_on_kit(settings_folder, MISSING_PORT);
    click(*window.gui, "WRITAB_WRITE");
    album.add("connection-failed.png",
              window.dialogs->take_only_box("Error", "Writing to a port that is not there").picture);
}

}  // namespace screenshots
