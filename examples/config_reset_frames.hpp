// The write tab's settings at the chip's power-on defaults, in frames, as the file writer takes them.
#pragma once

#include <string>
#include <vector>

#include "vyri2c/config_file.hpp"

namespace examples {

// inline makes this one object for the whole program; a plain constexpr would give each including
// file its own copy.
inline constexpr const char* DISPLAY_NAME = "VYR58641";

// Builds the frames anew on each call from the literals below; no register is decoded, so a
// changed default has to be changed here. The lambdas make single parameters or groups of them,
// and the return statement sets the frame order. Numbers are held as text, so "298.15" keeps
// exactly these digits.
inline std::vector<vyri2c::ConfigFrameValues> reset_config_frames() {
    using vyri2c::ConfigParam;
    // The arguments are not in the order of ConfigParam's fields: pre_comment is last here so that
    // it can be left out, but goes before comment in the struct.
    auto text = [](const char* id, const char* value, const char* comment,
                   const char* pre_comment = "") {
        return ConfigParam{id, std::string(value), pre_comment, comment};
    };
    // Puts a bool into the field that text() fills with a string.
    auto check = [](const char* id, bool value, const char* comment) {
        return ConfigParam{id, value, "", comment};
    };
    // n is the key prefix: "SRC2" gives SRC2_MODE, SRC2_LVL and so on. The entries are written out
    // as structs because ids and ratios are strings built here, while text() takes C strings.
    auto source = [&](const std::string& n) {
        auto id = [&](const char* suffix) { return n + suffix; };
        // Only the exact prefix "SRC1" gets the list ending in ZMPP; "SRC2" gets the one ending in
        // 100.
        std::string ratios = n == "SRC1" ? "# %: 35, 50, 65, 70, 75, 80, 85 or \"ZMPP\""
                                         : "# %: 35, 50, 65, 70, 75, 80, 85, 100";
        // Goes to the _MODE entry alone, which comes first, so it introduces the whole group.
        std::string pre = "# " + n + " regulation: \"Constant Voltage\" uses " + n +
                          "_LVL, \"MPPT\" the three MPPT keys";
        return std::vector<ConfigParam>{
            {id("_MODE"), std::string("MPPT"), pre, "# \"Constant Voltage\" or \"MPPT\""},
            {id("_LVL"), std::string("0.0"), "", "# V, 0.0 to 4.455 (constant-voltage level)"},
            {id("_MPPT_RATIO"), std::string("35"), "", ratios},
            {id("_MPPT_PERIOD"), std::string("116"), "", "# ms: 116, 233, 465, 931, 1862, 3724, 7447, 14895"},
            {id("_MPPT_WAIT"), std::string("1.8"), "", "# ms: 1.8, 3.6, 7.3, 15, 29, 116, 233, 465"},
            {id("_LOW"), std::string("0.113"), "", "# V: 0.113, 0.203, 0.255, 0.3, 0.36, 0.405, 0.51, 0.6"},
        };
    };
    auto boost = [&](const char* n) {
        // "1" gives BOOST1 and then BOOST1_ENABLE. The c_str() pointers below belong to
        // temporaries, so the ConfigParam needs its own copy of the id.
        std::string b = std::string("BOOST") + n;
        return std::vector<ConfigParam>{
            text((b + "_ENABLE").c_str(), "Enable", "# True or False"),
            text((b + "_HP_EN").c_str(), "Enable", "# high-power mode, True or False"),
            text((b + "_TMULT").c_str(), "2", "# timing multiplier: 1, 2, 3, 4, 6, 8, 12, 16"),
        };
    };
    // a is taken by value, so the append changes only this function's vector. Source 1 gets 6 + 3
    // = 9 parameters, the boost ones last.
    auto join = [](std::vector<ConfigParam> a, const std::vector<ConfigParam>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<ConfigParam> interrupts;
    // Of the 16 interrupts only I2CRDY starts as true. The name becomes a std::string for the test
    // because == on two char pointers compares addresses.
    for (const char* name : {"I2CRDY", "VOVDIS", "VCHRDY", "VOVCH", "SRCLOW", "TEMPCH", "TEMPDIS",
                             "CHG5VCONN", "SRC1MPPTSTART", "SRC1MPPTDONE", "SRC2MPPTSTART",
                             "SRC2MPPTDONE", "STODONE", "TEMPDONE", "APMDONE", "APMERR"})
        interrupts.push_back(check((std::string("IRQ_") + name + "_ENABLE").c_str(),
                                   std::string(name) == "I2CRDY", ""));

    return {
        {"Source 1", join(source("SRC1"), boost("1"))},
        {"Source 2", join(source("SRC2"), boost("2"))},
        {"Storage element",
         {text("VOVDIS", "2.513", "# V, overdischarge: 2.4 to 3.581"),
          text("VCHRDY", "2.55", "# V, charge ready: 2.456 to 4.312"),
          text("VOVCH", "3.788", "# V, overcharge: 2.7 to 4.594")}},
        {"Buck converter",
         {text("VCHRDYBUCK", "2.55", "# V, buck charge ready: 2.456 to 4.312"),
          text("BUCK_VLOAD", "OFF", "# V: \"OFF\", 0.6, 0.9, 1.2, 1.5, 1.8, 2.2, 2.5, 2.8, 3.0, 3.3",
               "# Buck output voltage and timing multiplier"),
          text("BUCK_TMULT", "4", "# 1, 2, 3, 4, 6, 8, 12, 16")}},
        {"Temperature protection",
         {text("TEMP_ENABLE", "Enable", "# True or False"),
          text("TEMP_COLD_CHARGE", "-25", "# degC, lowest temperature for charging",
               "# Thresholds in degrees Celsius, encoded with the thermistor network below"),
          text("TEMP_HOT_CHARGE", "70", "# degC, highest temperature for charging"),
          text("TEMP_COLD_DISCHARGE", "-25", "# degC, lowest temperature for discharging"),
          text("TEMP_HOT_DISCHARGE", "70", "# degC, highest temperature for discharging"),
          text("RTH0", "10000", "# ohm, thermistor resistance at T0"),
          text("BETA", "3380", "# K, thermistor beta constant"),
          text("RDIV", "22000", "# ohm, divider resistance"),
          text("T0", "298.15", "# K, reference temperature of RTH0")}},
        {"Average power monitor",
         {text("APM_SRC1_ENABLE", "Disable", "# True or False"),
          text("APM_SRC2_ENABLE", "Disable", "# True or False"),
          text("APM_LOAD_ENABLE", "Disable", "# True or False"),
          text("APM_CHG5VEN", "Disable", "# True or False"),
          text("APM_MODE", "Counter", "# \"counter\" or \"power\""),
          text("APM_WINDOW", "233", "# ms: 233 or 116"),
          text("APMACC_COUNT", "1", "# windows accumulated: 1 to 256")}},
        {"5V charger",
         {text("CHG5V_EN", "Enable", "# True or False"),
          text("CHG5V_CVEN", "Disable", "# constant-voltage mode, True or False"),
          text("CHG5V_THRESH", "2.65", "# V: 2.65 to 4.7")}},
        {"Interrupts", interrupts},
    };
}

}  // namespace examples
