// A run's data log read back for replay: its CSV rows as plotted series, split into segments.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "vyr_monitoring/series_pyramid.hpp"

namespace vyr_monitoring {

enum class LogChannel {
    SRC1_W, SRC2_W, LOAD_W, TOTAL_SRC_W, SRC1_J, SRC2_J, LOAD_J, TOTAL_J, STORAGE_V, TEMPERATURE_C
};
inline constexpr std::size_t LOG_CHANNEL_COUNT = 10;
// The log's column behind each channel.
inline constexpr std::array<const char*, LOG_CHANNEL_COUNT> LOG_CHANNEL_FIELDS = {
    "APM_SRC1_W", "APM_SRC2_W", "APM_LOAD_W", "APM_TOTAL_SRC1_SRC2_W", "APM_SRC1_J",
    "APM_SRC2_J", "APM_LOAD_J", "TOTAL_ENERGY_ACC_J",     "STO",        "TEMPERATURE"};

// Rows whose TIME never goes back: one run, or the part of it after an energy reset.
struct LogSegment {
    std::size_t first_line = 0;  // in the file, from 1
    std::size_t rows = 0;
    // Added to the segment's TIME on the replay's time axis.
    double time_offset_s = 0;
    double last_time_s = 0;
    // The last row's energies: what the run had gathered since its time base.
    double src1_j = 0;
    double src2_j = 0;
    double load_j = 0;
    double first_storage_v = 0;
    double last_storage_v = 0;
};

struct ReplayedLog {
    // On one time axis: the log does not tell how long passed between two segments, so each
    // segment's time base is put at the previous segment's last row, and the series break there.
    std::array<SeriesPyramid, LOG_CHANNEL_COUNT> series;
    std::vector<LogSegment> segments;

    const SeriesPyramid& operator[](LogChannel channel) const { return series[static_cast<std::size_t>(channel)]; }
};

// The header must be the 16 record fields in order; then TIME is seconds at or above 0, the
// raw values integers, the targets numbers or CV, every other field a number (one that is not
// finite breaks its series). A TIME below the row before starts a segment. FormatError
// "<file>, line N: ..." naming what is wrong, FileError when the file cannot be read; nothing is
// returned from a file with any fault.
ReplayedLog read_data_log(const std::filesystem::path& csv);

// The same for the file's bytes; messages start "line N: ...".
ReplayedLog parse_data_log(std::string_view bytes);

}  // namespace vyr_monitoring
