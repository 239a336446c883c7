/*
 * Looks up keys in a description and converts their values to C++ types, throwing errors that name
 * the key. The optional variants first turn an absent key or None into nullopt and leave the type
 * check to text_field and int_field, so a present value of the wrong kind still throws.
 */
#include "description_fields.hpp"

#include <limits>

#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

const vyri2c::Value& required_field(const vyri2c::Value& description, std::string_view key) {
    const auto* field = description.find(key);
    if (field == nullptr) throw vyri2c::KeyError(std::string(key));
    return *field;
}

std::string text_field(const vyri2c::Value& field, std::string_view key) {
    if (field.is_none()) return {};
    if (!field.is_text()) {
        throw vyri2c::ValueError("'" + std::string(key) + "' must be a text, not " + field.repr());
    }
    return field.as_text();
}

int int_field(const vyri2c::Value& field, std::string_view key) {
    // The range is checked on the wider as_int() value before the cast, so 3000000000 throws
    // instead of turning into another number.
    if (!field.is_int() || field.as_int() < std::numeric_limits<int>::min() ||
        field.as_int() > std::numeric_limits<int>::max()) {
        throw vyri2c::ValueError("'" + std::string(key) + "' must be a whole number, not " +
                                 field.repr());
    }
    return static_cast<int>(field.as_int());
}

std::optional<int> optional_int_field(const vyri2c::Value& description, std::string_view key) {
    const auto* field = description.find(key);
    if (field == nullptr || field->is_none()) return std::nullopt;
    return int_field(*field, key);
}

std::optional<std::string> optional_text_field(const vyri2c::Value& description,
                                               std::string_view key) {
    const auto* field = description.find(key);
    if (field == nullptr || field->is_none()) return std::nullopt;
    return text_field(*field, key);
}

}  // namespace vyr_framework
