#include "usage_errors.hpp"

#include <algorithm>

#include "option_checks.hpp"
#include "vyri2c/core/ascii_text.hpp"
#include "vyri2c/core/closest_name.hpp"
#include "vyri2c/core/echoed_text.hpp"

namespace vyrsim_cli {

namespace {

// Every long option of the app and of its option groups, with its dashes.
std::vector<std::string> option_names(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options())
        for (const auto& name : option->get_lnames()) names.push_back("--" + name);
    for (const CLI::App* group : app.get_subcommands([](const CLI::App*) { return true; })) {
        const auto inner = option_names(*group);
        names.insert(names.end(), inner.begin(), inner.end());
    }
    return names;
}

}  // namespace

std::optional<std::string> unexpected_argument(const CLI::App& app) {
    const auto left = app.remaining();
    if (left.empty()) return std::nullopt;
    const std::string& first = left.front();
    if (!first.starts_with('-') || first == "-") return "unexpected argument '" + vyri2c::echoed(first) + "'";
    const std::string name = first.substr(0, first.find('='));
    std::string message = "unknown option '" + vyri2c::echoed(name) + "'";
    // "-late" and "--LATE" are compared as "--late" is.
    const auto letters = name.find_first_not_of('-');
    const std::string typed = letters == std::string::npos ? name : "--" + vyri2c::ascii_lower(name.substr(letters));
    if (const auto meant = vyri2c::closest_name(typed, option_names(app))) message += "; did you mean '" + *meant + "'?";
    return message;
}

std::string parse_failure(const CLI::App& app, const CLI::ParseError& failure) {
    if (auto unexpected = unexpected_argument(app)) return *unexpected;
    // CLI11 names a switch given a value without its dashes, in its own words.
    constexpr std::string_view FLAG_WITH_VALUE = " was given a disallowed flag override";
    const std::string_view message = failure.what();
    if (message.ends_with(FLAG_WITH_VALUE))
        return "--" + std::string(message.substr(0, message.size() - FLAG_WITH_VALUE.size())) + " takes no value";
    return std::string(message);
}

}  // namespace vyrsim_cli
