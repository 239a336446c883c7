// Pictures of windows as a desktop shows them, written as PNG files that depend on nothing but
// their pixels.
#pragma once

#include <QImage>
#include <filesystem>

class QWidget;

namespace screenshots {

// The window's content under a title bar with its title, in a thin frame: offscreen windows
// have no decorations, and the guide names windows by their titles.
QImage framed(QWidget& window);

// The box over its window, centred on it as Qt centres a message box on its parent.
QImage with_box(const QImage& window, const QImage& box);

// Pixels only: no time, text or other chunk that would differ from one rendering to the next.
// FileError naming the file when it cannot be written.
void save_png(const QImage& picture, const std::filesystem::path& file);

}  // namespace screenshots
