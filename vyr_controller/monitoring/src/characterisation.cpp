// Checking and planning a characterisation, and ranking what it measured.
#include "vyr_monitoring/characterisation.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_monitoring {

namespace {

// Settings the monitoring set-up writes over during every dwell: sweeping them would measure
// nothing of theirs. The thermistor network only encodes the temperature limits.
constexpr std::array<const char*, 16> SET_UP_KEYS = {
    "APM_SRC1_ENABLE", "APM_SRC2_ENABLE", "APM_LOAD_ENABLE",  "APM_CHG5VEN",      "APM_MODE",
    "APM_WINDOW",      "APMACC_COUNT",    "TEMP_ENABLE",      "TEMP_COLD_CHARGE", "TEMP_HOT_CHARGE",
    "TEMP_COLD_DISCHARGE", "TEMP_HOT_DISCHARGE", "RTH0",     "BETA",             "RDIV",
    "T0"};

// Compared with both the configured period and the swept values; a source set to this period is
// planned and reported as running at MONITORING_APM_WINDOW instead.
constexpr int FAST_MPPT_PERIOD_MS = 116;

// A missing key or a value that is not a boolean counts as false.
bool is_true(const vyri2c::Value* v) { return v && v->is_bool() && v->as_bool(); }

// The MPPT period a source runs at during the run, in ms; nothing when it does not harvest by MPPT.
std::optional<double> mppt_period_ms(const vyri2c::Value& config, int source) {
    const std::string n = std::to_string(source);
    if (!is_true(config.find("BOOST" + n + "_ENABLE"))) return std::nullopt;
    const vyri2c::Value* mode = config.find("SRC" + n + "_MODE");
    // Only an explicit "Constant Voltage" rules MPPT out; a source without a mode setting goes on
    // to the period check.
    if (mode && mode->is_text() && mode->as_text() == "Constant Voltage") return std::nullopt;
    const vyri2c::Value* period = config.find("SRC" + n + "_MPPT_PERIOD");
    if (!period || !period->is_number()) return std::nullopt;
    const double ms = period->as_number();
    return ms == FAST_MPPT_PERIOD_MS ? MONITORING_APM_WINDOW : ms;
}

std::vector<std::string> fast_mppt_notes(const vyri2c::Value& sweep) {
    std::vector<std::string> notes;
    for (const char* key : {"SRC1_MPPT_PERIOD", "SRC2_MPPT_PERIOD"}) {
        const vyri2c::Value* period = sweep.find(key);
        if (!period) continue;
        // A single value is treated as a list of one, so a fixed period gets the same note as a
        // swept one.
        const vyri2c::List values = period->is_list() ? period->as_list() : vyri2c::List{*period};
        if (std::any_of(values.begin(), values.end(),
                        [](const vyri2c::Value& v) { return v.is_number() && v.as_number() == FAST_MPPT_PERIOD_MS; }))
            notes.push_back(fmt::format("{} {} ms runs as {} ms: the power monitor's window would end early",
                                        key, FAST_MPPT_PERIOD_MS, MONITORING_APM_WINDOW));
    }
    return notes;
}

// Only a list is refused. A single value for one of these keys passes, since it does not vary
// between combinations.
std::optional<std::string> swept_set_up_key(const vyri2c::Value& sweep) {
    for (const char* key : SET_UP_KEYS) {
        const vyri2c::Value* v = sweep.find(key);
        if (v && v->is_list())
            return fmt::format("{} cannot be swept in a characterisation: the monitoring set-up overrides it "
                               "during every measurement. Give it one value.",
                               key);
    }
    return std::nullopt;
}

std::optional<std::string> settings_refusal(const CharacterisationSettings& s) {
    if (s.windows < 1) return fmt::format("windows: {} is not accepted; choose 1 or more", s.windows);
    if (s.repeat < 1) return fmt::format("repeat: {} is not accepted; choose 1 or more", s.repeat);
    // An absent settle time is accepted, and CharacterisationPlan::settle_s then derives one per
    // step. The isfinite test keeps out NaN and infinity, which could not serve as a waiting time.
    if (s.settle_s && !(std::isfinite(*s.settle_s) && *s.settle_s >= 0))
        return fmt::format("settle: {} is not accepted; choose 0 or more seconds", *s.settle_s);
    return std::nullopt;
}

}  // namespace

std::optional<Metric> metric_named(std::string_view name) {
    // The position in METRIC_NAMES is cast straight to the enumerator and metric_name does the
    // reverse, so the names must stay in the order of Metric. An unknown name gives nothing.
    for (std::size_t i = 0; i < METRIC_NAMES.size(); ++i)
        if (name == METRIC_NAMES[i]) return static_cast<Metric>(i);
    return std::nullopt;
}

const char* metric_name(Metric metric) { return METRIC_NAMES[static_cast<std::size_t>(metric)]; }

double CombinationRow::metric(Metric metric) const {
    const auto w = [this](Converter x) { return channels[x].average_w; };
    switch (metric) {
        case Metric::SRC1: return w(SRC1);
        case Metric::SRC2: return w(SRC2);
        case Metric::HARVESTED: return w(SRC1) + w(SRC2);
        case Metric::LOAD: return w(LOAD);
        // The charger counts as energy coming in and the load as energy going out: 3 mW + 1 mW + 0
        // - 1.5 mW gives 2.5 mW.
        case Metric::NET: return w(SRC1) + w(SRC2) + w(CHG5V) - w(LOAD);
    }
    return 0;
}

double CharacterisationPlan::settle_s(std::uint64_t step) const {
    // A settle time given by the user applies to every step, even below MIN_SETTLE_S.
    if (settings.settle_s) return *settings.settle_s;
    const vyri2c::Value config = steps.configuration(step);
    double slowest_ms = 0;
    for (int source : {1, 2})
        if (const auto ms = mppt_period_ms(config, source)) slowest_ms = std::max(slowest_ms, *ms);
    // Waits two periods of the slowest harvesting source, and at least MIN_SETTLE_S. A slowest
    // period of 4000 ms asks for 8 s; with no source on MPPT, slowest_ms stays 0 and the minimum
    // applies.
    return std::max(MIN_SETTLE_S, 2 * slowest_ms / 1000);
}

double CharacterisationPlan::estimated_s() const {
    const double window_s = MONITORING_APM_WINDOW / 1000.0;
    double total = 0;
    // One window more than requested is counted, because the run spends the first one on setting
    // its time base. Four windows after 3 s of settling take 3 + 5 * 0.233 = 4.165 s, plus the
    // fixed overhead. The settle time is asked for step by step, as a swept MPPT period changes
    // it.
    for (std::uint64_t step = 0; step < steps.count(); ++step)
        total += settle_s(step) + (settings.windows + 1) * window_s + COMBINATION_OVERHEAD_S;
    return total * settings.repeat;
}

CharacterisationCheck check_characterisation(const vyri2c::Value& sweep,
                                             const std::vector<vyri2c::RepeatedKey>& repeated,
                                             const CharacterisationSettings& settings) {
    CharacterisationCheck check;
    // Each condition assigns the refusal and tests it at once, so the first refusal ends the check
    // and no plan is made. The settings come first, before the sweep is looked at.
    if ((check.refusal = settings_refusal(settings))) return check;
    auto sweep_check = vyri2c::check_vyr58641b_sweep(sweep, repeated);
    // Taken over before the sweep's refusal is tested, so that a refused sweep still shows its
    // warnings. The rule breaks are passed on only once nothing has been refused.
    check.warnings = std::move(sweep_check.warnings);
    if ((check.refusal = sweep_check.refusal)) return check;
    if ((check.refusal = swept_set_up_key(sweep))) return check;
    check.rule_breaks = std::move(sweep_check.rule_breaks);
    try {
        check.plan = CharacterisationPlan{sweep, vyri2c::SweepSteps(sweep), settings, fast_mppt_notes(sweep)};
    } catch (const vyri2c::VyrError& e) {
        // An error thrown while the plan is built is reported like any other refusal and does not
        // reach the caller as an exception.
        check.refusal = vyri2c::describe(e);
    }
    return check;
}

// Returns positions in rows and leaves the rows where they are. Valid rows come before invalid
// ones whatever their figures, then the larger metric wins, and ties keep their order in rows.
// With 2 mW valid, 5 mW invalid and 3 mW valid, the order is 2, 0, 1.
std::vector<std::size_t> ranked_rows(const std::vector<CombinationRow>& rows, Metric metric) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rows[a].valid() != rows[b].valid()) return rows[a].valid();
        return rows[a].metric(metric) > rows[b].metric(metric);
    });
    return order;
}

// The winner is an invalid row when no row is valid, so a caller that presents it has to check
// valid() itself.
std::optional<std::size_t> best_row(const std::vector<CombinationRow>& rows, Metric metric) {
    if (rows.empty()) return std::nullopt;
    return ranked_rows(rows, metric).front();
}

}  // namespace vyr_monitoring
