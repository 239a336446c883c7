// Numbers given as keyword arguments, checked as vyrctl checks its options.
#pragma once

#include <optional>
#include <string>

#include "monitoring_entries.hpp"
#include "thermistor_options.hpp"

namespace vyrpy {

// UsageError "rth0: -1.0 is not a number above 0" unless the number is finite and above 0.
double positive_number(const std::string& name, double number);
// UsageError "alpha_src1: nan is not a number" unless the number is finite.
std::optional<double> finite_number(const std::string& name, std::optional<double> number);

// The monitoring entries given to a run, as vyrctl monitor's options give them; the others come
// from the window's saved entries or its defaults.
struct GivenNumbers {
    std::optional<double> alpha_src1, alpha_src2, alpha_load, i5v_cc, rth0, beta, rdiv, t0;
};
vyrctl::GivenEntries given_entries(const GivenNumbers& numbers);

// The run's entries; what is wrong with the saved ones comes as a ConfigWarning, as vyrctl says it.
vyrctl::RunEntries run_entries(const GivenNumbers& numbers);

vyrctl::ThermistorNetwork thermistor_network(double rth0, double beta, double rdiv, double t0);

}  // namespace vyrpy
