// The charts written to a file as one picture, PNG or SVG.
#pragma once

#include <QtGlobal>
#include <filesystem>
#include <vector>

QT_BEGIN_NAMESPACE
class QGraphicsView;
QT_END_NAMESPACE

namespace vyr_plots {

// The views stacked top to bottom at their present size, as a PNG or (vector) SVG image by the
// file's suffix. ValueError when the suffix is neither; FileError naming the file when it cannot be
// written. The file is replaced whole or left as it was.
void export_charts(const std::vector<QGraphicsView*>& views, const std::filesystem::path& file);

}  // namespace vyr_plots
