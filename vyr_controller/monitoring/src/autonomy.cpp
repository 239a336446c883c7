/*
 * Works out from a power balance how long a storage element takes to fill or to reach its load
 * cut-off, and words the answer. span_net_power chooses which net power to believe, and
 * estimate_autonomy turns that power and the present voltage into a kind of outcome, with seconds
 * where a time applies. run_autonomy chains the two for a run summary, and the text functions only
 * format what these return. No state is kept between calls.
 */
#include "vyr_monitoring/autonomy.hpp"

#include <cmath>

#include <fmt/format.h>

#include "vyri2c/core/si_format.hpp"

namespace vyr_monitoring {

NetPower span_net_power(std::optional<double> capacitance_f, std::optional<double> storage_a_v,
                        std::optional<double> storage_b_v, double duration_s, double measured_net_w) {
    if (capacitance_f && storage_a_v && storage_b_v && duration_s > 0) {
        // The 1e-9 V of slack below lets a change of exactly the required number of steps count,
        // although the subtraction may round to just under it.
        const double change = *storage_b_v - *storage_a_v;
        // The voltage is read in whole STO steps: a few of them say nothing of the energy.
        if (std::abs(change) >= STORAGE_STEPS_FOR_ENERGY * STORAGE_STEP_V - 1e-9) {
            // Negative when the voltage fell. With 0.1 F going from 4.0 V to 4.1 V, 0.05 * (16.81
            // - 16) = 0.0405 J, which over 100 s is 0.405 mW.
            const double joules = 0.5 * *capacitance_f * (*storage_b_v * *storage_b_v - *storage_a_v * *storage_a_v);
            return {joules / duration_s, true};
        }
    }
    return {measured_net_w, false};
}

AutonomyEstimate estimate_autonomy(const AutonomyInputs& in) {
    using Kind = AutonomyEstimate::Kind;
    // Tested first, so a balanced run needs no capacitance. With a tolerance of 0 or more, a net
    // power of 0 ends here and never becomes a divisor below.
    if (std::abs(in.net.watts) <= in.neutral_tolerance * std::abs(in.harvested_w)) return {Kind::NEUTRAL, {}};
    if (!in.capacitance_f) return {Kind::NO_CAPACITANCE, {}};
    const double c = *in.capacitance_f;
    const double v = in.storage_v;
    // The voltage is read in whole STO steps: within one of a threshold, the storage is there.
    if (in.net.watts > 0) {
        if (v > in.vovch_v - STORAGE_STEP_V) return {Kind::FULL, {}};
        // With 0.1 F at 4.0 V, a 4.12 V threshold and 1 mW net, 0.05 * (16.9744 - 16) = 0.0487 J
        // takes about 49 s.
        return {Kind::FULL_IN, 0.5 * c * (in.vovch_v * in.vovch_v - v * v) / in.net.watts};
    }
    if (v < in.vovdis_v + STORAGE_STEP_V) return {Kind::DISCONNECTED, {}};
    // The net power is negative here, so its sign is turned to give positive seconds.
    return {Kind::DISCONNECTS_IN, 0.5 * c * (v * v - in.vovdis_v * in.vovdis_v) / -in.net.watts};
}

// Each unit is rounded before the next is chosen: 89 s stays "89 s", 90 s becomes "2 min", and
// 3570 s rounds to 60 minutes and so reads "1 h". From 48 hours on the minutes are dropped.
std::string autonomy_duration_text(double seconds) {
    const auto s = static_cast<long long>(std::llround(seconds));
    if (s < 90) return fmt::format("{} s", s);
    const long long minutes = (s + 30) / 60;
    if (minutes < 60) return fmt::format("{} min", minutes);
    const long long hours = minutes / 60;
    if (hours < 48) return minutes % 60 ? fmt::format("{} h {} min", hours, minutes % 60) : fmt::format("{} h", hours);
    const long long days = hours / 24;
    return hours % 24 ? fmt::format("{} d {} h", days, hours % 24) : fmt::format("{} d", days);
}

std::string autonomy_text(const AutonomyEstimate& estimate) {
    using Kind = AutonomyEstimate::Kind;
    switch (estimate.kind) {
        case Kind::NEUTRAL: return "energy-neutral";
        // Only this kind and DISCONNECTS_IN carry seconds, so only they may dereference them.
        case Kind::FULL_IN: return "full in " + autonomy_duration_text(*estimate.seconds);
        case Kind::DISCONNECTS_IN: return "load disconnects in " + autonomy_duration_text(*estimate.seconds);
        case Kind::FULL: return "full: the storage is at its overcharge threshold";
        case Kind::DISCONNECTED: return "load disconnected: the storage is at its overdischarge threshold";
        case Kind::NO_CAPACITANCE: return "enter the storage capacitance to estimate it";
    }
    return {};
}

std::string net_power_text(const NetPower& net) {
    const std::string sign = net.watts > 0 ? "+" : "";
    return fmt::format("net {}{} {}", sign, vyri2c::si_format(net.watts, "W"),
                       net.from_storage_voltage ? "from the storage voltage" : "before converter losses");
}

std::optional<RunAutonomy> run_autonomy(const RunSummary& summary, const StorageThresholds& thresholds) {
    // The duration is a divisor below, and the estimate starts from the last storage voltage, so
    // neither can be done without.
    if (summary.duration_s <= 0 || !summary.storage_end_v) return std::nullopt;
    const double seconds = summary.duration_s;
    const NetPower net = span_net_power(summary.storage_capacitance_f, summary.storage_start_v, summary.storage_end_v,
                                        seconds, summary.net_j() / seconds);
    AutonomyInputs in;
    in.capacitance_f = summary.storage_capacitance_f;
    in.storage_v = *summary.storage_end_v;
    in.net = net;
    in.harvested_w = summary.harvested_j() / seconds;
    in.vovch_v = thresholds.vovch;
    in.vovdis_v = thresholds.vovdis;
    return RunAutonomy{net, estimate_autonomy(in)};
}

std::string run_autonomy_text(const RunAutonomy& autonomy) {
    return net_power_text(autonomy.net) + ": " + autonomy_text(autonomy.estimate);
}

}  // namespace vyr_monitoring
