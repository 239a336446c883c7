// The replay's per-channel series merged back into rows, one pass per row.
#include "vyr_controller/plots/replay_run_series.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace vyr_plots {

namespace {

using vyr_monitoring::LogChannel;
using vyr_monitoring::RunChannel;

constexpr double MISSING = std::numeric_limits<double>::quiet_NaN();

struct Source {
    RunChannel run;
    LogChannel log;
};

constexpr std::array<Source, 4> SOURCES = {{{RunChannel::SRC1_W, LogChannel::SRC1_W},
                                            {RunChannel::SRC2_W, LogChannel::SRC2_W},
                                            {RunChannel::LOAD_W, LogChannel::LOAD_W},
                                            {RunChannel::STORAGE_V, LogChannel::STORAGE_V}}};

}  // namespace

vyr_monitoring::RunSeries replay_run_series(const vyr_monitoring::ReplayedLog& log) {
    vyr_monitoring::RunSeries run;
    // A channel's pyramid lacks the rows whose value was not finite, so the rows are found again
    // by their times: each step takes the earliest next point of every channel.
    std::array<std::size_t, SOURCES.size()> next{};
    while (true) {
        double t = std::numeric_limits<double>::infinity();
        for (std::size_t s = 0; s < SOURCES.size(); ++s) {
            const auto& series = log[SOURCES[s].log];
            if (next[s] < series.size()) t = std::min(t, series.at(next[s]).t);
        }
        if (t == std::numeric_limits<double>::infinity()) break;
        std::array<double, vyr_monitoring::RUN_CHANNEL_COUNT> values;
        values.fill(MISSING);
        for (std::size_t s = 0; s < SOURCES.size(); ++s) {
            const auto& series = log[SOURCES[s].log];
            if (next[s] < series.size() && series.at(next[s]).t == t)
                values[static_cast<std::size_t>(SOURCES[s].run)] = series.at(next[s]++).value;
        }
        run.add_pass(t, values, false);
    }
    return run;
}

}  // namespace vyr_plots
