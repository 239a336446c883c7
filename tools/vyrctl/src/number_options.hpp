// Numeric options read the same way in every locale, refused with their range in plain words.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace vyrctl {

// A whole number from low to high, decimal or with 0x hexadecimal digits.
CLI::Option* add_int_option(CLI::App& command, const std::string& name, int& target, int low, int high,
                            const std::string& description);

// A decimal number from low to high.
CLI::Option* add_number_option(CLI::App& command, const std::string& name, std::optional<double>& target,
                               double low, double high, const std::string& description);

// A finite decimal number, above `floor` when one is given.
CLI::Option* add_finite_option(CLI::App& command, const std::string& name, std::optional<double>& target,
                               const std::string& description, std::optional<double> floor = std::nullopt);

}  // namespace vyrctl
