// A replayed log's segments summed into a run summary.
#include "vyr_monitoring/data_log_summary.hpp"

#include "vyr_monitoring/run_state.hpp"

namespace vyr_monitoring {

RunSummary data_log_summary(const ReplayedLog& log, std::optional<double> storage_capacitance_f) {
    RunSummary summary;
    summary.storage_capacitance_f = checked_capacitance(storage_capacitance_f);
    ChannelEnergy src1, src2, load;
    // A segment's TIME counts from its time base, where the window of its first row began.
    for (const LogSegment& segment : log.segments) {
        summary.duration_s += segment.last_time_s;
        summary.windows_received += static_cast<std::int64_t>(segment.rows);
        src1.energy_j += segment.src1_j;
        src2.energy_j += segment.src2_j;
        load.energy_j += segment.load_j;
    }
    src1.seconds = src2.seconds = load.seconds = summary.duration_s;
    summary.channels[SRC1] = src1;
    summary.channels[SRC2] = src2;
    summary.channels[LOAD] = load;
    if (!log.segments.empty()) {
        summary.storage_start_v = log.segments.front().first_storage_v;
        summary.storage_end_v = log.segments.back().last_storage_v;
    }
    return summary;
}

}  // namespace vyr_monitoring
