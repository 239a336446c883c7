/*
 * Judges configuration values without touching a chip: a source mode against the known words, and
 * each hot temperature limit against its cold partner, with one table of key pairs serving both
 * the check and the question of which keys it depends on.
 */
#include "value_findings.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "vyri2c/config/refusal_messages.hpp"
#include "vyri2c/config/vyr58641b_config_keys.hpp"

namespace vyri2c {

namespace {

constexpr const char* SOURCE_MODE_WORDS[] = {CONSTANT_VOLTAGE_MODE, "MPPT", "ZMPP"};

constexpr std::pair<const char*, const char*> TEMPERATURE_LIMITS[] = {
    {"TEMP_HOT_CHARGE", "TEMP_COLD_CHARGE"}, {"TEMP_HOT_DISCHARGE", "TEMP_COLD_DISCHARGE"}};

}  // namespace

std::optional<std::string> source_mode_finding(std::string_view mode_key, const Value& mode) {
    if (std::any_of(std::begin(SOURCE_MODE_WORDS), std::end(SOURCE_MODE_WORDS),
                    [&mode](const char* word) { return mode == Value(word); }))
        return std::nullopt;
    return source_mode_warning(mode_key, mode);
}

std::vector<std::string> temperature_findings(const Value& c) {
    std::vector<std::string> findings;
    // A hot limit below its cold one leaves no temperature at which the chip charges or discharges.
    for (const auto& [hot_key, cold_key] : TEMPERATURE_LIMITS) {
        // All four limit keys must be present, since the result of find is dereferenced directly.
        const Value& hot = *c.find(hot_key);
        const Value& cold = *c.find(cold_key);
        // Equal limits pass; hot 40 with cold 45 gives a warning. Each pair is judged on its own,
        // so both can be reported.
        if (hot.as_number() < cold.as_number())
            findings.push_back(temperature_order_warning(hot_key, hot, cold_key, cold));
    }
    return findings;
}

bool decides_temperature_findings(std::string_view key) {
    return std::any_of(std::begin(TEMPERATURE_LIMITS), std::end(TEMPERATURE_LIMITS),
                       [key](const auto& limits) { return key == limits.first || key == limits.second; });
}

}  // namespace vyri2c
