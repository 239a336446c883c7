// What vyrctl says of a command line it cannot take: the cause in one line, then where to look.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace vyrctl {

// The command being run, or nothing before any.
const CLI::App* running_command(const CLI::App& app);

// The first argument that the parse left over, in command-line order: "unknown option '--prot';
// did you mean '--port'?" with an option of the running command, or "unexpected argument 'x'".
std::optional<std::string> unexpected_argument(const CLI::App& app, const std::vector<std::string>& args);

// The cause of a parse failure: an argument left over if any, else CLI11's cause, in the tool's
// words where CLI11 has its own.
std::string parse_failure(const CLI::App& app, const CLI::ParseError& failure, const std::vector<std::string>& args);

// The message with every argument of the command line that it repeats, and either side of a
// name=value, echoed as refused values are: a long one cut.
std::string echo_arguments(std::string message, const std::vector<std::string>& args);

// "Run 'vyrctl read --help' for the options." for the command being run; before any,
// "Run 'vyrctl --help' for the commands."
std::string help_hint(const CLI::App& app);

}  // namespace vyrctl
