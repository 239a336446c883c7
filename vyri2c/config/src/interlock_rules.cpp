/*
 * Reduces a configuration to a flat array of numbers and judges the interlock rules on that array
 * alone. RULE_READS ties keys to the inputs they decide; rule_inputs runs the whole table, and
 * rule_breaks hands the numbers to the source-low and storage rules. The two halves meet only in
 * RuleInputs, so a caller can refresh single inputs through rule_reads and judge again without
 * rereading the rest.
 */
#include "interlock_rules.hpp"

#include <algorithm>
#include <iterator>

#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/source_low_rule.hpp"
#include "vyri2c/config/storage_threshold_rules.hpp"
#include "vyri2c/config/vyr58641b_config_keys.hpp"
#include "vyri2c/core/number_text.hpp"

namespace vyri2c {

namespace {

// The key must be present: the result of find is dereferenced without a check.
const Value& at(const Value& c, const char* key) { return *c.find(key); }

const VYR58641B& chip() { return VYR58641B::get(); }

double truth(bool b) { return b ? 1.0 : 0.0; }

double load_volts(const Value& c) {
    // Encoding and then decoding gives the voltage as the chip gets it. The setter needs both keys
    // at once, so neither decides the load voltage alone.
    Value vload = chip().BUCKCFG_to_buck_voltage(chip().BUCKCFG_setter(at(c, "BUCK_VLOAD"), at(c, "BUCK_TMULT")));
    // "OFF" is no number: 0 V.
    return parse_float_text(vload.as_text()).value_or(0.0);
}

// Both BUCK rows fill VLOAD_VOLTS through the same function, so a change of either key refreshes
// it, and a full pass computes it twice with the same result.
const RuleRead RULE_READS[] = {
    {"BOOST1_ENABLE", BOOST1_ENABLED, [](const Value& c) { return truth(at(c, "BOOST1_ENABLE") == Value(true)); }},
    {"SRC1_MODE", SRC1_CONSTANT_VOLTAGE,
     [](const Value& c) { return truth(at(c, "SRC1_MODE") == Value(CONSTANT_VOLTAGE_MODE)); }},
    {"SRC1_LOW", SRC1_LOW_VOLTS, [](const Value& c) { return at(c, "SRC1_LOW").as_number(); }},
    {"BOOST2_ENABLE", BOOST2_ENABLED, [](const Value& c) { return truth(at(c, "BOOST2_ENABLE") == Value(true)); }},
    {"SRC2_MODE", SRC2_CONSTANT_VOLTAGE,
     [](const Value& c) { return truth(at(c, "SRC2_MODE") == Value(CONSTANT_VOLTAGE_MODE)); }},
    {"SRC2_LOW", SRC2_LOW_VOLTS, [](const Value& c) { return at(c, "SRC2_LOW").as_number(); }},
    {"VOVDIS", VOVDIS_VOLTS,
     [](const Value& c) { return chip().VOVDIS_to_voltage(chip().VOVDIS_setter(at(c, "VOVDIS"))).as_number(); }},
    {"VCHRDY", VCHRDY_VOLTS,
     [](const Value& c) { return chip().VCHRDY_to_voltage(chip().VCHRDY_setter(at(c, "VCHRDY"))).as_number(); }},
    {"VOVCH", VOVCH_VOLTS,
     [](const Value& c) { return chip().VOVCH_to_voltage(chip().VOVCH_setter(at(c, "VOVCH"))).as_number(); }},
    {"VCHRDYBUCK", VCHRDYBUCK_VOLTS,
     [](const Value& c) {
         return chip().VCHRDYBUCK_to_voltage(chip().VCHRDYBUCK_setter(at(c, "VCHRDYBUCK"))).as_number();
     }},
    {"BUCK_VLOAD", VLOAD_VOLTS, load_volts},
    {"BUCK_TMULT", VLOAD_VOLTS, load_volts},
};

struct SourceLowInputs {
    const char* key;
    RuleInput boost_enabled;
    RuleInput constant_voltage;
    RuleInput low;
};

constexpr SourceLowInputs SOURCE_LOWS[] = {
    {"SRC1_LOW", BOOST1_ENABLED, SRC1_CONSTANT_VOLTAGE, SRC1_LOW_VOLTS},
    {"SRC2_LOW", BOOST2_ENABLED, SRC2_CONSTANT_VOLTAGE, SRC2_LOW_VOLTS},
};

}  // namespace

std::span<const RuleRead> rule_reads() { return RULE_READS; }

bool read_alone(const RuleRead& read) {
    // Counts the rows with the same input: VOVDIS_VOLTS has one, so true; VLOAD_VOLTS has two, so
    // false, and a value kept per BUCK_VLOAD would go stale when BUCK_TMULT changes.
    return std::count_if(std::begin(RULE_READS), std::end(RULE_READS),
                         [&read](const RuleRead& r) { return r.input == read.input; }) == 1;
}

RuleInputs rule_inputs(const Value& c) {
    RuleInputs inputs{};
    // Each input has at least one row, so none keeps its initial zero. A new input needs a row
    // here too.
    for (const auto& read : RULE_READS) inputs[read.input] = read.value(c);
    return inputs;
}

bool decides_rule_breaks(std::string_view key) {
    return std::any_of(std::begin(RULE_READS), std::end(RULE_READS),
                       [key](const RuleRead& read) { return read.key == key; });
}

std::vector<std::string> rule_breaks(const RuleInputs& in) {
    std::vector<std::string> breaks;
    // The truths were stored as exactly 1.0 or 0.0, so comparing with 0.0 recovers them.
    for (const auto& source : SOURCE_LOWS)
        if (auto message = source_low_rule(source.key, in[source.boost_enabled] != 0.0,
                                           in[source.constant_voltage] != 0.0, in[source.low]))
            breaks.push_back(std::move(*message));
    // Passed by position as plain doubles: the compiler would not notice two of them swapped.
    const StorageThresholds thresholds{in[VOVDIS_VOLTS], in[VCHRDY_VOLTS], in[VOVCH_VOLTS], in[VCHRDYBUCK_VOLTS],
                                       in[VLOAD_VOLTS]};
    for (auto& message : storage_threshold_messages(thresholds)) breaks.push_back(std::move(message));
    return breaks;
}

}  // namespace vyri2c
