// The thermistor network that turns temperature codes into degrees: --rth0, --beta, --rdiv, --t0.
#pragma once

#include <CLI/CLI.hpp>

#include "vyr_panels/param_decoding.hpp"

namespace vyrctl {

// The evaluation kit's network, as the window's entries start.
struct ThermistorNetwork {
    double rth0 = 10000.0;
    double beta = 3380.0;
    double rdiv = 22000.0;
    double t0 = 298.15;
};

// Positive finite numbers, each with its default shown in the help.
void add_thermistor_options(CLI::App& command, ThermistorNetwork& network);

// The numbers of the temperature decoders' entries, by the yaml_id that names them (RTH0, BETA,
// RDIV, T0).
vyr_panels::EntryNumber network_entries(const ThermistorNetwork& network);

}  // namespace vyrctl
