#include "value_findings.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/refusal_messages.hpp"
#include "vyri2c/config/storage_threshold_rules.hpp"
#include "vyri2c/config/vyr58641b_config_keys.hpp"
#include "vyri2c/core/number_text.hpp"

namespace vyri2c {

namespace {

constexpr const char* SOURCE_MODE_WORDS[] = {CONSTANT_VOLTAGE_MODE, "MPPT", "ZMPP"};

const Value& at(const Value& c, const char* key) { return *c.find(key); }

// Each threshold as the chip gets it, the table entry that its encoder chooses, with the keys it
// is read from.
struct ThresholdRead {
    const char* key;
    double StorageThresholds::*field;
    double (*volts)(const Value& c);
};

const VYR58641B& chip() { return VYR58641B::get(); }

double load_volts(const Value& c) {
    Value vload = chip().BUCKCFG_to_buck_voltage(chip().BUCKCFG_setter(at(c, "BUCK_VLOAD"), at(c, "BUCK_TMULT")));
    return parse_float_text(vload.as_text()).value_or(0.0);
}

const ThresholdRead THRESHOLD_READS[] = {
    {"VOVDIS", &StorageThresholds::vovdis,
     [](const Value& c) { return chip().VOVDIS_to_voltage(chip().VOVDIS_setter(at(c, "VOVDIS"))).as_number(); }},
    {"VCHRDY", &StorageThresholds::vchrdy,
     [](const Value& c) { return chip().VCHRDY_to_voltage(chip().VCHRDY_setter(at(c, "VCHRDY"))).as_number(); }},
    {"VOVCH", &StorageThresholds::vovch,
     [](const Value& c) { return chip().VOVCH_to_voltage(chip().VOVCH_setter(at(c, "VOVCH"))).as_number(); }},
    {"VCHRDYBUCK", &StorageThresholds::vchrdybuck,
     [](const Value& c) {
         return chip().VCHRDYBUCK_to_voltage(chip().VCHRDYBUCK_setter(at(c, "VCHRDYBUCK"))).as_number();
     }},
    {"BUCK_VLOAD", &StorageThresholds::vload, load_volts},
    {"BUCK_TMULT", &StorageThresholds::vload, load_volts},
};

constexpr std::pair<const char*, const char*> TEMPERATURE_LIMITS[] = {
    {"TEMP_HOT_CHARGE", "TEMP_COLD_CHARGE"}, {"TEMP_HOT_DISCHARGE", "TEMP_COLD_DISCHARGE"}};

}  // namespace

std::optional<std::string> source_mode_finding(std::string_view mode_key, const Value& mode) {
    if (std::any_of(std::begin(SOURCE_MODE_WORDS), std::end(SOURCE_MODE_WORDS),
                    [&mode](const char* word) { return mode == Value(word); }))
        return std::nullopt;
    return source_mode_warning(mode_key, mode);
}

StorageThresholds storage_thresholds(const Value& c) {
    StorageThresholds thresholds;
    for (const auto& read : THRESHOLD_READS) thresholds.*read.field = read.volts(c);
    return thresholds;
}

StorageThresholds storage_thresholds(const Value& c, StorageThresholds known, std::string_view changed_key) {
    for (const auto& read : THRESHOLD_READS)
        if (read.key == changed_key) known.*read.field = read.volts(c);
    return known;
}

std::vector<std::string> threshold_findings(const Value& c, const StorageThresholds& thresholds) {
    std::vector<std::string> findings = storage_threshold_messages(thresholds);
    // A hot limit below its cold one leaves no temperature at which the chip charges or discharges.
    for (const auto& [hot_key, cold_key] : TEMPERATURE_LIMITS) {
        const Value& hot = at(c, hot_key);
        const Value& cold = at(c, cold_key);
        if (hot.as_number() < cold.as_number())
            findings.push_back(temperature_order_warning(hot_key, hot, cold_key, cold));
    }
    return findings;
}

bool decides_threshold_findings(std::string_view key) {
    auto is_key = [key](const char* k) { return key == k; };
    return std::any_of(std::begin(THRESHOLD_READS), std::end(THRESHOLD_READS),
                       [&](const ThresholdRead& read) { return is_key(read.key); }) ||
           std::any_of(std::begin(TEMPERATURE_LIMITS), std::end(TEMPERATURE_LIMITS),
                       [&](const auto& limits) { return is_key(limits.first) || is_key(limits.second); });
}

}  // namespace vyri2c
