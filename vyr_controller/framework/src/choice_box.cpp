#include "vyr_controller/framework/choice_box.hpp"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "vyr_controller/framework/control_factories.hpp"
#include "vyr_controller/framework/variables.hpp"

namespace vyr_framework {

namespace {

// Rows a list shows before it scrolls.
constexpr int VISIBLE_CHOICES = 20;

// Some styles (Fusion among them) open a combo box's list as a pop-up as tall as all its choices,
// ignoring how many rows it may show: the storage thresholds' hundred voltages would fill the
// screen. This style keeps the drop-down list that scrolls.
class ScrolledListStyle final : public QProxyStyle {
public:
    // The application's style, by name: a proxy without one would make the desktop's.
    ScrolledListStyle() : QProxyStyle(QApplication::style()->name()) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == QStyle::SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// One for all the boxes, made with the application, whose style it wraps.
QStyle* scrolled_list_style() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new ScrolledListStyle;
        style->setParent(QApplication::instance());
    }
    return style;
}

}  // namespace

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(VISIBLE_CHOICES);
}

void ChoiceBox::showPopup() {
    // Given here, not when the box is built: a style of its own makes a combo box about five
    // times slower to build, which start-up would feel for every box of the window.
    if (style() != scrolled_list_style()) setStyle(scrolled_list_style());
    QComboBox::showPopup();
}

void ChoiceBox::bind(StringVar& variable) {
    variable.bind_view([this, &variable] { show_text(QString::fromStdString(variable.get())); });
    connect(this, &QComboBox::activated, this,
            [this, &variable](int index) { variable.set(choice_value(index).toStdString()); });
    show_text(QString::fromStdString(variable.get()));
}

QString ChoiceBox::choice_value(int index) const {
    const QVariant value = itemData(index);
    return value.isValid() ? value.toString() : itemText(index);
}

void ChoiceBox::show_text(const QString& text) {
    int index = findData(text);
    if (index < 0) index = findText(text, Qt::MatchExactly);
    if (!isEditable() && (index >= 0 || text.isEmpty())) {
        setCurrentIndex(index);
        return;
    }
    if (!isEditable()) become_editable();
    if (index >= 0) setCurrentIndex(index);
    setEditText(text);
}

void ChoiceBox::set_text_alignment(Qt::Alignment alignment) {
    text_alignment_ = alignment | Qt::AlignVCenter;
    if (isEditable()) lineEdit()->setAlignment(text_alignment_);
    update();
}

void ChoiceBox::set_width_in_characters(int characters) {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(characters_width(*this, characters), fontMetrics().height());
    setMinimumWidth(style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width());
}

void ChoiceBox::paintEvent(QPaintEvent* event) {
    if (isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    // As QComboBox paints itself, with the text aligned as asked.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.textAlignment = text_alignment_;
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool ChoiceBox::eventFilter(QObject* watched, QEvent* event) {
    // The text area opens the list, as the arrow does: there is nothing to type.
    if (isEditable() && watched == lineEdit() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && isEnabled()) {
        showPopup();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void ChoiceBox::become_editable() {
    setEditable(true);
    lineEdit()->setReadOnly(true);
    lineEdit()->setAlignment(text_alignment_);
    lineEdit()->installEventFilter(this);
}

}  // namespace vyr_framework
