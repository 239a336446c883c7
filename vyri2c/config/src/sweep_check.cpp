#include <cstddef>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "config_steps.hpp"
#include "sweep_rule_breaks.hpp"
#include "value_findings.hpp"
#include "vyri2c/config/config_check.hpp"
#include "vyri2c/config/refusal_messages.hpp"
#include "vyri2c/config/sweep_combinations.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

using Read = ConfigKeyRead;

// An encoder call of the sweep's first configuration, with what decides whether refused_argument
// finds a refusal once one argument changes.
struct FirstCall {
    EncoderCall call;
    List args;
    // Whether each argument passes on its own.
    bool each_alone = true;
    // Per argument, whether the call passes with that argument at its sample.
    std::vector<bool> passes_with_sample;
};

// Where the first configuration reads one key.
struct KeyUse {
    std::string key;
    // The steps that read the key, in whichever branch.
    std::vector<std::size_t> steps;
    // The encoder calls that take the key: the call and the argument's position.
    std::vector<std::pair<std::size_t, std::size_t>> arguments;
    // A mode chooses the branch of its step, and a stored value has a check of its own: such a
    // key's step is checked in full.
    bool whole_step = false;
    bool mode = false;
};

// Checks configurations that differ from the sweep's first one, already checked, in one value.
// Only what the value takes part in is checked again, so that each costs about one encoder call.
class VariantCheck {
public:
    explicit VariantCheck(const Map& first)
        : config_(first), unknown_keys_(unknown_config_keys(config_)) {
        const auto& steps = vyr58641b_config_steps();
        for (const auto& step : steps)
            for (auto& call : encoder_calls(taken_reads(step, config_))) add_call(std::move(call));
        for (const auto& entry : first) {
            KeyUse& use = uses_.emplace_back();
            if (!entry.key.is_text()) continue;
            use.key = entry.key.as_text();
            for (std::size_t s = 0; s < steps.size(); ++s) {
                for (const Read* read : steps[s]) {
                    if (read->key != use.key) continue;
                    if (use.steps.empty() || use.steps.back() != s) use.steps.push_back(s);
                    use.mode = use.mode || read->use == Read::Use::Mode;
                    use.whole_step = use.whole_step || read->use == Read::Use::Mode || read->use == Read::Use::Stored;
                }
            }
            for (std::size_t c = 0; c < calls_.size(); ++c)
                for (std::size_t p = 0; p < calls_[c].call.reads.size(); ++p)
                    if (calls_[c].call.reads[p] && calls_[c].call.reads[p]->key == use.key)
                        use.arguments.emplace_back(c, p);
        }
    }

    // The refusal and the warnings of the first configuration with the entry's value replaced, as
    // far as the value takes part in them; the warnings may repeat the first configuration's.
    ConfigCheck check(std::size_t entry, const Value& value) {
        ConfigCheck check;
        const KeyUse& use = uses_[entry];
        if (use.steps.empty()) return check;
        Value& slot = config_.as_map()[entry].value;
        const Value first = std::exchange(slot, value);
        if (use.mode)
            if (auto finding = source_mode_finding(use.key, value)) check.warnings.push_back(std::move(*finding));
        if (use.whole_step || !takes_value(use, value)) check.refusal = refusal(use);
        if (!check.refusal && decides_temperature_findings(use.key)) check.warnings = temperature_findings(config_);
        slot = first;
        return check;
    }

private:
    void add_call(EncoderCall call) {
        FirstCall first{std::move(call), {}, true, {}};
        first.args = call_arguments(first.call, config_);
        const Encoder& encoder = *first.call.encoder;
        const List sampled = samples(encoder);
        for (std::size_t i = 0; i < first.args.size(); ++i) {
            List alone = sampled;
            alone[i] = first.args[i];
            first.each_alone = first.each_alone && accepts(encoder, alone);
            List with_sample = first.args;
            with_sample[i] = sampled[i];
            first.passes_with_sample.push_back(accepts(encoder, with_sample));
        }
        calls_.push_back(std::move(first));
    }

    // True when no step of the key can refuse the value. With the other arguments passing alone,
    // refused_argument finds nothing exactly when the call with the value passes and either the
    // value passes alone or the call passes with the value's argument at its sample (what the
    // other arguments are tried with when the value does not pass alone).
    bool takes_value(const KeyUse& use, const Value& value) const {
        for (const auto& [c, position] : use.arguments) {
            const FirstCall& first = calls_[c];
            const Encoder& encoder = *first.call.encoder;
            if (!first.each_alone) return false;
            List args = first.args;
            args[position] = value;
            if (!accepts(encoder, args)) return false;
            if (first.passes_with_sample[position]) continue;
            List alone = samples(encoder);
            alone[position] = value;
            if (!accepts(encoder, alone)) return false;
        }
        return true;
    }

    // The key's steps as the whole configuration's check sees them: the first refused value, then
    // the encoders' own words, in reading order.
    std::optional<std::string> refusal(const KeyUse& use) const {
        const auto& steps = vyr58641b_config_steps();
        for (std::size_t s : use.steps)
            if (auto refusal = step_refusal(taken_reads(steps[s], config_), config_, unknown_keys_)) return refusal;
        for (std::size_t s : use.steps)
            for (const auto& call : encoder_calls(taken_reads(steps[s], config_)))
                if (auto failure = call_failure(call, config_)) return failure;
        return std::nullopt;
    }

    Value config_;
    std::vector<std::string> unknown_keys_;
    std::vector<FirstCall> calls_;
    // One per entry of the mapping.
    std::vector<KeyUse> uses_;
};

}  // namespace

ConfigCheck check_vyr58641b_sweep(const Value& sweep_cfg, const std::vector<RepeatedKey>& repeated) {
    if (!sweep_cfg.is_map()) return {no_mapping_message(), {}};
    const Map& entries = sweep_cfg.as_map();
    for (const auto& e : entries)
        if (e.value.is_list() && e.value.as_list().empty())
            return {empty_sweep_list_message(e.key.is_text() ? e.key.as_text() : e.key.str()), {}};
    try {
        sweep_combinations(entries);
    } catch (const ValueError& e) {
        return {describe(e), {}};
    }

    Map first;
    for (const auto& e : entries) first.push_back({e.key, e.value.is_list() ? e.value.as_list()[0] : e.value});
    ConfigCheck check = check_vyr58641b_config(Value(first), repeated);
    if (check.refusal) return check;
    std::unordered_set<std::string> given(check.warnings.begin(), check.warnings.end());
    VariantCheck variants(first);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].value.is_list()) continue;
        const List& values = entries[i].value.as_list();
        for (std::size_t j = 1; j < values.size(); ++j) {
            ConfigCheck variant = variants.check(i, values[j]);
            for (auto& warning : variant.warnings)
                if (given.insert(warning).second) check.warnings.push_back(std::move(warning));
            if (variant.refusal) {
                check.refusal = std::move(variant.refusal);
                check.rule_breaks.clear();
                return check;
            }
        }
    }
    check.rule_breaks = sweep_rule_breaks(entries);
    return check;
}

}  // namespace vyri2c
