/*
 * Builds validators that share one pattern: check pairs a description with a predicate, and the
 * predicate converts the option's text and tests its range. Text that does not convert is refused
 * just like a value out of range. Register addresses have their own parser, which the matching
 * validator reuses so that both accept the same spellings.
 */
#include "option_checks.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <utility>

#include "vyri2c/core/echoed_text.hpp"

namespace vyrsim_cli {

namespace {

// The option's own conversion, so that a value passed here always converts.
template <typename Number>
std::optional<Number> number(const std::string& text) {
    Number value{};
    if (!CLI::detail::lexical_cast(text, value)) return std::nullopt;
    return value;
}

// CLI11's own checks print the type's whole range, and the value in full however long it is.
CLI::Validator check(std::string description, std::string help_name, std::function<bool(const std::string&)> accepts) {
    // CLI11 takes an empty string as acceptance and other text as the error message.
    return CLI::Validator(
        [description, accepts](std::string& text) {
            return accepts(text) ? std::string() : fmt::format("{} must be {}", vyri2c::echoed(text), description);
        },
        std::move(help_name));
}

}  // namespace

CLI::Validator positive_number() {
    return check("a number above 0", "POSITIVE", [](const std::string& text) {
        const auto value = number<double>(text);
        // Infinity passes the comparison, so it needs its own test; NaN already fails it.
        return value && *value > 0.0 && std::isfinite(*value);
    });
}

CLI::Validator non_negative_number() {
    return check("a number of at least 0", "NON-NEGATIVE", [](const std::string& text) {
        const auto value = number<double>(text);
        return value && *value >= 0.0;
    });
}

CLI::Validator between(double low, double high) {
    return check(fmt::format("a number from {} to {}", low, high), fmt::format("IN [{}, {}]", low, high),
                 [=](const std::string& text) {
                     const auto value = number<double>(text);
                     return value && *value >= low && *value <= high;
                 });
}

CLI::Validator whole_number(std::uint64_t high) {
    return check(fmt::format("a whole number from 0 to {}", high), "WHOLE",
                 [=](const std::string& text) {
                     // The conversion would take -1 for the largest number.
                     const auto value = number<std::uint64_t>(text);
                     return value && text.find('-') == std::string::npos && *value <= high;
                 });
}

std::optional<std::uint8_t> register_address(std::string_view text) {
    // A bare "0x" is not taken as hexadecimal; it is then read as decimal, stops at the x and is
    // refused.
    const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string_view digits = text.substr(hexadecimal ? 2 : 0);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hexadecimal ? 16 : 10);
    // Parsing stops at the first character that is no digit, so "12g" yields 12 but is refused
    // because end falls short. "0x1F" gives 31, "010" is decimal 10, and 256 parses but exceeds a
    // byte.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

CLI::Validator register_address_check() {
    return check("a register address from 0 to 255 (or 0x00 to 0xFF)", "ADDR",
                 [](const std::string& text) { return register_address(text).has_value(); });
}

}  // namespace vyrsim_cli
