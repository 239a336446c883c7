// The window's interlock rules on a VYR58641B configuration that the chip can take: what they
// read of it and the rules it breaks.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

// What the rules read, each a number: a truth as 1 or 0, a threshold in volts as the chip gets it
// (the table entry that its encoder chooses), the buck output 0 V when off.
enum RuleInput : std::size_t {
    BOOST1_ENABLED,
    SRC1_CONSTANT_VOLTAGE,
    SRC1_LOW_VOLTS,
    BOOST2_ENABLED,
    SRC2_CONSTANT_VOLTAGE,
    SRC2_LOW_VOLTS,
    VOVDIS_VOLTS,
    VCHRDY_VOLTS,
    VOVCH_VOLTS,
    VCHRDYBUCK_VOLTS,
    VLOAD_VOLTS,
    RULE_INPUT_COUNT
};

using RuleInputs = std::array<double, RULE_INPUT_COUNT>;

// A key and the input it decides, from the configuration's values.
struct RuleRead {
    const char* key;
    RuleInput input;
    double (*value)(const Value& c);
};

// Every read, a key once per input it decides.
std::span<const RuleRead> rule_reads();
// Whether the input's value depends on one key only, so that it can be kept per value of the key.
bool read_alone(const RuleRead& read);

RuleInputs rule_inputs(const Value& c);
bool decides_rule_breaks(std::string_view key);

// The rules broken, in the window's order: the source-low rule of source 1, then of source 2,
// then the storage thresholds' order.
std::vector<std::string> rule_breaks(const RuleInputs& inputs);

}  // namespace vyri2c
