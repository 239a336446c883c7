/*
 * Checks the thermistor values typed in the window and prepares the temperature choices offered
 * for a threshold. thermistor_number is the single test of a usable value: the refusal text and
 * the network both rest on it, so they cannot disagree on what is accepted.
 */
#include "vyr_controller/application/thermistor_rules.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "vyr_controller/framework/frame_descriptions.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyri2c/config/encoder_arguments.hpp"

namespace vyr_application {

std::optional<std::string> thermistor_entry_refusal(std::string_view yaml_id, std::string_view text) {
    if (thermistor_number(text)) return std::nullopt;
    const auto number = vyr_panels::number_from_text(text);
    // An empty entry becomes an empty Value and a text that is no number stays text, so the
    // refusal can show what was typed.
    const vyri2c::Value typed = text.empty() ? vyri2c::Value() : number.value_or(vyri2c::Value(std::string(text)));
    std::string argument(yaml_id);
    // The encoder's argument names are the ids in lower case: "RDIV" is passed as "rdiv". Taking
    // unsigned char matters, as tolower is undefined for negative values.
    std::transform(argument.begin(), argument.end(), argument.begin(), [](unsigned char c) { return std::tolower(c); });
    // Any temperature encoder takes the network; its refusal words the value as a file's would.
    const auto refusal = vyri2c::encoder_refusal("TEMPCOLDCH_setter", {{argument, typed}});
    return std::string(yaml_id) + ": " + refusal.value_or(vyri2c::value_text(typed) + " is not accepted");
}

std::optional<double> thermistor_number(std::string_view text) {
    const auto number = vyr_panels::number_from_text(text);
    if (!number) return std::nullopt;
    const double value = number->as_number();
    // Zero, negative, infinite and NaN values all count as no number.
    if (!std::isfinite(value) || value <= 0.0) return std::nullopt;
    return value;
}

std::optional<ThermistorNetwork> thermistor_network(std::string_view rdiv, std::string_view rth0,
                                                    std::string_view beta, std::string_view t0) {
    const auto r = thermistor_number(rdiv);
    const auto r0 = thermistor_number(rth0);
    const auto b = thermistor_number(beta);
    const auto t = thermistor_number(t0);
    // All or nothing: one unusable entry leaves no network.
    if (!r || !r0 || !b || !t) return std::nullopt;
    return ThermistorNetwork{*r, *r0, *b, *t};
}

std::optional<ThresholdChoices> threshold_choices(const std::vector<double>& temperatures, double target,
                                                  const std::optional<std::string>& nb_format) {
    if (temperatures.empty()) return std::nullopt;
    const vyri2c::List numbers(temperatures.begin(), temperatures.end());
    const vyri2c::Value nearest = vyr_framework::find_nearest_value_in_list(target, numbers);
    // The index is valid for texts too, as both follow the order of temperatures: with -10, 0 and
    // 10 and a target of 4, the nearest is 0 and the index 1.
    ThresholdChoices choices{{}, static_cast<std::size_t>(std::find(numbers.begin(), numbers.end(), nearest) -
                                                          numbers.begin())};
    for (const auto& t : numbers) choices.texts.emplace_back(vyr_panels::displayed_text(t, nb_format));
    return choices;
}

}  // namespace vyr_application
