/*
 * Integrates the power flows of successive ticks into energy windows and, once the configured
 * number of windows has closed, packs the totals into the register bytes of one result. add drives
 * it all: it accumulates, closes a window through end_window, builds the result and restarts the
 * measurement. It expects one call per tick, in order, beginning at the tick given to configure.
 */
#include "vyrsim/power_monitor.hpp"

#include <algorithm>
#include <cmath>

#include "vyrsim/apm_format.hpp"

namespace vyrsim {

namespace {
constexpr double TICK_S = 1e-3;
// The charger counter of a window spent charging throughout.
constexpr double CHARGER_FULL_COUNT = 127.0;
constexpr std::int64_t CHARGER_COUNT_MAX = 0xFFFF;
constexpr std::uint8_t OVERFLOW_BIT[3] = {0x01, 0x04, 0x10};
constexpr std::uint8_t CURRENT_LIMITED_BIT = 0x40;
}  // namespace

void PowerMonitor::configure(const ChipConfig& config, std::int64_t tick) {
    config_ = config;
    started_at_ = tick;
    window_energy_j_ = {};
    charging_ticks_ = 0;
    windows_ = 0;
    power_sum_ = count_sum_ = power_w_ = {};
    charger_count_ = 0;
    current_limited_ = false;
}

std::optional<ApmResult> PowerMonitor::add(const TickFlows& flows, std::int64_t tick) {
    if (!config_.apm_running()) return std::nullopt;
    const std::array<double, 3> powers{flows.source_w[0], flows.source_w[1], flows.load_w};
    for (int ch = 0; ch < 3; ++ch) window_energy_j_[ch] += powers[ch] * TICK_S;
    charging_ticks_ += flows.charger_charging ? 1 : 0;
    current_limited_ = current_limited_ || flows.charger_current_limited;

    // The current tick is already counted, hence the + 1: started at 0 with a 128 ms window, tick
    // 127 closes it.
    if ((tick + 1 - started_at_) % config_.apm_window_ms != 0) return std::nullopt;
    end_window();
    if (windows_ < config_.apm_count) return std::nullopt;
    // Taken before configure clears the sums; the next measurement begins at the following tick.
    ApmResult r = result();
    configure(config_, tick + 1);
    return r;
}

void PowerMonitor::end_window() {
    const double window_s = config_.apm_window_ms * TICK_S;
    for (int ch = 0; ch < 3; ++ch) {
        const double mean_w = window_energy_j_[ch] / window_s;
        // Window means are added up, not averaged: two windows at 1 mW report 2 mW.
        power_w_[ch] += mean_w;
        power_sum_[ch] += mean_w / p_.power_unit_w[ch];
        count_sum_[ch] += window_energy_j_[ch] / p_.counter_unit_j[ch];
    }
    // Charging for 64 of 128 ticks gives 63.5, rounded to 64.
    charger_count_ += std::lround(CHARGER_FULL_COUNT * charging_ticks_ / config_.apm_window_ms);
    window_energy_j_ = {};
    charging_ticks_ = 0;
    ++windows_;
}

ApmResult PowerMonitor::result() const {
    ApmResult r;
    std::uint8_t errors = 0;
    for (int ch = 0; ch < 3; ++ch) {
        if (!config_.apm_enabled[ch]) continue;
        const ApmWord word = config_.apm_power_mode ? encode_power(power_sum_[ch])
                                                    : encode_counter(count_sum_[ch]);
        // Least significant byte first, three bytes per channel, so the channels fill bytes 0 to
        // 8.
        for (int b = 0; b < 3; ++b)
            r.bytes[3 * ch + b] = static_cast<std::uint8_t>(word.bits >> (8 * b));
        if (word.overflow) errors |= OVERFLOW_BIT[ch];
        r.power_w[ch] = power_w_[ch];
    }
    if (config_.apm_enabled[APM_CHG5V]) {
        // Held at 65535 so that two bytes can carry it; 517 windows of full charging would reach
        // 65659.
        const auto count = std::min(charger_count_, CHARGER_COUNT_MAX);
        r.bytes[9] = static_cast<std::uint8_t>(count & 0xFF);
        r.bytes[10] = static_cast<std::uint8_t>(count >> 8);
        if (current_limited_) errors |= CURRENT_LIMITED_BIT;
    }
    r.bytes[11] = errors;
    return r;
}

}  // namespace vyrsim
