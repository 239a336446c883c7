#include "vyr_panels/nb_format.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "vyri2c/core/ascii_text.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/number_text.hpp"

namespace vyr_panels {

using vyri2c::Value;

namespace {

char presentation_type(std::string_view nb_format) {
    if (nb_format.empty()) return '\0';
    char last = nb_format.back();
    return std::strchr("bBcdoxXeEfFgGaA", last) ? last : '\0';
}

}  // namespace

std::optional<std::string> format_number(const Value& value, std::string_view nb_format) {
    if (!value.is_number()) return std::nullopt;
    char type = presentation_type(nb_format);
    bool integer_type = type != '\0' && std::strchr("bBcdoxX", type);
    bool has_precision = nb_format.find('.') != std::string_view::npos;
    std::string pattern = "{:" + std::string(nb_format) + "}";
    try {
        if (value.is_int() && (integer_type || (type == '\0' && !has_precision)))
            return fmt::format(fmt::runtime(pattern), value.as_int());
        if (integer_type || (value.is_int() && type == '\0')) return std::nullopt;
        // An empty number format shows a float as the program's text form (2.0, not 2).
        if (nb_format.empty()) return vyri2c::float_repr(value.as_number());
        return fmt::format(fmt::runtime(pattern), value.as_number());
    } catch (const fmt::format_error&) {
        return std::nullopt;
    }
}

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

std::vector<std::string> displayed_choices(const Value& param) {
    std::vector<std::string> shown;
    const Value* values = param.find("values");
    if (!values || !values->is_list()) return shown;
    const Value* nb_format = param.find("nb_format");
    for (const Value& choice : values->as_list()) {
        std::optional<std::string> formatted;
        if (nb_format && nb_format->is_text()) formatted = format_number(choice, nb_format->as_text());
        shown.push_back(formatted ? *formatted : choice.str());
    }
    return shown;
}

std::string choice_text(std::string_view text, const Value& param) {
    const Value* nb_format = param.find("nb_format");
    if (!nb_format || !nb_format->is_text()) return std::string(text);
    if (auto number = number_from_text(text)) {
        if (auto formatted = format_number(*number, nb_format->as_text())) return *formatted;
    }
    return std::string(text);
}

std::size_t nearest_choice(double value, const std::vector<std::string>& choices) {
    if (choices.empty()) throw vyri2c::FormatError("There is no choice to pick from");
    std::size_t best = 0;
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto number = number_from_text(choices[i]);
        if (!number) throw vyri2c::FormatError("The choice '" + choices[i] + "' is not a number");
        double distance = std::fabs(number->as_number() - value);
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace vyr_panels
