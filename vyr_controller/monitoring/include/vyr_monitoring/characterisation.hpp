// A characterisation: every combination of a sweep written, measured over N windows, and ranked.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vyri2c/config/config_check.hpp"
#include "vyri2c/config/sweep_steps.hpp"
#include "vyri2c/core/value.hpp"

namespace vyr_monitoring {

// What a combination is ranked by: an average power over its windows.
enum class Metric { SRC1, SRC2, HARVESTED, LOAD, NET };
inline constexpr std::array<const char*, 5> METRIC_NAMES = {"src1", "src2", "harvested", "load", "net"};
std::optional<Metric> metric_named(std::string_view name);
const char* metric_name(Metric metric);

inline constexpr int DEFAULT_CHARACTERISATION_WINDOWS = 20;
// The settle time is two MPPT periods of the slowest source, and never shorter than this.
inline constexpr double MIN_SETTLE_S = 1.0;
// What a combination costs beyond its settle time and windows: the write, its read-back and the
// set-up put back (with its 0.1 s pause), at the kit's 9600 baud.
inline constexpr double COMBINATION_OVERHEAD_S = 0.35;

struct CharacterisationSettings {
    // Nothing: each combination's own default.
    std::optional<double> settle_s;
    int windows = DEFAULT_CHARACTERISATION_WINDOWS;
    Metric metric = Metric::HARVESTED;
    // Each combination measured this many times, in alternating order, and averaged, so that a
    // source drifting over the run favours none.
    int repeat = 1;
};

struct ChannelFigures {
    double average_w = 0;
    double energy_j = 0;
    double min_w = 0;
    double max_w = 0;
};

// What one combination measured; by Converter for the channels.
struct CombinationRow {
    // Its position in the sweep's order, from 0.
    std::uint64_t step = 0;
    // The swept keys' values, in the sweep's key order.
    vyri2c::List swept;
    std::array<ChannelFigures, 4> channels;
    double storage_start_v = 0;
    double storage_end_v = 0;
    // Nothing for a source in constant-voltage mode, or a temperature the network cannot give.
    std::optional<double> src1_target_v;
    std::optional<double> src2_target_v;
    std::optional<double> temperature_c;
    std::int64_t windows_received = 0;
    std::int64_t windows_expected = 0;
    std::int64_t windows_missed = 0;
    std::int64_t monitor_error_windows = 0;
    // Windows in which charging had stopped at the overcharge threshold, or a harvesting source
    // was below its low threshold: the source's power then does not measure the setting.
    std::int64_t overcharge_windows = 0;
    std::int64_t source_low_windows = 0;
    double settle_s = 0;

    bool valid() const { return monitor_error_windows == 0 && overcharge_windows == 0 && source_low_windows == 0; }
    // The metric's average power, W.
    double metric(Metric metric) const;
};

// A sweep checked for a characterisation, with its settings.
struct CharacterisationPlan {
    vyri2c::Value sweep;
    vyri2c::SweepSteps steps;
    CharacterisationSettings settings;
    // What the run changes of the sweep's settings ("SRC1_MPPT_PERIOD 116 ms runs as 233 ms").
    std::vector<std::string> notes;

    // The settle time of a step: the settings', else two MPPT periods of its slowest harvesting
    // source (116 ms counted as the 233 ms it runs at), at least MIN_SETTLE_S.
    double settle_s(std::uint64_t step) const;
    // Settle, windows (with the one that starts the count) and overhead of every combination.
    double estimated_s() const;
};

// The sweep check of vyrctl sweep, then what a characterisation adds: keys that the monitoring
// set-up overrides (the power monitor's, the interrupts', the temperature protection's) cannot be
// swept, windows and repeat at least 1, a settle time not below 0. The plan when nothing is refused;
// its rule breaks are the caller's to refuse or force.
struct CharacterisationCheck {
    std::optional<CharacterisationPlan> plan;
    std::optional<std::string> refusal;
    std::vector<std::string> rule_breaks;
    std::vector<std::string> warnings;
};
CharacterisationCheck check_characterisation(const vyri2c::Value& sweep,
                                             const std::vector<vyri2c::RepeatedKey>& repeated,
                                             const CharacterisationSettings& settings);

// The row that ranks first: the highest metric among valid rows, else
// among all rows; nothing without rows.
std::optional<std::size_t> best_row(const std::vector<CombinationRow>& rows, Metric metric);

// The rows' positions ranked best first, valid rows before invalid ones.
std::vector<std::size_t> ranked_rows(const std::vector<CombinationRow>& rows, Metric metric);

}  // namespace vyr_monitoring
