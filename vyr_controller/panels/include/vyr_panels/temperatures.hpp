// The thermistor thresholds that the chip can store for a given thermistor network.
#pragma once

#include <vector>

namespace vyr_panels {

// The range offered for the four temperature thresholds, in degrees Celsius.
inline constexpr double THRESHOLD_MIN_C = -40.0;
inline constexpr double THRESHOLD_MAX_C = 125.0;

// One temperature in degrees Celsius per divider code 1..255 whose temperature lies within the
// offered range and encodes back to that code, in ascending order: the exact values that the
// chip's threshold decoders give, so that a chosen entry encodes to its own code. rdiv and rth0
// in ohms, beta and t0 in kelvin. Parameters that describe no physical network (zero or negative,
// infinite or NaN) give an empty list.
std::vector<double> temperatures_from_config(double rdiv, double rth0, double beta, double t0);

}  // namespace vyr_panels
