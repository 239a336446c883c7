/*
 * Adds the four thermistor options to a command and later serves their numbers to the decoders by
 * id. Options write into the caller's network during parsing, so it must outlive the parse, and
 * network_entries belongs after it.
 */
#include "thermistor_options.hpp"

#include <cmath>

#include <fmt/format.h>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/number_text.hpp"
#include "vyri2c/core/value.hpp"

namespace vyrctl {

namespace {

void add_positive_option(CLI::App& command, const std::string& name, double& target, const std::string& description) {
    auto store = [&target, name](const std::string& text) {
        const auto value = vyri2c::parse_float_text(text);
        // The finite test is needed besides the comparison, because infinity is above 0.
        if (!value || !std::isfinite(*value) || !(*value > 0.0))
            throw CLI::ValidationError(name, fmt::format("'{}' is not a number above 0", text));
        target = *value;
    };
    command.add_option_function<std::string>(name, store, description)
        ->type_name("FLOAT")
        ->default_str(vyri2c::float_repr(target));
}

}  // namespace

void add_thermistor_options(CLI::App& command, ThermistorNetwork& network) {
    add_positive_option(command, "--rth0", network.rth0, "Thermistor resistance at T0, ohms");
    add_positive_option(command, "--beta", network.beta, "Thermistor B constant, K");
    add_positive_option(command, "--rdiv", network.rdiv, "Divider resistor of the thermistor, ohms");
    add_positive_option(command, "--t0", network.t0, "Reference temperature of the thermistor, K");
}

vyr_panels::EntryNumber network_entries(const ThermistorNetwork& network) {
    // Captures a copy, so the returned function may outlive the network but doesn't see later
    // changes to it.
    return [network](const std::string& yaml_id) -> vyri2c::Value {
        if (yaml_id == "RTH0") return network.rth0;
        if (yaml_id == "BETA") return network.beta;
        if (yaml_id == "RDIV") return network.rdiv;
        if (yaml_id == "T0") return network.t0;
        // An id outside these four throws instead of feeding a made-up number into a temperature.
        throw vyri2c::FormatError("no thermistor option gives the decoder entry " + yaml_id);
    };
}

}  // namespace vyrctl
