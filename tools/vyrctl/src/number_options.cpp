/*
 * Registers numeric options with CLI11 as string options, so that the text reaches the parsers
 * here instead of CLI11's own conversion. Each option's callback parses the text, checks it and
 * only then stores it in the caller's variable, which must therefore still exist when the command
 * line is parsed. A refused text raises CLI::ValidationError and leaves the variable as it was.
 */
#include "number_options.hpp"

#include <cmath>

#include <fmt/format.h>

#include "vyri2c/core/number_text.hpp"
#include "vyri2c/core/value.hpp"

namespace vyrctl {

namespace {

// CLI11 reads numbers with strtol and strtold, which follow the C library's locale.
std::optional<std::int64_t> parse_int_text(std::string_view text) {
    // The sign comes off before the prefix test, so "-0x10" is read as the digits "10" in base 16
    // with negative set, giving -16.
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (text.starts_with("0x") || text.starts_with("0X")) return vyri2c::digits_to_int(text.substr(2), 16, negative);
    return vyri2c::digits_to_int(text, 10, negative);
}

}  // namespace

CLI::Option* add_int_option(CLI::App& command, const std::string& name, int& target, int low, int high,
                            const std::string& description) {
    auto store = [&target, name, low, high](const std::string& text) {
        const auto value = parse_int_text(text);
        // Compared while still 64 bits wide: 4294967297 cast to int first would typically wrap to
        // 1 and could pass the range.
        if (!value || *value < low || *value > high)
            throw CLI::ValidationError(name, fmt::format("'{}' is not a whole number from {} to {}", text, low, high));
        target = static_cast<int>(*value);
    };
    // The help's default is target's value at this moment, so it has to be set before the option
    // is added.
    return command.add_option_function<std::string>(name, store, description)
        ->type_name("INT")
        ->default_str(std::to_string(target));
}

CLI::Option* add_number_option(CLI::App& command, const std::string& name, std::optional<double>& target,
                               double low, double high, const std::string& description) {
    auto store = [&target, name, low, high](const std::string& text) {
        const auto value = vyri2c::parse_float_text(text);
        // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!value || !(*value >= low && *value <= high))
            throw CLI::ValidationError(name, fmt::format("'{}' is not a number from {} to {}", text,
                                                         vyri2c::float_repr(low), vyri2c::float_repr(high)));
        target = *value;
    };
    return command.add_option_function<std::string>(name, store, description)->type_name("FLOAT");
}

CLI::Option* add_finite_option(CLI::App& command, const std::string& name, std::optional<double>& target,
                               const std::string& description, std::optional<double> floor) {
    auto store = [&target, name, floor](const std::string& text) {
        const auto value = vyri2c::parse_float_text(text);
        if (!value || !std::isfinite(*value))
            throw CLI::ValidationError(name, fmt::format("'{}' is not a number", text));
        // The floor itself is refused: with a floor of 0, "0" fails and "0.001" passes.
        if (floor && !(*value > *floor))
            throw CLI::ValidationError(name, fmt::format("'{}' is not a number above {:g}", text, *floor));
        target = *value;
    };
    return command.add_option_function<std::string>(name, store, description)->type_name("FLOAT");
}

}  // namespace vyrctl
