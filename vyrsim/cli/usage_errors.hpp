// What vyr-sim says about a command line it cannot take: one line that names the cause.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vyrsim_cli {

// The first argument that the parsed app (which allows extras) did not take: an unknown option,
// with the option that was probably meant, or a stray argument. Nothing when it took them all.
std::optional<std::string> unexpected_argument(const CLI::App& app);

// Why the app could not parse its command line: an argument it did not take, else the failure.
std::string parse_failure(const CLI::App& app, const CLI::ParseError& failure);

}  // namespace vyrsim_cli
