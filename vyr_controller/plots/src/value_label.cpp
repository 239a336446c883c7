/*
 * Builds the labels for the panels' figures, which show NO_FIGURE until a caller sets other text.
 */
#include "value_label.hpp"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace vyr_plots {

QLabel* value_label(const QString& id, const QString& accessible, const QString& widest, QWidget* parent) {
    auto* label = new QLabel(NO_FIGURE, parent);
    label->setObjectName(id);
    label->setAccessibleName(accessible);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Measured once, in the font the label has now; a later font change leaves the minimum width
    // as it is.
    const QFontMetrics metrics(label->font());
    label->setMinimumWidth(std::max(metrics.horizontalAdvance(widest), metrics.horizontalAdvance(NOT_LOGGED)));
    return label;
}

}  // namespace vyr_plots
