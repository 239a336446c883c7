/*
 * Turns the numbers given as Python keywords into what the vyrctl code takes, with a UsageError
 * naming the keyword when one is unfit. For a run, the given numbers are checked and keyed first,
 * then combined with the saved ones, and what vyrctl has to say about those is passed on as Python
 * warnings.
 */
#include "entry_numbers.hpp"

#include <cmath>
#include <sstream>
#include <vector>

#include "errors.hpp"
#include "panel_data.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/value.hpp"

namespace vyrpy {

double positive_number(const std::string& name, double number) {
    // Infinity passes number > 0.0, so it needs the finite test; 0.0, -1.0 and nan are refused as
    // well.
    if (!std::isfinite(number) || !(number > 0.0))
        throw vyri2c::UsageError(name + ": " + vyri2c::float_repr(number) + " is not a number above 0");
    return number;
}

std::optional<double> finite_number(const std::string& name, std::optional<double> number) {
    // An absent number comes back absent, which keeps "not given" apart from 0.0.
    if (number && !std::isfinite(*number))
        throw vyri2c::UsageError(name + ": " + vyri2c::float_repr(*number) + " is not a number");
    return number;
}

vyrctl::GivenEntries given_entries(const GivenNumbers& n) {
    const struct {
        const char* name;
        const char* yaml_id;
        std::optional<double> number;
    } entries[] = {{"alpha_src1", "ALPHA_SRC1", n.alpha_src1}, {"alpha_src2", "ALPHA_SRC2", n.alpha_src2},
                   {"alpha_load", "ALPHA_LOAD", n.alpha_load}, {"i5v_cc", "I5V_CC", n.i5v_cc},
                   {"rth0", "RTH0_MEAS", n.rth0},             {"beta", "BETA_MEAS", n.beta},
                   {"rdiv", "RDIV_MEAS", n.rdiv},             {"t0", "T0_MEAS", n.t0}};
    vyrctl::GivenEntries given;
    // Absent numbers get no key: with rth0=10000.0 alone, the map holds just RTH0_MEAS.
    for (const auto& entry : entries)
        if (const auto number = finite_number(entry.name, entry.number)) given.emplace(entry.yaml_id, *number);
    return given;
}

vyrctl::RunEntries run_entries(const GivenNumbers& numbers) {
    std::ostringstream told;
    auto entries = vyrctl::run_entries(given_entries(numbers), vyrctl::saved_entries_file(),
                                       vyrctl::panel_description().monitoring_frame_configs, told);
    std::vector<std::string> warnings;
    std::istringstream lines(told.str());
    for (std::string line; std::getline(lines, line);) warnings.push_back(line);
    // Needs the GIL, and throws when the warnings filter makes errors of warnings; the caller then
    // gets no entries.
    warn(warnings);
    return entries;
}

vyrctl::ThermistorNetwork thermistor_network(double rth0, double beta, double rdiv, double t0) {
    return {positive_number("rth0", rth0), positive_number("beta", beta), positive_number("rdiv", rdiv),
            positive_number("t0", t0)};
}

}  // namespace vyrpy
