// The lines of a run summary.
#include "vyr_monitoring/run_summary_text.hpp"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/core/si_format.hpp"

namespace vyr_monitoring {

namespace {

using vyri2c::si_format;

// The longest fixed label, "net into storage", has 16 characters and so keeps two spaces before
// its figure; a label beyond 18 is not cut and would push its figure out of line.
constexpr int LABEL_WIDTH = 18;

void line(std::string& text, const char* label, const std::string& figure) {
    text += fmt::format("  {:<{}}{}\n", label, LABEL_WIDTH, figure);
}

// Whole hours, not modulo a day: a run may last longer.
std::string clock_time(double seconds) {
    // Rounding down before the split keeps the fields consistent: 3725.9 s gives 01:02:05, and
    // 59.9 s gives 00:00:59 rather than a 60 in the seconds.
    const auto whole = static_cast<std::int64_t>(std::floor(seconds));
    return fmt::format("{:02}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
}

}  // namespace

std::string run_summary_text(const RunSummary& summary, const std::optional<RunAutonomy>& autonomy) {
    std::string text = "Run summary\n";
    line(text, "duration", fmt::format("{:.3f} s ({})", summary.duration_s, clock_time(summary.duration_s)));
    std::string windows = fmt::format("{} received, {} expected, {} missed", summary.windows_received,
                                      summary.windows_expected(), summary.windows_missed());
    // An unreadable count of zero is left out, whereas the monitor error count below is shown even
    // at zero once it is known.
    if (summary.unreadable_windows && *summary.unreadable_windows > 0)
        windows += fmt::format(", {} unreadable", *summary.unreadable_windows);
    if (summary.monitor_error_windows)
        windows += fmt::format(", {} with monitor errors", *summary.monitor_error_windows);
    line(text, "windows", windows);
    for (std::size_t x = 0; x < summary.channels.size(); ++x) {
        const auto& channel = summary.channels[x];
        // Says that the figure is missing, although the harvested and net lines below count such a
        // channel as 0 J.
        if (!channel) {
            line(text, CONVERTER_NAMES[x], "not known");
            continue;
        }
        const auto average = channel->average_w();
        // The average is added when the channel covers some time; otherwise the energy stands
        // alone.
        line(text, CONVERTER_NAMES[x],
             si_format(channel->energy_j, "J") + (average ? ", average " + si_format(*average, "W") : std::string()));
    }
    line(text, "harvested", si_format(summary.harvested_j(), "J"));
    line(text, "net into storage", si_format(summary.net_j(), "J"));
    // Both readings are needed; with one of them the line says there is none.
    if (summary.storage_start_v && summary.storage_end_v)
        line(text, "storage", si_format(*summary.storage_start_v, "V") + " to " + si_format(*summary.storage_end_v, "V"));
    else
        line(text, "storage", "no reading");
    // A storage energy exists only when the capacitance and both voltages do, so the capacitance
    // and the difference from net can be dereferenced here without checks of their own.
    if (const auto energy = summary.storage_energy_j()) {
        line(text, "storage energy", si_format(*energy, "J") + " at " + si_format(*summary.storage_capacitance_f, "F"));
        line(text, "storage - net", si_format(*summary.storage_minus_net_j(), "J"));
    }
    if (autonomy) line(text, "autonomy", run_autonomy_text(*autonomy));
    return text;
}

}  // namespace vyr_monitoring
