/*
 * Builds the message for a value that is not among a setting's choices. The choices are sorted
 * into numbers and words, and the unit comes from the setting's displayed name. Short lists are
 * left to accepted_text to word, while a long list of numbers is told by its lowest and highest
 * value.
 */
#include "vyr_panels/choice_refusal.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "vyr_panels/nb_format.hpp"
#include "vyri2c/config/accepted_values.hpp"

namespace vyr_panels {

namespace {

// Past this many, a list of numbers reads better as its range than item by item.
constexpr std::size_t MAX_LISTED_NUMBERS = 12;

}  // namespace

// Only brackets that end the name count: "Threshold (V)" gives "V", while "Threshold (V) low"
// gives an empty text.
std::string unit_of_name(std::string_view name) {
    if (name.empty() || name.back() != ')') return {};
    const auto open = name.rfind('(');
    if (open == std::string_view::npos) return {};
    return std::string(name.substr(open + 1, name.size() - open - 2));
}

std::string choices_text(const vyri2c::List& choices, const std::string& unit) {
    vyri2c::AcceptedValues accepted;
    accepted.unit = unit;
    const bool truths = !choices.empty() && std::all_of(choices.begin(), choices.end(),
                                                         [](const vyri2c::Value& c) { return c.is_bool(); });
    if (truths) accepted.kind = vyri2c::AcceptedValues::Kind::Truth;
    for (const auto& choice : choices) {
        // A text that reads as a number is filed with the numbers, so that it counts towards the
        // limit and the range.
        const auto number = choice.is_text() ? number_from_text(choice.as_text()) : std::optional(choice);
        if (number && number->is_number() && !choice.is_bool())
            accepted.numbers.push_back(*number);
        else if (choice.is_text())
            accepted.words.push_back(choice);
    }
    if (accepted.numbers.empty() && !truths) accepted.kind = vyri2c::AcceptedValues::Kind::Word;
    if (accepted.numbers.size() <= MAX_LISTED_NUMBERS) return vyri2c::accepted_text(accepted, vyri2c::Value());
    // Compares by numeric value, so the choices need not be sorted. There are more than 12 numbers
    // here, so both iterators point at an element.
    const auto [lowest, highest] = std::minmax_element(
        accepted.numbers.begin(), accepted.numbers.end(),
        [](const vyri2c::Value& a, const vyri2c::Value& b) { return a.as_number() < b.as_number(); });
    std::string text = fmt::format("one of the {} values of its list, {} to {}{}", accepted.numbers.size(),
                                   lowest->str(), highest->str(), unit.empty() ? "" : " " + unit);
    // Cleared only after the text is built, since lowest and highest point into this vector. With
    // the numbers gone, accepted_text below words just the remaining words.
    accepted.numbers.clear();
    accepted.kind = vyri2c::AcceptedValues::Kind::Word;
    if (!accepted.words.empty()) text += ", or " + vyri2c::accepted_text(accepted, vyri2c::Value());
    return text;
}

std::string refused_choice_message(std::string_view yaml_id, const vyri2c::Value& value, const vyri2c::List& choices,
                                   std::string_view name) {
    return fmt::format("{}: {} is not accepted; choose {}", yaml_id, vyri2c::value_text(value),
                       choices_text(choices, unit_of_name(name)));
}

}  // namespace vyr_panels
