// The figures a run summary derives from what a ledger gathered.
#include "vyr_monitoring/run_summary.hpp"

#include <cmath>

#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_monitoring {

namespace {

// A channel without figures counts as 0 J, so the sums below stay plain numbers even when a
// converter is not known.
double energy_of(const RunSummary& summary, Converter x) {
    const auto& channel = summary.channels[x];
    return channel ? channel->energy_j : 0.0;
}

}  // namespace

std::optional<double> ChannelEnergy::average_w() const {
    // Written as a negation so that a NaN duration gives no average either, as zero does.
    if (!(seconds > 0)) return std::nullopt;
    return energy_j / seconds;
}

// The window length is in milliseconds, hence the factor 1000; rounding to the nearest keeps a
// slightly short or long run from shifting the count.
std::int64_t RunSummary::windows_expected() const {
    return std::llround(duration_s * 1000 / MONITORING_APM_WINDOW);
}

std::int64_t RunSummary::windows_missed() const {
    const std::int64_t missed = windows_expected() - windows_received - unreadable_windows.value_or(0);
    // More windows than expected can arrive: 101 received of 100 expected gives -1, reported as 0.
    return missed > 0 ? missed : 0;
}

double RunSummary::harvested_j() const { return energy_of(*this, SRC1) + energy_of(*this, SRC2); }

double RunSummary::net_j() const { return harvested_j() + energy_of(*this, CHG5V) - energy_of(*this, LOAD); }

std::optional<double> RunSummary::storage_energy_j() const {
    if (!storage_capacitance_f || !storage_start_v || !storage_end_v) return std::nullopt;
    // Half C times the difference of the squares: 2 F going from 3 V to 4 V gives 7 J, and a
    // falling voltage gives a negative energy.
    return 0.5 * *storage_capacitance_f * (*storage_end_v * *storage_end_v - *storage_start_v * *storage_start_v);
}

std::optional<double> RunSummary::storage_minus_net_j() const {
    const auto storage = storage_energy_j();
    if (!storage) return std::nullopt;
    return *storage - net_j();
}

std::optional<double> checked_capacitance(std::optional<double> farads) {
    // No capacitance passes through as none; NaN, infinities, zero and negative values throw.
    if (farads && !(std::isfinite(*farads) && *farads > 0))
        throw vyri2c::ValueError("the storage capacitance must be a number of farads above 0");
    return farads;
}

}  // namespace vyr_monitoring
