// The value a write-tab control takes when the settings are reset to the chip's power-on values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vyri2c/chips/register.hpp"
#include "vyri2c/config/config_file.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_panels {

// For the parameter yaml_id of the frame description:
// - "DD": its decoder applied to the power-on values of its registers, then the numbers of the
//   frame's entries that "register_decoder_entries" names; a float becomes the nearest choice, a
//   result whose text form is a file value of the table becomes the word shown for it; the result
//   as text (numbers as the program writes them, not with "nb_format").
// - "CK": the decoded truth value. "EN": its initial value, formatted with "nb_format" when it
//   has one. "TX": None.
// FormatError when the description does not allow this (no such parameter, an entry that is no
// number, a float decoder with a choice that is no number); the decoder's own errors pass through.
vyri2c::Value reset_value(const vyri2c::Value& frame, std::string_view yaml_id,
                          const vyri2c::RegisterSet& registers, const vyri2c::ComboboxToYaml& table);

// The shown word of a value whose text form is a file value of the table (the last such entry),
// or nothing.
std::optional<std::string> combobox_word(const vyri2c::Value& value,
                                         const vyri2c::ComboboxToYaml& table);

}  // namespace vyr_panels
