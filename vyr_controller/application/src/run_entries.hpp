// The monitoring tab's entries that a run (monitoring or characterisation) reads when it starts.
#pragma once

#include <array>
#include <string>

#include "vyr_monitoring/run_state.hpp"

namespace vyr_application {

// Locked while a run lasts.
inline constexpr std::array<const char*, 8> RUN_ENTRIES = {"RTH0_MEAS", "RDIV_MEAS", "T0_MEAS", "BETA_MEAS",
                                                           "ALPHA_SRC1", "ALPHA_SRC2", "ALPHA_LOAD", "I5V_CC"};

struct RunEntries {
    // ALPHA_SRC1, ALPHA_SRC2, ALPHA_LOAD as typed: the interrupt pass counts one that is no number 0.
    std::array<std::string, 3> alpha_texts;
    vyr_monitoring::Thermistor thermistor;
    double i5v_cc_mA = 0;
};

}  // namespace vyr_application
