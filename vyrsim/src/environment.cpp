/*
 * Gives the light, the source voltages, the temperature and the charger's presence at a moment in
 * time. Each is worked out from the time, the seed and the parameters, with no state carried
 * along, so times can be asked for in any order or skipped. The steady setting freezes the light,
 * the thermoelectric voltage and the temperature, but not the charger.
 */
#include "vyrsim/environment.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vyrsim/random.hpp"

namespace vyrsim {

namespace {
// Separate streams keep the draws independent of each other. Changing a number here changes what
// an existing seed produces.
enum Stream : std::uint64_t { PHASES = 1, LIGHT_NOISE, TEG_NOISE };
constexpr double TWO_PI = 2.0 * std::numbers::pi;

double wave(double t_s, double period_s, double phase) {
    return std::sin(TWO_PI * t_s / period_s + phase);
}
}  // namespace

Environment::Environment(std::uint64_t seed, const ModelParams& params)
    : seed_(seed),
      p_(params),
      light_phase_(TWO_PI * uniform(seed, PHASES, 0)),
      teg_phase_(TWO_PI * uniform(seed, PHASES, 1)),
      temperature_phase_(TWO_PI * uniform(seed, PHASES, 2)),
      charger_offset_s_(params.charger_period_s * uniform(seed, PHASES, 3)) {}

double Environment::light(double t_s) const {
    if (p_.steady) return std::clamp(p_.light_mean, 0.02, 1.0);
    const double level = p_.light_mean + p_.light_swing * wave(t_s, p_.light_period_s, light_phase_) +
                         p_.light_noise * smooth_noise(seed_, LIGHT_NOISE, t_s / 7.0);
    // The lower limit keeps a little light, and so a little current, even when swing and noise
    // would take the level below zero.
    return std::clamp(level, 0.02, 1.0);
}

// A cell's open-circuit voltage barely depends on light; its current is proportional to it.
double Environment::pv_open_circuit_v(double t_s) const {
    return p_.pv_voc_max_v * (0.8 + 0.2 * light(t_s));
}

double Environment::pv_short_circuit_a(double t_s) const { return p_.pv_isc_max_a * light(t_s); }

double Environment::teg_open_circuit_v(double t_s) const {
    if (p_.steady) return std::max(p_.teg_voc_mean_v, 0.0);
    const double v = p_.teg_voc_mean_v + p_.teg_voc_swing_v * wave(t_s, p_.teg_period_s, teg_phase_) +
                     0.05 * smooth_noise(seed_, TEG_NOISE, t_s / 11.0);
    return std::max(v, 0.0);
}

double Environment::temperature_c(double t_s) const {
    if (p_.steady) return p_.temperature_mean_c;
    return p_.temperature_mean_c +
           p_.temperature_swing_c * wave(t_s, p_.temperature_period_s, temperature_phase_);
}

bool Environment::charger_connected(double t_s) const {
    // The offset shifts the start of the cycle. With a period of 600 s, 60 s on and an offset of
    // 100 s, the charger is connected from 500 s to 560 s.
    return std::fmod(t_s + charger_offset_s_, p_.charger_period_s) < p_.charger_on_s;
}

}  // namespace vyrsim
