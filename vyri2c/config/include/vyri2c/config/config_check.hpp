// Checking a configuration before it reaches the chip: the line that refuses it, and warnings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vyri2c/core/value.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyri2c {

struct ConfigCheck {
    // Why the chip cannot take the configuration, in one line; nothing when it can.
    std::optional<std::string> refusal;
    // The interlock rules of the window that the configuration breaks, in the window's order and
    // words: a constant-voltage source whose low threshold is not 0.113 V, then the storage
    // thresholds' order. The chip would take it; front ends refuse it unless told to force it.
    std::vector<std::string> rule_breaks;
    // What is ignored, guessed or contradicts itself; none of it stops the configuration.
    std::vector<std::string> warnings;
};

// A key that the file gives more than once, with the line of the value that counts, as the
// YAML reader reports it.
struct RepeatedKey {
    std::string key;
    int line = 0;
};

// The reader's report of repeated keys, one entry per key, with the line whose value counts.
std::vector<RepeatedKey> repeated_keys(const std::vector<DuplicateKey>& duplicates);

// Checks a configuration mapping of the VYR58641B as its controller reads it. The refusal is the
// first missing key or refused value in reading order (a missing key named with a similar key of
// the file), or the controller's own failure. When the chip can take the configuration, the rule
// breaks (the storage thresholds compared as the chip would get them) and a warning for a hot
// temperature limit below its cold one. Other warnings: repeated keys, keys that the file format
// does not know, source modes that are taken as MPPT.
ConfigCheck check_vyr58641b_config(const Value& yaml_cfg,
                                   const std::vector<RepeatedKey>& repeated = {});

// Checks a sweep before its first combination is written: an empty list is refused with its key,
// then the configuration with the first value of every list, then each listed value on its own
// with the others at their first values. Stops at the first refusal; each warning is given once.
// Without a refusal, the rule breaks of the first combination that breaks a rule, each led by its
// step: "step 3 of 12 (VOVDIS 2.6, VCHRDY 2.55): Vovdis should be ...". The cost grows with the
// number of listed values, about one encoder call each, and with the number of combinations of
// the listed keys that the rules read.
ConfigCheck check_vyr58641b_sweep(const Value& sweep_cfg,
                                  const std::vector<RepeatedKey>& repeated = {});

}  // namespace vyri2c
