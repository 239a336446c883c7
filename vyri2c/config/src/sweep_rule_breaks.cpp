#include "sweep_rule_breaks.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "interlock_rules.hpp"
#include "vyri2c/config/sweep_combinations.hpp"

namespace vyri2c {

namespace {

// A listed key of the sweep.
struct Axis {
    // Its place in the mapping.
    std::size_t entry;
    const List* values;
    // The steps from one of its values to the next: the product of the later lists' lengths.
    std::uint64_t stride = 1;
    std::size_t chosen = 0;
};

// A listed key that the rules read, with what it decides: each input that depends on it alone is
// kept per value (NaN until needed), so that the combinations cost no encoder call after the first.
struct DecidingAxis {
    Axis* axis;
    std::vector<const RuleRead*> reads;
    std::vector<std::vector<double>> kept;

    void choose(Map& slots, const Value& config, RuleInputs& inputs) {
        slots[axis->entry].value = (*axis->values)[axis->chosen];
        for (std::size_t r = 0; r < reads.size(); ++r) {
            if (kept[r].empty()) {
                inputs[reads[r]->input] = reads[r]->value(config);
                continue;
            }
            double& value = kept[r][axis->chosen];
            if (std::isnan(value)) value = reads[r]->value(config);
            inputs[reads[r]->input] = value;
        }
    }
};

// "step 3 of 12 (VOVDIS 2.6, VCHRDY 2.55)"
std::string step_name(const Map& entries, const std::vector<Axis>& listed, std::uint64_t steps) {
    std::uint64_t step = 1;
    std::vector<std::string> values;
    for (const Axis& axis : listed) {
        step += axis.chosen * axis.stride;
        values.push_back(entries[axis.entry].key.str() + " " + (*axis.values)[axis.chosen].str());
    }
    return fmt::format("step {} of {} ({})", step, steps, fmt::join(values, ", "));
}

}  // namespace

std::vector<std::string> sweep_rule_breaks(const Map& entries) {
    const std::uint64_t steps = sweep_combinations(entries);
    Map first;
    std::vector<Axis> listed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Value& value = entries[i].value;
        first.push_back({entries[i].key, value.is_list() ? value.as_list()[0] : value});
        if (value.is_list()) listed.push_back({i, &value.as_list()});
    }
    for (std::size_t a = listed.size(); a-- > 1;)
        listed[a - 1].stride = listed[a].stride * listed[a].values->size();
    // The other listed keys leave the breaks as they are: they stay at their first values.
    std::vector<DecidingAxis> deciding;
    for (Axis& axis : listed) {
        const Value& key = entries[axis.entry].key;
        if (!key.is_text() || !decides_rule_breaks(key.as_text())) continue;
        DecidingAxis& d = deciding.emplace_back(DecidingAxis{&axis, {}, {}});
        for (const RuleRead& read : rule_reads()) {
            if (read.key != key.as_text()) continue;
            d.reads.push_back(&read);
            d.kept.emplace_back(read_alone(read) ? axis.values->size() : 0, std::numeric_limits<double>::quiet_NaN());
        }
    }

    Value config(std::move(first));
    Map& slots = config.as_map();
    RuleInputs inputs = rule_inputs(config);
    for (bool more = true; more;) {
        std::vector<std::string> breaks = rule_breaks(inputs);
        if (!breaks.empty()) {
            if (listed.empty()) return breaks;
            const std::string step = step_name(entries, listed, steps);
            for (auto& message : breaks) message = step + ": " + message;
            return breaks;
        }
        // Odometer step, the last key fastest, as the sweep goes.
        more = false;
        for (std::size_t d = deciding.size(); d-- > 0 && !more;) {
            Axis& axis = *deciding[d].axis;
            axis.chosen = axis.chosen + 1 < axis.values->size() ? axis.chosen + 1 : 0;
            more = axis.chosen != 0;
            deciding[d].choose(slots, config, inputs);
        }
    }
    return {};
}

}  // namespace vyri2c
