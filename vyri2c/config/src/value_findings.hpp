// The findings that values of a VYR58641B configuration decide, each from the values alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vyri2c/config/storage_threshold_rules.hpp"
#include "vyri2c/core/value.hpp"

namespace vyri2c {

// For a source mode other than "Constant Voltage", "MPPT" or "ZMPP": it is taken as MPPT.
std::optional<std::string> source_mode_finding(std::string_view mode_key, const Value& mode);

// The storage thresholds as the chip would get them from a configuration it can take.
StorageThresholds storage_thresholds(const Value& c);
// The same for a configuration that differs from a known one in the key's value: only the
// threshold read from the key is computed again.
StorageThresholds storage_thresholds(const Value& c, StorageThresholds known, std::string_view changed_key);

// Once the chip can take the configuration: the storage-threshold rules on its thresholds, then a
// hot temperature limit below its cold one.
std::vector<std::string> threshold_findings(const Value& c, const StorageThresholds& thresholds);

// Whether the key's value takes part in threshold_findings.
bool decides_threshold_findings(std::string_view key);

}  // namespace vyri2c
