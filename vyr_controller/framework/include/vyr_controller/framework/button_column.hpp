// The column of buttons beside a tab's content, under the logo.
#pragma once

#include <string>

class QGridLayout;
class QPixmap;
class QPushButton;
class QWidget;

namespace vyr_framework {

// A frame at row 0 and the given column of the tab's grid, with the logo in its first row.
QGridLayout& button_column(QWidget& main_frame, int grid_column, const QPixmap& logo);

// A button at least width characters wide (wider when its text needs it) across the column's
// row; its object name is the widget id.
QPushButton* add_button(QGridLayout& column, int row, const std::string& text, const std::string& widget_id,
                        int width);

}  // namespace vyr_framework
