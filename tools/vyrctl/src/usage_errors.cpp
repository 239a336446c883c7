/*
 * Words the answer to a command line that CLI11 would not take. parse_failure puts a leftover
 * argument, found by unexpected_argument, ahead of CLI11's own message; echo_arguments shortens
 * long arguments within a message, and help_hint names the help to read. They keep no state and
 * read the parsed app, so the parse must have run first.
 */
#include "usage_errors.hpp"

#include <algorithm>
#include <optional>

#include "vyri2c/core/closest_name.hpp"
#include "vyri2c/core/echoed_text.hpp"
#include "vyri2c/core/number_text.hpp"

namespace vyrctl {

namespace {

// Long names only: a short flag is neither suggested nor recognised as global.
std::vector<std::string> option_names(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options())
        for (const auto& name : option->get_lnames()) names.push_back("--" + name);
    return names;
}

// "-5" and "-0.5" are values; "-x" and "--x" name options.
bool names_option(const std::string& word) {
    // A lone "-" counts as a value.
    return word.size() > 1 && word.starts_with('-') && !vyri2c::parse_float_text(word);
}

void replace_all(std::string& text, const std::string& what, const std::string& with) {
    // The search resumes after the inserted text, so a replacement containing what is not replaced
    // again. An empty what would never finish; echo_arguments passes only parts longer than
    // LONGEST_ECHO.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

const CLI::App* running_command(const CLI::App& app) {
    const auto commands = app.get_subcommands();
    return commands.empty() ? nullptr : commands.front();
}

std::optional<std::string> unexpected_argument(const CLI::App& app, const std::vector<std::string>& args) {
    const CLI::App* command = running_command(app);
    // What a prefix command leaves over is its own arguments.
    if (command && command->get_prefix_command()) return std::nullopt;
    // true includes what the subcommands left over. That list is grouped by app, so args is
    // searched to get command-line order.
    const auto left = app.remaining(true);
    auto first = std::find_if(args.begin(), args.end(), [&left](const std::string& arg) {
        return std::find(left.begin(), left.end(), arg) != left.end();
    });
    if (first == args.end()) return std::nullopt;
    if (!names_option(*first)) return "unexpected argument '" + vyri2c::echoed(*first) + "'";
    // "--prot=5" gives "--prot"; without '=', find returns npos and substr keeps the whole word.
    const std::string name = first->substr(0, first->find('='));
    // A global option given after the command, such as --trace.
    const auto globals = option_names(app);
    if (command && std::find(globals.begin(), globals.end(), name) != globals.end())
        return "'" + name + "' goes before the command: vyrctl " + name + " " + command->get_name() + " ...";
    std::string message = "unknown option '" + vyri2c::echoed(name) + "'";
    // "-prot" and "--PROT" are compared as "--prot" is.
    const auto letters = name.find_first_not_of('-');
    // A word of dashes alone stays as it is, since substr(npos) would throw.
    const std::string typed = letters == std::string::npos ? name : "--" + name.substr(letters);
    if (auto meant = vyri2c::closest_name(typed, option_names(command ? *command : app)))
        message += "; did you mean '" + *meant + "'?";
    return message;
}

std::string parse_failure(const CLI::App& app, const CLI::ParseError& failure, const std::vector<std::string>& args) {
    // An argument that is no option of the command is the first thing to mend, whatever CLI11 met.
    if (auto unexpected = unexpected_argument(app, args)) return *unexpected;
    const std::string message = failure.what();
    // Matches CLI11's exact wording; any other text passes through unchanged.
    if (message == "A subcommand is required") return "a command is required";
    return message;
}

std::string echo_arguments(std::string message, const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        const auto equals = arg.find('=');
        // The whole argument goes first, as cutting one side would stop it matching. Without '=',
        // npos + 1 wraps to 0 and all three parts are the argument.
        for (const std::string& part : {arg, arg.substr(0, equals), arg.substr(equals + 1)}) {
            if (part.size() <= vyri2c::LONGEST_ECHO || message.size() <= vyri2c::LONGEST_ECHO) continue;
            replace_all(message, part, vyri2c::echoed(part));
        }
    }
    return message;
}

std::string help_hint(const CLI::App& app) {
    const CLI::App* command = running_command(app);
    if (!command) return "Run 'vyrctl --help' for the commands.";
    return "Run 'vyrctl " + command->get_name() + " --help' for the options.";
}

}  // namespace vyrctl
