// Appending the events of a logged run to their CSV file.
#include "vyr_monitoring/events_log.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "csv_file.hpp"

namespace vyr_monitoring {

namespace {

// Names a run's events file after its data log and appends each event as one row, opening and
// closing the file every time and writing the header row when the file is still empty.
constexpr std::string_view DATA_SUFFIX = "_data.csv";
constexpr double NS_PER_S = 1e9;
// In the order of RunEvent.
constexpr std::array<const char*, 5> EVENT_NAMES = {"START", "POWER_AVERAGE_RESET", "ENERGY_RESET", "STOP",
                                                    "FAILURE"};

std::string one_line(std::string text) {
    // A line break becomes a space so that each event stays on one line of the file; CR LF gives
    // two spaces.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

}  // namespace

std::filesystem::path events_log_name(const DataLogNames& names) {
    auto base = names.csv.native();
    const auto suffix = std::filesystem::path(DATA_SUFFIX).native();
    // run1_data.csv becomes run1_events.csv; a name without the suffix is kept whole, so log.csv
    // becomes log.csv_events.csv.
    if (base.ends_with(suffix)) base.resize(base.size() - suffix.size());
    std::filesystem::path events(base);
    events += "_events.csv";
    return events;
}

// An event outside the table makes at() throw std::out_of_range.
const char* run_event_name(RunEvent event) { return EVENT_NAMES.at(static_cast<std::size_t>(event)); }

void append_run_event(const std::filesystem::path& file, const std::string& timestamp, vyri2c::Nanos elapsed,
                      RunEvent event, const std::string& text) {
    CsvFile csv(file);
    if (csv.empty()) csv.write_row(std::vector<std::string>(EVENTS_LOG_FIELDS.begin(), EVENTS_LOG_FIELDS.end()));
    csv.write_row({timestamp, fmt::format("{:.3f}", static_cast<double>(elapsed.count()) / NS_PER_S),
                   run_event_name(event), one_line(text)});
    csv.close();
}

}  // namespace vyr_monitoring
