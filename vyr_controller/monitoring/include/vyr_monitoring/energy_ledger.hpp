// The energy ledger of a monitoring run, fed after every interrupt pass by the window or vyrctl.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "vyr_monitoring/run_state.hpp"
#include "vyr_monitoring/run_summary.hpp"
#include "vyri2c/core/clock.hpp"

namespace vyr_monitoring {

// One per run. It follows the run's own sums, so while the scale factors stay and nobody resets
// the energies it shows what the displays show; but it keeps the whole run: an energy reset empties
// the displayed sums, not the ledger, and each pass's energy counts at that pass's scale factor.
class EnergyLedger {
public:
    // The storage element's capacitance when it is known; ValueError unless it is a finite
    // number above 0.
    explicit EnergyLedger(std::optional<double> storage_capacitance_f = std::nullopt);

    // After each interrupt pass: the run's state as the pass left it, the storage voltage it
    // measured and its time, the t_current the pass was given, and whether the chip's monitor
    // flagged the window.
    void add_pass(const RunState& state, double storage_voltage, vyri2c::Nanos t, bool monitor_error);
    // A window that came but whose reply could not be decoded.
    void add_unreadable_window() { ++unreadable_windows_; }

    RunSummary summary() const;

private:
    std::optional<double> capacitance_f_;
    std::int64_t passes_ = 0;
    std::int64_t monitor_error_windows_ = 0;
    std::int64_t unreadable_windows_ = 0;
    vyri2c::Nanos first_{0};
    vyri2c::Nanos last_{0};
    // The state's time base and energy sums at the previous pass.
    std::optional<vyri2c::Nanos> time_base_;
    std::array<double, 4> sums_{};
    std::array<double, 4> energy_j_{};
    double storage_start_v_ = 0;
    double storage_end_v_ = 0;
};

}  // namespace vyr_monitoring
