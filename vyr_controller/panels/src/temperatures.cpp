#include "vyr_panels/temperatures.hpp"

#include <algorithm>
#include <cmath>

#include "vyri2c/chips/vyr072x.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_panels {

namespace {

bool physical(double x) { return std::isfinite(x) && x > 0.0; }

}  // namespace

std::vector<double> temperatures_from_config(double rdiv, double rth0, double beta, double t0) {
    using vyri2c::Value;
    using vyri2c::VYR072x;
    std::vector<double> temperatures;
    if (!physical(rdiv) || !physical(rth0) || !physical(beta) || !physical(t0)) return temperatures;
    // Code 0 has no finite resistance and 256 does not fit the register.
    const vyri2c::Thermistor network{beta, rth0, rdiv, t0};
    for (int code = 1; code <= 255; ++code) {
        try {
            double t = VYR072x::TEMP_to_temperature(code, network).as_float();
            if (!(t >= THRESHOLD_MIN_C && t <= THRESHOLD_MAX_C)) continue;
            if (VYR072x::TEMPxxxxxx_setter_base(t, network) != Value(code)) continue;
            temperatures.push_back(t);
        } catch (const vyri2c::ZeroDivisionError&) {
            // A network whose curve is singular at this code offers nothing there.
        } catch (const vyri2c::AssertionError&) {
            // Nor where the temperature does not encode into a byte.
        }
    }
    std::sort(temperatures.begin(), temperatures.end());
    temperatures.erase(std::unique(temperatures.begin(), temperatures.end()), temperatures.end());
    return temperatures;
}

}  // namespace vyr_panels
