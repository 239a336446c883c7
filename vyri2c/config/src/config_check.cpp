/*
 * Checks a parsed VYR58641B configuration and gathers the outcome in one ConfigCheck: a refusal,
 * warnings and rule breaks. The keys are looked at first, then the values step by step in reading
 * order, and then a fresh controller applies the whole mapping. A refusal at one of these stages
 * ends the check, and the warnings gathered by then stay in the result. Rule breaks and
 * temperature findings come last, from a configuration that the controller has accepted.
 */
#include "vyri2c/config/config_check.hpp"

#include <algorithm>

#include "config_steps.hpp"
#include "interlock_rules.hpp"
#include "value_findings.hpp"
#include "vyri2c/config/key_spelling.hpp"
#include "vyri2c/config/refusal_messages.hpp"
#include "vyri2c/config/vyr58641b_config_keys.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

namespace {

std::optional<std::string> first_refusal(const Value& c, const std::vector<std::string>& unknown_keys) {
    for (const auto& step : vyr58641b_config_steps())
        if (auto refusal = step_refusal(taken_reads(step, c), c, unknown_keys)) return refusal;
    return std::nullopt;
}

}  // namespace

// Entries for A, B and A again give A and B: the first entry of a key sets its place and its line,
// and later ones are dropped.
std::vector<RepeatedKey> repeated_keys(const std::vector<DuplicateKey>& duplicates) {
    std::vector<RepeatedKey> repeated;
    for (const auto& d : duplicates) {
        const bool known = std::any_of(repeated.begin(), repeated.end(),
                                       [&](const RepeatedKey& r) { return r.key == d.key; });
        if (!known) repeated.push_back({d.key, d.line_kept});
    }
    return repeated;
}

ConfigCheck check_vyr58641b_config(const Value& c, const std::vector<RepeatedKey>& repeated) {
    ConfigCheck check;
    if (!c.is_map()) {
        check.refusal = no_mapping_message();
        return check;
    }
    for (const auto& r : repeated) check.warnings.push_back(repeated_key_warning(r.key, r.line));

    const std::vector<std::string> unknown_keys = unknown_config_keys(c);
    // Only keys that the file lacks are offered as a likely spelling, so a key already present is
    // not suggested.
    std::vector<std::string> absent_keys;
    for (const auto& key : vyr58641b_config_keys())
        if (!c.find(key)) absent_keys.push_back(key);
    for (const auto& key : unknown_keys)
        check.warnings.push_back(unknown_key_warning(key, similar_key(key, absent_keys)));

    for (const char* mode_key : {"SRC1_MODE", "SRC2_MODE"})
        if (const Value* mode = c.find(mode_key))
            if (auto finding = source_mode_finding(mode_key, *mode)) check.warnings.push_back(std::move(*finding));

    // The steps go before the controller because their refusals name the key at fault.
    check.refusal = first_refusal(c, unknown_keys);
    if (check.refusal) return check;
    VYR58641B_Controller controller;
    try {
        // The controller is local and the register list is discarded: only a throw matters here.
        controller.apply_yaml_config(c);
        controller.cfg.register_values_to_list();
    } catch (const VyrError& e) {
        // A combination that no single value explains: the controller's own words.
        check.refusal = describe(e);
        return check;
    }
    check.rule_breaks = rule_breaks(rule_inputs(c));
    for (auto& finding : temperature_findings(c)) check.warnings.push_back(std::move(finding));
    return check;
}

}  // namespace vyri2c
