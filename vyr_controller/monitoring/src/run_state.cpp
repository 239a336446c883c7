// The two resets a run takes between passes.
#include "vyr_monitoring/run_state.hpp"

namespace vyr_monitoring {

void RunState::reset_power_average() {
    n = 0;
    accumulator_w.fill(0.0);
}

void RunState::reset_energy_accumulator(vyri2c::Nanos now) {
    t_init = now;
    accumulator_j.fill(0.0);
}

}  // namespace vyr_monitoring
