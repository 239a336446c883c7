// The user guide's pictures, each made by doing in the window what a user does to see it.
#pragma once

#include <filesystem>

#include "album.hpp"
#include "window_on_kit.hpp"

namespace screenshots {

// first-start, write-tab, file-refused, read-tab, bus-log and raw-tab: the tabs used one after the
// other. Files it needs go to the working folder.
void main_window_pictures(WindowOnKit& window, Album& album);
// monitoring and charts: a run of a few minutes, its charts with two markers.
void monitoring_pictures(WindowOnKit& window, Album& album);
// characterise: the example sweep of the source tree, from the working folder.
void characterise_picture(WindowOnKit& window, Album& album, const std::filesystem::path& example);
// connection-failed: the window started on a port that is not there, with its own settings folder.
void connection_failed_picture(Album& album, const std::filesystem::path& settings_folder);

}  // namespace screenshots
