#include "vyr_controller/framework/value_field.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace vyr_framework {

namespace {

constexpr const char* VALUE_FIELD_PROPERTY = "vyr_value_field";

// What a read-only line edit tells: its name (the parameter's label), its value (the text shown),
// read-only; the text interface is what screen readers read the value through.
class ValueFieldAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ValueFieldAccessible(QLabel* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? value() : QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Text without caret or selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return value().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(value().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QString value() const { return static_cast<const QLabel*>(widget())->text(); }
};

QAccessibleInterface* value_field_interface(const QString& class_name, QObject* object) {
    if (class_name != QLatin1String("QLabel") || !object->property(VALUE_FIELD_PROPERTY).toBool()) return nullptr;
    return new ValueFieldAccessible(static_cast<QLabel*>(object));
}

}  // namespace

void make_value_field(QLabel& field, const QColor& background) {
    QPalette palette = field.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::WindowText, VALUE_TEXT_COLOUR);
        palette.setColor(group, QPalette::Text, VALUE_TEXT_COLOUR);
    }
    field.setPalette(palette);
    field.setAutoFillBackground(true);

    field.setProperty(VALUE_FIELD_PROPERTY, true);
    // Qt keeps each factory once.
    QAccessible::installFactory(value_field_interface);
    // The label made its interface as a plain label when it was built; the next query makes the
    // value field's.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&field))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace vyr_framework
