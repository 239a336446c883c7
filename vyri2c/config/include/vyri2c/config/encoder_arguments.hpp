// The VYR58641B's encoders as messages see them: each argument with what it accepts.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vyri2c/config/accepted_values.hpp"
#include "vyri2c/core/value.hpp"

namespace vyri2c {

struct EncoderArgument {
    std::string name;
    // What the argument accepts, given all the arguments of a call: the lowest temperature
    // depends on the thermistor network.
    std::function<AcceptedValues(const List& args)> accepted;
    // A value that the argument accepts whatever the others hold, to try the others one by one.
    Value sample;
};

struct Encoder {
    std::string name;
    std::vector<EncoderArgument> arguments;
    std::function<Value(const List& args)> call;
};

// The encoders of the VYR58641B that configurations and vyrctl calc reach, by name (their
// argument names are the registry's); nullptr for any other name.
const Encoder* find_encoder(std::string_view name);

// Whether the encoder takes the arguments; whatever it raises counts as a refusal.
bool accepts(const Encoder& encoder, const List& args);
// Each argument's sample, in order.
List samples(const Encoder& encoder);

struct RefusedArgument {
    std::size_t position;
    AcceptedValues accepted;
};

// The first argument, in the encoder's order, that the encoder refuses on its own: tried with each
// other argument at its given value when that one passes alone, else at its sample. An argument
// not given takes its sample. Nothing when each passes, so that a refusal comes from the
// combination.
std::optional<RefusedArgument> refused_argument(const Encoder& encoder,
                                                const std::vector<std::optional<Value>>& given);

struct ArgumentRefusal {
    Value value;
    AcceptedValues accepted;
};

// The first refused argument of a call given by parameter name, with what it accepts; nothing
// when the encoder is not one of the above or accepts each argument.
std::optional<ArgumentRefusal> encoder_argument_refusal(
    std::string_view encoder, const std::vector<std::pair<std::string, Value>>& arguments);

// "9.9 is not accepted; choose 2.4 to 3.581 V" for that argument.
std::optional<std::string> encoder_refusal(std::string_view encoder,
                                           const std::vector<std::pair<std::string, Value>>& arguments);

}  // namespace vyri2c
