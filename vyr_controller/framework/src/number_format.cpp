/*
 * Turns numeric values into text by a format specification and reads values back as double.
 * format_number places the specification in a fmt pattern built at run time, so a bad one surfaces
 * as fmt's format_error and is passed on as a FormatError naming the value and the specification.
 */
#include "vyr_controller/framework/number_format.hpp"

#include <fmt/format.h>

#include <string>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/number_text.hpp"

namespace vyr_framework {

namespace {

// An integer is shown as a float when the number format asks for a float presentation or a
// precision, as Python's format() does.
bool wants_float(std::string_view nb_format) {
    if (nb_format.find('.') != std::string_view::npos) return true;
    // back() needs at least one character; with no format an integer stays an integer.
    if (nb_format.empty()) return false;
    return std::string_view("eEfFgG%").find(nb_format.back()) != std::string_view::npos;
}

}  // namespace

std::string format_number(const vyri2c::Value& number, std::string_view nb_format) {
    const std::string pattern = "{:" + std::string(nb_format) + "}";
    try {
        if (number.is_float()) return fmt::format(fmt::runtime(pattern), number.as_float());
        if (number.is_int() || number.is_bool()) {
            const auto whole = number.is_int() ? number.as_int() : std::int64_t{number.as_bool()};
            // With ".2f" the integer 3 is converted and prints as 3.00, since fmt accepts no
            // precision for integers; with "d" it stays whole.
            if (wants_float(nb_format)) {
                return fmt::format(fmt::runtime(pattern), static_cast<double>(whole));
            }
            return fmt::format(fmt::runtime(pattern), whole);
        }
    } catch (const fmt::format_error& e) {
        throw vyri2c::FormatError("cannot format " + number.repr() + " with '" +
                                  std::string(nb_format) + "': " + e.what());
    }
    throw vyri2c::FormatError("cannot format " + number.repr() + " with '" + std::string(nb_format) +
                              "': not a number");
}

double to_number(const vyri2c::Value& value) {
    if (value.is_number()) return value.as_number();
    if (value.is_text()) {
        if (auto number = vyri2c::parse_float_text(value.as_text())) return *number;
    }
    throw vyri2c::ValueError("could not convert " + value.repr() + " to a number");
}

}  // namespace vyr_framework
