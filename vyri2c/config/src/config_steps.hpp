// The VYR58641B's configuration read step by step, as its controller reads it: what a step reads,
// how it refuses a value, and the encoder calls it makes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vyri2c/config/encoder_arguments.hpp"
#include "vyri2c/config/vyr58641b_config_keys.hpp"
#include "vyri2c/core/value.hpp"

namespace vyri2c {

// The keys of a configuration mapping that the file format does not know, as texts.
std::vector<std::string> unknown_config_keys(const Value& c);

// The reads of one step, in their order.
using ConfigStep = std::vector<const ConfigKeyRead*>;

// Every step in reading order.
const std::vector<ConfigStep>& vyr58641b_config_steps();

// The reads of a step that the configuration takes: those of the branch that its mode chooses,
// and none after a missing mode.
ConfigStep taken_reads(const ConfigStep& step, const Value& c);

// The refusal of the taken reads of one step: its first missing key (named with a similar key of
// the file), else its first refused value.
std::optional<std::string> step_refusal(const ConfigStep& taken, const Value& c,
                                        const std::vector<std::string>& unknown_keys);

// One encoder that a step calls, with the read that gives each argument (nullptr: none does).
struct EncoderCall {
    const Encoder* encoder;
    std::vector<const ConfigKeyRead*> reads;
};

// The encoder calls of the taken reads of a step, in the order of their first read.
std::vector<EncoderCall> encoder_calls(const ConfigStep& taken);

// The call's arguments in the configuration: the values of its keys, samples where no key gives one.
List call_arguments(const EncoderCall& call, const Value& c);

// The encoder's own words when it refuses the configuration's arguments, as the controller would
// meet them.
std::optional<std::string> call_failure(const EncoderCall& call, const Value& c);

}  // namespace vyri2c
