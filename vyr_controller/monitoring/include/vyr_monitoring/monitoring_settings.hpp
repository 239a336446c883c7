// The monitoring entries kept from one use of the program to the next (config_monitoring.yaml).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vyr_monitoring {

inline constexpr const char* MONITORING_SETTINGS_FILE = "config_monitoring.yaml";
inline constexpr std::array<const char*, 8> MONITORING_WIDGETS_TO_RESTORE = {
    "ALPHA_SRC1", "ALPHA_SRC2", "ALPHA_LOAD", "RTH0_MEAS", "BETA_MEAS", "RDIV_MEAS", "T0_MEAS", "I5V_CC"};

using EntryTexts = std::vector<std::pair<std::string, std::string>>;

// One line per entry, "ID: text", written atomically; a text that YAML would not read back as the
// same text is written double-quoted. FileError when it cannot be written, FormatError naming the
// entry when a text is not UTF-8; either way an earlier file stays as it was.
void save_monitoring_settings(const std::filesystem::path& file, const EntryTexts& texts);

struct RestoredSettings {
    bool file_missing = false;
    // The entries read, in MONITORING_WIDGETS_TO_RESTORE order, up to the first failure.
    EntryTexts texts;
    // The failure's text when the file could not be read whole, as describe() gives it
    // ("KeyError: I5V_CC").
    std::optional<std::string> error;
};

// Numbers come back as their shortest decimal text (1.0, 10000).
RestoredSettings restore_monitoring_settings(const std::filesystem::path& file);

}  // namespace vyr_monitoring
