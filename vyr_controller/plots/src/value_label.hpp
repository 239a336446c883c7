// A figure of the charts window's panels: a read-only label wide enough for its widest text.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace vyr_plots {

// Shown until a figure is known.
inline const QString NO_FIGURE = QStringLiteral("—");
// Shown for what a replayed log does not record.
inline const QString NOT_LOGGED = QStringLiteral("not logged");

// Right-aligned, selectable, named for screen readers; at least as wide as `widest` and
// NOT_LOGGED, so that a panel keeps its columns as the figures change.
QLabel* value_label(const QString& id, const QString& accessible, const QString& widest, QWidget* parent);

}  // namespace vyr_plots
