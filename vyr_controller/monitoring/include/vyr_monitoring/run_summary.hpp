// What a monitoring run amounted to: its windows, the energy each converter moved, and the
// storage element's balance.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vyr_monitoring {

struct ChannelEnergy {
    double energy_j = 0;
    // The time the energy was integrated over.
    double seconds = 0;

    // Nothing until some time has been integrated.
    std::optional<double> average_w() const;
};

struct RunSummary {
    // The time the received windows cover, from the start of the first one's window to its last
    // pass.
    double duration_s = 0;
    std::int64_t windows_received = 0;
    // Received windows whose measurements the chip's monitor flagged; not known for a data log,
    // which does not record the flags.
    std::optional<std::int64_t> monitor_error_windows;
    // Windows that came but whose reply could not be decoded (a noisy line); not known for a data
    // log either.
    std::optional<std::int64_t> unreadable_windows;
    // By Converter: SRC1, SRC2, LOAD, CHG5V; the charger is absent where it is not known (a data
    // log has no charger columns).
    std::array<std::optional<ChannelEnergy>, 4> channels;
    // The storage voltage at the first and the last pass.
    std::optional<double> storage_start_v;
    std::optional<double> storage_end_v;
    std::optional<double> storage_capacitance_f;

    // The duration in APM windows of 233 ms, to the nearest.
    std::int64_t windows_expected() const;
    // Expected but neither received nor unreadable; 0 when the chip's windows ran a little short and more arrived.
    std::int64_t windows_missed() const;
    // SRC1 + SRC2.
    double harvested_j() const;
    // Into storage: harvested + charger - load.
    double net_j() const;
    // 1/2 C (V^2 - V0^2), given the capacitance and both voltages.
    std::optional<double> storage_energy_j() const;
    // What the storage voltage implies minus the net: losses, leakage, scale factors off.
    std::optional<double> storage_minus_net_j() const;
};

// A storage capacitance as given; ValueError unless it is a finite number of farads above 0.
std::optional<double> checked_capacitance(std::optional<double> farads);

}  // namespace vyr_monitoring
