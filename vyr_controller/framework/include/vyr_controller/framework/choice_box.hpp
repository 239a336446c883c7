// The read-only combo box: picks from its choices, yet shows any text its variable holds.
#pragma once

#include <QComboBox>

namespace vyr_framework {

class StringVar;

// A combo box that only offers its choices. A text outside the choices (a loaded value before it
// is checked) turns it, for good, into an editable combo box whose line edit is read-only, so the
// text can be shown; a click on that text opens the list. Editing is switched on only then
// because editable combo boxes cost several times more to build, which start-up feels.
// A long list of choices opens as a list of 20 rows that scrolls, whatever the style.
class ChoiceBox final : public QComboBox {
public:
    explicit ChoiceBox(QWidget* parent = nullptr);

    // Shows the variable's text on every set; a choice picked by the user sets the variable.
    void bind(StringVar& variable);
    // The choice that stands for the text, shown as its label, else the text itself.
    void show_text(const QString& text);
    void set_text_alignment(Qt::Alignment alignment);
    // The text area holds `characters` average characters of the box's font.
    void set_width_in_characters(int characters);
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void become_editable();
    // The item's data when it has some (a label that says more than the value), else its text.
    QString choice_value(int index) const;

    Qt::Alignment text_alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace vyr_framework
