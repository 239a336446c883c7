// The warnings that values of a VYR58641B configuration decide, each from the values alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

// For a source mode other than "Constant Voltage", "MPPT" or "ZMPP": it is taken as MPPT.
std::optional<std::string> source_mode_finding(std::string_view mode_key, const Value& mode);

// Once the chip can take the configuration: a hot temperature limit below its cold one.
std::vector<std::string> temperature_findings(const Value& c);

// Whether the key's value takes part in temperature_findings.
bool decides_temperature_findings(std::string_view key);

}  // namespace vyri2c
