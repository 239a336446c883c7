#include "usage_errors.hpp"

#include <algorithm>

#include "option_checks.hpp"
#include "vyri2c/core/ascii_text.hpp"

namespace vyrsim_cli {

namespace {

// Optimal string alignment distance: Levenshtein plus the swap of two neighbours ("--lmae").
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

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

std::optional<std::string> closest_name(std::string_view typed, const std::vector<std::string>& candidates) {
    // Long texts are no typing mistakes, and the distance table grows with the product of lengths.
    constexpr std::size_t LONGEST = 100;
    if (typed.empty() || typed.size() > LONGEST) return std::nullopt;
    std::optional<std::string> best;
    std::size_t best_distance = 0;
    for (const auto& candidate : candidates) {
        const std::size_t distance = edit_distance(typed, candidate);
        if (!best || distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    // A third of the word may be mistyped, at least one character.
    if (!best || best_distance > std::max<std::size_t>(1, typed.size() / 3)) return std::nullopt;
    return best;
}

std::optional<std::string> unexpected_argument(const CLI::App& app) {
    const auto left = app.remaining();
    if (left.empty()) return std::nullopt;
    const std::string& first = left.front();
    if (!first.starts_with('-') || first == "-") return "unexpected argument '" + echo(first) + "'";
    const std::string name = first.substr(0, first.find('='));
    std::string message = "unknown option '" + echo(name) + "'";
    // "-late" and "--LATE" are compared as "--late" is.
    const auto letters = name.find_first_not_of('-');
    const std::string typed = letters == std::string::npos ? name : "--" + vyri2c::ascii_lower(name.substr(letters));
    if (const auto meant = closest_name(typed, option_names(app))) message += "; did you mean '" + *meant + "'?";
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
