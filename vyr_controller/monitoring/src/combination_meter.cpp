/*
 * Reduces the measured windows of one combination to a single row of power, energy, voltage and
 * error figures. start() sets the time origin and has to come before the first add(), since each
 * add() charges its power to the time passed since the previous call. The row held inside is a
 * running state whose average is still a sum; row() finishes a copy of it. averaged_rows() then
 * folds finished rows of repeated measurements together.
 */
#include "combination_meter.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "vyr_panels/nb_format.hpp"

namespace vyr_monitoring {

namespace {

// The window length is in milliseconds, and the factor makes it nanoseconds: 233 ms becomes
// 233,000,000 ns.
constexpr vyri2c::Nanos WINDOW{MONITORING_APM_WINDOW * 1'000'000LL};

double seconds(vyri2c::Nanos d) { return static_cast<double>(d.count()) / 1e9; }

bool flag_on(const std::vector<ChipFlag>& flags, std::string_view id) {
    return std::any_of(flags.begin(), flags.end(), [id](const ChipFlag& f) { return f.id == id && f.on; });
}

// A matching field whose text is not a number is passed over, so the caller gets nullopt and keeps
// its earlier figure.
std::optional<double> shown_number(const PassOutput& pass, std::string_view id) {
    for (const auto& [field, text] : pass.displays)
        if (field == id)
            if (const auto number = vyr_panels::number_from_text(text)) return number->as_number();
    return std::nullopt;
}

// A missing or non-boolean setting counts as not harvesting.
bool boost_enabled(const vyri2c::Value& config, int source) {
    const vyri2c::Value* v = config.find("BOOST" + std::to_string(source) + "_ENABLE");
    return v && v->is_bool() && v->as_bool();
}

// Weighted by counts: 2 W over three and 6 W over one give (2*3 + 6*1) / 4 = 3 W. The counts must
// not add up to zero.
double mean(double a, int na, double b, int nb) { return (a * na + b * nb) / (na + nb); }

}  // namespace

CombinationMeter::CombinationMeter(std::uint64_t step, vyri2c::List swept, const vyri2c::Value& config,
                                   double settle_s)
    : harvesting_{boost_enabled(config, 1), boost_enabled(config, 2)} {
    row_.step = step;
    row_.swept = std::move(swept);
    row_.settle_s = settle_s;
}

void CombinationMeter::start(vyri2c::Nanos t) { started_ = previous_ = t; }

void CombinationMeter::add(const PassOutput& pass, vyri2c::Nanos t) {
    // Taken before windows_received is incremented below; the first window sets both extremes, so
    // no initial value of the row is mistaken for a measurement.
    const bool first = row_.windows_received == 0;
    // The real interval, not the nominal window: after a missed window, 2 W over 0.466 s adds
    // 0.932 J, so the gap is charged at the power of the window that follows it.
    const double dt = seconds(t - previous_);
    previous_ = t;
    for (std::size_t x = 0; x < row_.channels.size(); ++x) {
        auto& channel = row_.channels[x];
        const double w = pass.power_w[x];
        channel.energy_j += w * dt;
        // A sum until row() divides it by the windows received.
        channel.average_w += w;
        channel.min_w = first ? w : std::min(channel.min_w, w);
        channel.max_w = first ? w : std::max(channel.max_w, w);
    }
    if (first) row_.storage_start_v = pass.storage_v;
    row_.storage_end_v = pass.storage_v;
    if (const auto v = shown_number(pass, "SRC1_MEAS")) row_.src1_target_v = v;
    if (const auto v = shown_number(pass, "SRC2_MEAS")) row_.src2_target_v = v;
    if (const auto c = shown_number(pass, "TEMP_MEAS")) row_.temperature_c = c;
    ++row_.windows_received;
    if (pass.status.monitor_error()) ++row_.monitor_error_windows;
    if (flag_on(pass.status.status, "OVERCHARGE")) ++row_.overcharge_windows;
    // One count per window even when both sources are low; a source whose boost is off is ignored.
    if ((harvesting_[0] && flag_on(pass.status.status, "SRC1_LOW")) ||
        (harvesting_[1] && flag_on(pass.status.status, "SRC2_LOW")))
        ++row_.source_low_windows;
}

// Works on a copy, so it can be called between windows without disturbing the sums.
CombinationRow CombinationMeter::row() const {
    CombinationRow row = row_;
    if (row.windows_received > 0)
        for (auto& channel : row.channels) channel.average_w /= static_cast<double>(row.windows_received);
    // With 233 ms windows, 2.33 s between start() and the last add() makes 10 expected; if 8
    // arrived, 2 were missed.
    row.windows_expected = std::llround(seconds(previous_ - started_) / seconds(WINDOW));
    // Rounding can put the expected count below the received one, which must not show as a
    // negative loss.
    row.windows_missed = std::max<std::int64_t>(0, row.windows_expected - row.windows_received);
    return row;
}

// n is the number of measurements already in so_far and must be at least 1, as its extremes are
// kept whatever the weight. With n = 2, 3 W and a new 6 W give 4 W. The step, swept values,
// settling time and starting storage voltage stay those of so_far, while the last voltage and any
// targets and temperature present come from next.
CombinationRow averaged_rows(const CombinationRow& so_far, int n, const CombinationRow& next) {
    CombinationRow row = so_far;
    for (std::size_t x = 0; x < row.channels.size(); ++x) {
        auto& c = row.channels[x];
        const auto& d = next.channels[x];
        c.average_w = mean(c.average_w, n, d.average_w, 1);
        c.energy_j = mean(c.energy_j, n, d.energy_j, 1);
        c.min_w = std::min(c.min_w, d.min_w);
        c.max_w = std::max(c.max_w, d.max_w);
    }
    row.storage_end_v = next.storage_end_v;
    if (next.src1_target_v) row.src1_target_v = next.src1_target_v;
    if (next.src2_target_v) row.src2_target_v = next.src2_target_v;
    if (next.temperature_c) row.temperature_c = next.temperature_c;
    row.windows_received += next.windows_received;
    row.windows_expected += next.windows_expected;
    row.windows_missed += next.windows_missed;
    row.monitor_error_windows += next.monitor_error_windows;
    row.overcharge_windows += next.overcharge_windows;
    row.source_low_windows += next.source_low_windows;
    return row;
}

}  // namespace vyr_monitoring
