// What the pictures must not take from the machine or the user: settings, locale, time zone,
// desktop style, fonts and screen scaling.
#pragma once

#include <filesystem>

namespace screenshots {

// Before the QApplication is made: home, settings, caches and runtime files in the private folder,
// the C locale in UTC, and Qt offscreen without scaling or a desktop's theme or style.
void isolate_process(const std::filesystem::path& private_folder);

// Fusion with its standard palette, DejaVu Sans at a fixed pixel size (DejaVu Sans Mono where a
// fixed pitch is asked for), no blinking text cursor. FileError when DejaVu is not installed.
void set_look();

}  // namespace screenshots
