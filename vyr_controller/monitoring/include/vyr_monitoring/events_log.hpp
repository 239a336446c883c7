// The events of a logged run (start, resets, stop, failure), one CSV row each beside the data file.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "vyr_monitoring/data_log.hpp"
#include "vyri2c/core/clock.hpp"

namespace vyr_monitoring {

enum class RunEvent { START, POWER_AVERAGE_RESET, ENERGY_RESET, STOP, FAILURE };

inline constexpr std::array<const char*, 4> EVENTS_LOG_FIELDS = {"TIMESTAMP", "ELAPSED_S", "EVENT", "TEXT"};

// B + "_events.csv" beside B + "_data.csv".
std::filesystem::path events_log_name(const DataLogNames& names);

// "START", "POWER_AVERAGE_RESET", "ENERGY_RESET", "STOP", "FAILURE".
const char* run_event_name(RunEvent event);

// Appends one row as the data file's rows are written (a byte-order mark and the header first into
// an empty file, CR LF, minimal quoting): the local time "YYYY-MM-DD HH:MM:SS", the seconds since
// the run started with 3 decimals, the event and its text, whose line breaks become spaces so that
// each event stays one line. FileError when the file cannot be written.
void append_run_event(const std::filesystem::path& file, const std::string& timestamp, vyri2c::Nanos elapsed,
                      RunEvent event, const std::string& text = {});

}  // namespace vyr_monitoring
