// Reading typed fields of a description mapping, with messages that name the key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vyri2c/core/value.hpp"

namespace vyr_framework {

// KeyError naming the key when the mapping lacks it.
const vyri2c::Value& required_field(const vyri2c::Value& description, std::string_view key);
// A text, or "" for None; ValueError for another kind.
std::string text_field(const vyri2c::Value& field, std::string_view key);
// A whole number; ValueError for another kind (a "default" that was not replaced, say).
int int_field(const vyri2c::Value& field, std::string_view key);
// Nothing when the key is absent or None.
std::optional<int> optional_int_field(const vyri2c::Value& description, std::string_view key);
std::optional<std::string> optional_text_field(const vyri2c::Value& description,
                                               std::string_view key);

}  // namespace vyr_framework
