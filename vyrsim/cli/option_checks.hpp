// Checks of vyr-sim's option values, whose messages echo a refused value briefly.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vyrsim_cli {

// A finite number above 0.
CLI::Validator positive_number();
// A number of at least 0, infinity included.
CLI::Validator non_negative_number();
// A number from low to high.
CLI::Validator between(double low, double high);
// A whole number from 0 to high.
CLI::Validator whole_number(std::uint64_t high);

// A register address in decimal or with 0x in hexadecimal, 0 to 255.
std::optional<std::uint8_t> register_address(std::string_view text);
CLI::Validator register_address_check();

}  // namespace vyrsim_cli
