/*
 * Turns panel values into the text a user sees and turns such text back into numbers. Parsing
 * tries an integer before a float. Formatting goes through format_value, and a value the format
 * rejects is shown unformatted instead of failing. nearest_choice joins both directions by parsing
 * displayed choices again to find the one closest to a computed value.
 */
#include "vyr_panels/nb_format.hpp"

#include <cmath>
#include <limits>

#include "vyr_panels/format_value.hpp"
#include "vyri2c/core/ascii_text.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/number_text.hpp"

namespace vyr_panels {

using vyri2c::Value;

// The integer attempt comes first so that "12" stays an integer while "12.5" falls through to the
// float parser. The sign is cut off and handed over as a flag, so "-12" reaches digits_to_int as
// "12" with negative set. A lone "-" leaves no digits and skips that attempt.
std::optional<Value> number_from_text(std::string_view text) {
    std::string_view t = vyri2c::trim_ascii_space(text);
    bool negative = !t.empty() && t.front() == '-';
    std::string_view digits = !t.empty() && (t.front() == '-' || t.front() == '+') ? t.substr(1) : t;
    if (!digits.empty()) {
        if (auto i = vyri2c::digits_to_int(digits, 10, negative)) return Value(*i);
    }
    if (auto d = vyri2c::parse_float_text(text)) return Value(*d);
    return std::nullopt;
}

Value number_of(const Value& value) {
    if (value.is_number()) return value;
    if (value.is_text()) {
        if (auto number = number_from_text(value.as_text())) return *number;
    }
    throw vyri2c::ValueError("could not convert " + value.repr() + " to a number");
}

std::string displayed_text(const Value& value, const std::optional<std::string>& nb_format) {
    if (nb_format) {
        try {
            return format_value(value, *nb_format);
        } catch (const vyri2c::FormatError&) {
            // Shown as it is, as the panel's mixed choices ("OFF" among volts) expect.
        }
    }
    return value.str();
}

// The result keeps the order of "values", so an index into it is also an index into that list. It
// is empty when "values" is missing or is no list.
std::vector<std::string> displayed_choices(const Value& param) {
    std::vector<std::string> shown;
    const Value* values = param.find("values");
    if (!values || !values->is_list()) return shown;
    const Value* nb_format = param.find("nb_format");
    const auto format =
        nb_format && nb_format->is_text() ? std::optional(nb_format->as_text()) : std::nullopt;
    for (const Value& choice : values->as_list()) shown.push_back(displayed_text(choice, format));
    return shown;
}

// Typed or listed text is normalised to the parameter's format, so that equal numbers written
// differently come out alike. Text that is no number, such as "OFF", comes back untouched.
std::string choice_text(std::string_view text, const Value& param) {
    const Value* nb_format = param.find("nb_format");
    auto number = number_from_text(text);
    if (!nb_format || !nb_format->is_text() || !number) return std::string(text);
    try {
        return format_value(*number, nb_format->as_text());
    } catch (const vyri2c::FormatError&) {
        return std::string(text);
    }
}

std::size_t nearest_choice(double value, const std::vector<std::string>& choices) {
    if (choices.empty()) throw vyri2c::FormatError("There is no choice to pick from");
    std::size_t best = 0;
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto number = number_from_text(choices[i]);
        if (!number) throw vyri2c::FormatError("The choice '" + choices[i] + "' is not a number");
        double distance = std::fabs(number->as_number() - value);
        // The strict comparison keeps the earlier choice on a tie: 2.5 between "2" and "3" gives
        // index 0.
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace vyr_panels
