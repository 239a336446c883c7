// The run's energies gathered pass by pass from the sums the interrupt pass keeps.
#include "vyr_monitoring/energy_ledger.hpp"

namespace vyr_monitoring {

namespace {

constexpr vyri2c::Nanos WINDOW{MONITORING_APM_WINDOW * 1'000'000LL};

double seconds(vyri2c::Nanos d) { return static_cast<double>(d.count()) / 1e9; }

}  // namespace

EnergyLedger::EnergyLedger(std::optional<double> storage_capacitance_f)
    : capacitance_f_(checked_capacitance(storage_capacitance_f)) {}

void EnergyLedger::add_pass(const RunState& state, double storage_voltage, vyri2c::Nanos t, bool monitor_error) {
    if (passes_ == 0) {
        first_ = t;
        storage_start_v_ = storage_voltage;
    }
    ++passes_;
    if (monitor_error) ++monitor_error_windows_;
    last_ = t;
    storage_end_v_ = storage_voltage;
    // An energy reset moves the time base and empties the sums: all they hold now came after it.
    const bool reset = state.t_init != time_base_;
    const auto& alphas = state.alpha_src1_2_load;
    for (Converter x : {SRC1, SRC2, LOAD, CHG5V}) {
        const double added = reset ? state.accumulator_j[x] : state.accumulator_j[x] - sums_[x];
        // The converters' sums are raw value x seconds; the charger's are joules already.
        double scale = 1.0;
        if (x != CHG5V) scale = static_cast<std::size_t>(x) < alphas.size() ? alphas[x] : 0.0;
        energy_j_[x] += added * scale;
    }
    sums_ = state.accumulator_j;
    time_base_ = state.t_init;
}

RunSummary EnergyLedger::summary() const {
    RunSummary summary;
    summary.windows_received = passes_;
    summary.monitor_error_windows = monitor_error_windows_;
    summary.unreadable_windows = unreadable_windows_;
    summary.storage_capacitance_f = capacitance_f_;
    if (passes_ == 0) {
        for (auto& channel : summary.channels) channel = ChannelEnergy{};
        return summary;
    }
    summary.duration_s = seconds(last_ - first_ + WINDOW);
    // The sources and the load integrate the time between passes, from the second pass on; the
    // charger adds one window of its power at every pass, the first included, so the net holds
    // one window of charging more than of harvesting.
    for (Converter x : {SRC1, SRC2, LOAD}) summary.channels[x] = ChannelEnergy{energy_j_[x], seconds(last_ - first_)};
    summary.channels[CHG5V] = ChannelEnergy{energy_j_[CHG5V], seconds(WINDOW * passes_)};
    summary.storage_start_v = storage_start_v_;
    summary.storage_end_v = storage_end_v_;
    return summary;
}

}  // namespace vyr_monitoring
