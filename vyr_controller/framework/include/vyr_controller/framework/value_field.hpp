// A value shown only for reading (a decoded setting, a register byte, a measurement): dark text
// in every state, heard by assistive technology as a read-only text holding that value.
#pragma once

#include <QColor>

class QLabel;

namespace vyr_framework {

inline const QColor VALUE_TEXT_COLOUR{0x00, 0x00, 0x00};
inline const QColor VALUE_BACKGROUND{0xff, 0xff, 0xff};
// A register the chip does not let anyone write: set apart from the others, as legible.
inline const QColor READ_ONLY_REGISTER_BACKGROUND{0xdd, 0xdd, 0xdd};

// Gives the field its colours in every state (a dark desktop theme must not put light text on
// it) and makes assistive technology read it as a read-only text whose value is the shown text.
void make_value_field(QLabel& field, const QColor& background = VALUE_BACKGROUND);

}  // namespace vyr_framework
