/*
 * Builds a column of buttons under a logo. button_column makes a grid with the logo across both
 * columns of row 0, and add_button fills later rows of the grid it returns.
 */
#include "vyr_controller/framework/button_column.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

#include "vyr_controller/framework/control_factories.hpp"

namespace vyr_framework {

QGridLayout& button_column(QWidget& main_frame, int grid_column, const QPixmap& logo) {
    auto* column = new QWidget(&main_frame);
    // The cast is unchecked, so main_frame must already be laid out in a QGridLayout.
    static_cast<QGridLayout*>(main_frame.layout())->addWidget(column, 0, grid_column);
    auto* grid = new QGridLayout(column);
    auto* logo_label = new QLabel(column);
    logo_label->setPixmap(logo);
    grid->addWidget(logo_label, 0, 0, 1, 2, Qt::AlignHCenter);
    return *grid;
}

QPushButton* add_button(QGridLayout& column, int row, const std::string& text, const std::string& widget_id,
                        int width) {
    auto* button = new QPushButton(QString::fromStdString(text), column.parentWidget());
    button->setObjectName(QString::fromStdString(widget_id));
    // The width asked for is only a lower bound: a longer text keeps its size hint, so it is not
    // cut off.
    button->setMinimumWidth(std::max(characters_width(*button, width), button->sizeHint().width()));
    column.addWidget(button, row, 0, 1, 2);
    return button;
}

}  // namespace vyr_framework
