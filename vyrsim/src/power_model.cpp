/*
 * Advances a storage capacitor through time in 1 ms ticks, fed by two harvesting sources and a
 * charger and drained by a buck load. configure fixes the thresholds and regulation targets and
 * restarts the MPPT timing; step then works out the powers of one tick, turns their balance into a
 * new storage voltage and returns the flows. The overcharge and load switches persist from tick to
 * tick, because both have hysteresis. Ticks must be passed to step one after another, since MPPT
 * events fire on exact tick matches.
 */
#include "vyrsim/power_model.hpp"

#include <algorithm>
#include <cmath>

namespace vyrsim {

namespace {
constexpr double TICK_S = 1e-3;
constexpr std::uint8_t MPPT_START_FLAG[2] = {0x01, 0x04};
constexpr std::uint8_t MPPT_DONE_FLAG[2] = {0x02, 0x08};

double seconds(std::int64_t tick) { return static_cast<double>(tick) * TICK_S; }
}  // namespace

// The thermistor is one leg of a divider read on a 256-step scale: a resistance equal to the
// divider resistor gives code 128. With a positive beta, hotter means less resistance and so a
// lower code. The clamp is needed because a very large resistance rounds to 256, which does not
// fit eight bits.
int thermistor_code(double temperature_c, const ModelParams& p) {
    const double t_k = temperature_c + 273.15;
    const double rth =
        p.thermistor_rth0_ohm * std::exp(p.thermistor_beta * (1.0 / t_k - 1.0 / p.thermistor_t0_k));
    const double code = 256.0 * rth / (rth + p.thermistor_rdiv_ohm);
    return static_cast<int>(std::clamp(std::lround(code), 0L, 255L));
}

PowerModel::PowerModel(const ModelParams& params, std::uint64_t seed)
    : p_(params), env_(seed, params), storage_v_(params.storage_initial_v) {}

// The load switch is not restored here; configure derives it from the storage voltage, so a
// restore has to come first to count there.
void PowerModel::restore_storage(double storage_v, bool overcharged) {
    storage_v_ = storage_v;
    overcharged_ = overcharged;
}

void PowerModel::configure(const ChipConfig& config, std::int64_t tick) {
    config_ = config;
    configured_at_ = tick;
    for (int s = 0; s < 2; ++s) {
        const auto& sc = config_.sources[s];
        targets_[s] = sc.mppt ? sc.ratio * open_circuit_v(s, seconds(tick)) : sc.level_v;
    }
    // Between the overdischarge and charge-ready levels the load starts out connected; the
    // hysteresis in step applies from then on.
    load_connected_ = storage_v_ >= config_.vovdis_v;
}

double PowerModel::open_circuit_v(int source, double t_s) const {
    return source == 0 ? env_.pv_open_circuit_v(t_s) : env_.teg_open_circuit_v(t_s);
}

double PowerModel::source_current_a(int source, double v, double t_s) const {
    const double voc = open_circuit_v(source, t_s);
    // Besides blocking reverse current, this keeps a dark panel with zero open-circuit voltage
    // from reaching the division below.
    if (v >= voc) return 0.0;
    if (source == 1) return (voc - v) / p_.teg_resistance_ohm;
    // Full short-circuit current at 0 V, falling to nothing at open circuit. With an exponent of
    // 8, half the open-circuit voltage still gives 1 - 1/256 of it.
    return env_.pv_short_circuit_a(t_s) * (1.0 - std::pow(v / voc, p_.pv_knee_exponent));
}

bool PowerModel::source_low(int source, std::int64_t tick) const {
    return open_circuit_v(source, seconds(tick)) < config_.sources[source].low_threshold_v;
}

int PowerModel::temperature_code(std::int64_t tick) const {
    return thermistor_code(env_.temperature_c(seconds(tick)), p_);
}

bool PowerModel::charger_connected(std::int64_t tick) const {
    return env_.charger_connected(seconds(tick));
}

// MPPT: the source is left open for the wait time at the start of every period, and its
// regulation target is then taken as ratio x the open-circuit voltage.
bool PowerModel::sampling(int source, std::int64_t tick, std::uint8_t& flags) {
    const auto& sc = config_.sources[source];
    // Configured at tick 500 with a period of 1000 and a wait of 10, the source is open for ticks
    // 500 to 509, is sampled at 510 and opens again at 1500. The period must not be zero, and the
    // wait must be shorter than it or the sample is never taken.
    const std::int64_t phase = (tick - configured_at_) % sc.period_ms;
    if (phase == 0) flags |= MPPT_START_FLAG[source];
    if (phase == sc.wait_ms) {
        flags |= MPPT_DONE_FLAG[source];
        targets_[source] = sc.ratio * open_circuit_v(source, seconds(tick));
    }
    return phase < sc.wait_ms;
}

TickFlows PowerModel::step(std::int64_t tick) {
    const double t = seconds(tick);
    const double v = storage_v_;
    TickFlows flows;

    const int code = temperature_code(tick);
    const bool protect = config_.temp_protect;
    // Codes fall as temperature rises, so the cold limit is the upper bound and the hot limit the
    // lower one.
    const bool charge_temp_ok = !protect || (code <= config_.temp_cold_ch && code >= config_.temp_hot_ch);
    const bool discharge_temp_ok =
        !protect || (code <= config_.temp_cold_dis && code >= config_.temp_hot_dis);

    // With a 4.0 V limit and 0.1 V hysteresis, charging stops at 4.0 V and resumes below 3.9 V; in
    // between the last state holds.
    if (v >= config_.vovch_v) overcharged_ = true;
    if (v < config_.vovch_v - p_.overcharge_hysteresis_v) overcharged_ = false;
    const bool may_charge = !overcharged_ && charge_temp_ok;

    double in_w = 0.0;
    for (int s = 0; s < 2; ++s) {
        const auto& sc = config_.sources[s];
        // Runs even when the boost is disabled, so the MPPT flags and target keep their rhythm.
        const bool open = sc.mppt && sampling(s, tick, flows.mppt_flags);
        if (sc.boost_enabled && !open && may_charge && !source_low(s, tick)) {
            // The reported power is what the source delivers; conversion loss is applied only to
            // what reaches the storage.
            flows.source_w[s] = targets_[s] * source_current_a(s, targets_[s], t);
            in_w += p_.boost_efficiency * flows.source_w[s];
        }
    }

    if (config_.charger_enabled && may_charge && v < config_.charger_threshold_v &&
        env_.charger_connected(t)) {
        flows.charger_charging = true;
        flows.charger_current_limited = v < config_.vovdis_v;
        in_w += v * (flows.charger_current_limited ? p_.charger_limited_current_a : p_.charger_current_a);
    }

    // The load is cut below overdischarge and comes back once the buck's charge-ready level is met.
    if (v < config_.vovdis_v) load_connected_ = false;
    if (v >= config_.vchrdybuck_v) load_connected_ = true;
    double out_w = 0.0;
    if (config_.buck_v && load_connected_ && discharge_temp_ok) {
        // A buck cannot step up, so its output follows the storage once that drops below the set
        // voltage.
        const double vout = std::min(*config_.buck_v, v);
        flows.load_w = vout * vout / p_.load_resistance_ohm;
        out_w = flows.load_w / p_.buck_efficiency;
    }

    const double c = p_.storage_capacitance_f;
    // Working in energy keeps the balance exact: 1 F at 2 V holds 2 J, and a net 1 W adds 1 mJ,
    // giving sqrt(4.002) V. The floor at zero below covers a load that asks for more than is left.
    const double energy = 0.5 * c * v * v + (in_w - out_w) * TICK_S;
    storage_v_ = std::sqrt(std::max(0.0, 2.0 * energy / c));
    return flows;
}

}  // namespace vyrsim
