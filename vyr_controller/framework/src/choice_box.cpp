#include "vyr_controller/framework/choice_box.hpp"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "vyr_controller/framework/control_factories.hpp"
#include "vyr_controller/framework/variables.hpp"

namespace vyr_framework {

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lineEdit()->setReadOnly(true);
    lineEdit()->installEventFilter(this);
}

void ChoiceBox::bind(StringVar& variable) {
    variable.bind_view([this, &variable] { show_text(QString::fromStdString(variable.get())); });
    connect(this, &QComboBox::activated, this,
            [this, &variable](int index) { variable.set(itemText(index).toStdString()); });
    show_text(QString::fromStdString(variable.get()));
}

void ChoiceBox::show_text(const QString& text) {
    const int index = findText(text, Qt::MatchExactly);
    if (index >= 0) setCurrentIndex(index);
    setEditText(text);
}

void ChoiceBox::set_width_in_characters(int characters) {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(characters_width(*this, characters), fontMetrics().height());
    setMinimumWidth(style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width());
}

bool ChoiceBox::eventFilter(QObject* watched, QEvent* event) {
    // The text area opens the list, as the arrow does: there is nothing to type.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && isEnabled()) {
        showPopup();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace vyr_framework
