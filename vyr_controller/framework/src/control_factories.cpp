/*
 * Makes the control for a setting, together with the variable that holds its value.
 * control_factory picks a maker by type; the maker creates the variable, binds it to the widget
 * and hands it over to the parameter. Changes then flow both ways: a new value updates the widget
 * through bind_view, and input by the user sets the variable through a signal. The widgets refer
 * to the variables without owning them, so the parameter must keep its variable while the control
 * is in use.
 */
#include "vyr_controller/framework/control_factories.hpp"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include "vyr_controller/framework/choice_box.hpp"
#include "vyr_panels/format_value.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

namespace {

constexpr int TEXT_FIELD_MARGIN = 3;

// Text area plus the style's frame, so `characters` characters fit inside.
int line_edit_width(const QLineEdit& edit, int characters) {
    // Asks the style for the frame around the text, since its thickness differs between styles.
    // With 10 characters of 7 pixels on average, the text area is 70 + 2 * 3 = 76 pixels wide
    // before the frame is added.
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    option.state |= QStyle::State_Sunken;
    const QSize text(characters_width(edit, characters) + 2 * TEXT_FIELD_MARGIN,
                     edit.fontMetrics().height());
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, &edit).width();
}

QWidget* make_drop_down(ConfigFrameParam& param, const ConfigFrameAttributes& frame,
                        QWidget* parent) {
    // Checked first, because the choices are read as a list below.
    if (!param.values.is_list()) {
        throw vyri2c::ValueError(param.yaml_id + ": the choices ('values') must be a list");
    }
    QStringList choices;
    vyri2c::List displayed;
    for (const auto& choice : param.values.as_list()) {
        displayed.emplace_back(vyr_panels::displayed_text(choice, param.nb_format));
        choices << QString::fromStdString(displayed.back().as_text());
    }
    // From here on every comparison with the choices uses the displayed texts.
    param.values = vyri2c::Value(std::move(displayed));
    // The first choice is the starting value; an empty list starts with an empty text.
    auto variable = std::make_unique<StringVar>(choices.isEmpty() ? std::string()
                                                                  : choices.front().toStdString());
    auto* box = new ChoiceBox(parent);
    box->addItems(choices);
    box->set_text_alignment(Qt::AlignRight);
    box->set_width_in_characters(frame.widget_width);
    // The box keeps a reference to the variable. Moving the unique_ptr afterwards changes only the
    // owner, not the variable's address, so the binding holds.
    box->bind(*variable);
    param.variable = std::move(variable);
    return box;
}

// Every check box starts unticked; the values in the description are not used for its starting
// state.
QWidget* make_check_button(ConfigFrameParam& param, const ConfigFrameAttributes&,
                           QWidget* parent) {
    auto variable = std::make_unique<BoolVar>(false);
    auto* button = new QCheckBox(parent);
    // The mark stays black when the button is disabled, so a read-only state stays readable.
    QPalette palette = button->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, Qt::black);
    }
    button->setPalette(palette);
    bind_check_box(*button, *variable);
    param.variable = std::move(variable);
    return button;
}

}  // namespace

// The text an entry starts with. With nb_format the value is formatted as a number, so it has to
// be one; without it, no value gives an empty text.
std::string entry_default_text(const ConfigFrameParam& param) {
    if (param.nb_format) return vyr_panels::format_value(vyr_panels::number_of(param.values), *param.nb_format);
    return param.values.is_none() ? std::string() : param.values.str();
}

namespace {

QWidget* make_entry(ConfigFrameParam& param, const ConfigFrameAttributes& frame,
                    QWidget* parent) {
    const std::string initial = entry_default_text(param);
    auto variable = std::make_unique<StringVar>(initial);
    auto* entry = new QLineEdit(QString::fromStdString(initial), parent);
    entry->setAlignment(Qt::AlignRight);
    entry->setMinimumWidth(line_edit_width(*entry, frame.widget_width));
    // Taken before the move below leaves the local pointer empty; the lambdas need the object
    // itself.
    auto& bound = *variable;
    bound.bind_view([entry, &bound] {
        const auto text = QString::fromStdString(bound.get());
        // While the user types, the variable's change comes straight back here. Setting the same
        // text again would move the cursor to the end, so equal texts are left alone.
        if (entry->text() != text) entry->setText(text);
    });
    // textEdited fires for typing but not for setText, so a value set by the program does not
    // return to the variable.
    QObject::connect(entry, &QLineEdit::textEdited, entry,
                     [&bound](const QString& text) { bound.set(text.toStdString()); });
    param.variable = std::move(variable);
    return entry;
}

// A read-only field: the view follows the variable, and no signal leads back. The placeholder text
// stays until a first value is set.
QWidget* make_text_field(ConfigFrameParam& param, const ConfigFrameAttributes& frame,
                         QWidget* parent) {
    auto variable = std::make_unique<StringVar>("No Value.");
    auto* field = new QLabel(QString::fromStdString(variable->get()), parent);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMargin(TEXT_FIELD_MARGIN);
    field->setAutoFillBackground(true);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Window, QColor("#fff"));
    field->setPalette(palette);
    // Measured in digits, not average characters: a measurement such as "393.10E-6" fills the
    // field, and a narrower one would cut off its leading digit in a window of fixed size.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString(frame.widget_width, QChar('0'))) +
                           2 * TEXT_FIELD_MARGIN);
    auto& bound = *variable;
    bound.bind_view([field, &bound] { field->setText(QString::fromStdString(bound.get())); });
    param.variable = std::move(variable);
    return field;
}

}  // namespace

// The returned function must run before the parameter's variable is used. An unknown type throws,
// so a mistake in a description shows up while the window is being built.
ControlFactory control_factory(std::string_view type) {
    if (type == "DD") return make_drop_down;
    if (type == "CK") return make_check_button;
    if (type == "EN") return make_entry;
    if (type == "TX") return make_text_field;
    throw vyri2c::ValueError("unknown parameter type '" + std::string(type) +
                             "' (expected DD, CK, EN or TX)");
}

// Both directions compare before they set. Ticking the box sets the variable, whose view finds the
// box already right and stops there, so the two cannot call each other endlessly.
void bind_check_box(QCheckBox& button, BoolVar& variable) {
    variable.bind_view([&button, &variable] {
        if (button.isChecked() != variable.get()) button.setChecked(variable.get());
    });
    QObject::connect(&button, &QCheckBox::toggled, &button, [&variable](bool checked) {
        if (checked != variable.get()) variable.set(checked);
    });
}

// An estimate from the average character width of the widget's current font: a text of wide
// letters can need more, and a later font change is not followed.
int characters_width(const QWidget& widget, int characters) {
    return characters * widget.fontMetrics().averageCharWidth();
}

}  // namespace vyr_framework
