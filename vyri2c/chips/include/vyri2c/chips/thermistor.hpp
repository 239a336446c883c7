// The thermistor divider model of the temperature thresholds, with the kit's network as default.
#pragma once

#include "vyri2c/core/value.hpp"

namespace vyri2c {

// Values as the callers give them: the operations check that each is a number and keep integers
// exact in the divider arithmetic.
struct Thermistor {
    static constexpr int DEFAULT_BETA = 3380;      // B constant, kelvin
    static constexpr int DEFAULT_RTH0 = 10000;     // resistance at t0, ohm
    static constexpr int DEFAULT_RDIV = 22000;     // fixed divider resistance, ohm
    static constexpr double DEFAULT_T0 = 298.15;   // reference temperature of rth0, kelvin

    Value beta = DEFAULT_BETA;
    Value rth0 = DEFAULT_RTH0;
    Value rdiv = DEFAULT_RDIV;
    Value t0 = DEFAULT_T0;
};

}  // namespace vyri2c
