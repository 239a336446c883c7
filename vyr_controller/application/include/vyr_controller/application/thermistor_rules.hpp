// The thermistor interlocks: the write tab's threshold lists follow the thermistor parameters, and
// the read tab's temperatures follow its thermistor entries.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyr_application {

inline constexpr const char* ENTRY_VALUE_ERROR = "Value error in Entry";
inline constexpr const char* READ_ENTRIES_RESET = "Wrong value, resetting the entry fields.";

// The four thresholds whose lists the thermistor parameters set, in the order they are updated.
inline constexpr std::array<const char*, 4> TEMPERATURE_THRESHOLDS = {"TEMP_COLD_CHARGE", "TEMP_HOT_CHARGE",
                                                                      "TEMP_COLD_DISCHARGE", "TEMP_HOT_DISCHARGE"};

// Why a thermistor entry's text is no parameter of a network ("RTH0: -5 is not accepted; choose a
// positive number (Ω)"), in the words a configuration file's refusal uses; nothing when it is one.
std::optional<std::string> thermistor_entry_refusal(std::string_view yaml_id, std::string_view text);

// A thermistor parameter as typed: a finite number above zero, else nothing (zero and below
// describe no thermistor network, and a write would refuse them).
std::optional<double> thermistor_number(std::string_view text);

struct ThermistorNetwork {
    double rdiv;
    double rth0;
    double beta;
    double t0;
};

// The network of the entries' texts (RDIV, RTH0, BETA, T0), when all four are parameters.
std::optional<ThermistorNetwork> thermistor_network(std::string_view rdiv, std::string_view rth0,
                                                    std::string_view beta, std::string_view t0);

// A threshold's new choices: the temperatures as its combo box shows them, and the position of the
// one nearest to the temperature it should keep.
struct ThresholdChoices {
    vyri2c::List texts;
    std::size_t selected;
};

// Nothing when the network offers no temperature.
std::optional<ThresholdChoices> threshold_choices(const std::vector<double>& temperatures, double target,
                                                  const std::optional<std::string>& nb_format);

}  // namespace vyr_application
