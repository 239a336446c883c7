// The read-only combo box: picks from its choices, yet shows any text its variable holds.
#pragma once

#include <QComboBox>

namespace vyr_framework {

class StringVar;

// An editable combo box whose line edit is read-only, so that a text outside the choices (a
// loaded value before it is checked) can be shown; a click anywhere opens the list.
class ChoiceBox final : public QComboBox {
public:
    explicit ChoiceBox(QWidget* parent = nullptr);

    // Shows the variable's text on every set; a choice picked by the user sets the variable.
    void bind(StringVar& variable);
    void show_text(const QString& text);
    // The text area holds `characters` average characters of the box's font.
    void set_width_in_characters(int characters);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vyr_framework
