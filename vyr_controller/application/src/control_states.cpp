/*
 * Turns a handful of write-tab settings into the states their dependent controls should take. Each
 * public function takes plain flags and returns pairs of control id and state; it touches no
 * widget, so the interlocks read the texts, call in here and apply the returned list.
 */
#include "vyr_controller/application/control_states.hpp"

#include <fmt/format.h>

namespace vyr_application {

namespace {

const char* selectable(bool on) { return on ? READONLY : DISABLED; }

}  // namespace

ControlStates boost_states(int n, bool enabled) {
    const auto id = [n](const char* pattern) { return fmt::format(fmt::runtime(pattern), n); };
    // Off greys all nine; on returns five, leaving the level and the three MPPT fields to the
    // source's mode. With n = 2, "SRC{}_LOW" becomes SRC2_LOW.
    if (!enabled) {
        ControlStates states;
        for (const char* pattern : {"SRC{}_MODE", "SRC{}_LVL", "SRC{}_MPPT_RATIO", "SRC{}_MPPT_PERIOD", "SRC{}_MPPT_WAIT",
                                    "BOOST{}_HP_EN", "BOOST{}_TMULT", "SRC{}_LOW", "SRC{}DATA"})
            states.push_back({id(pattern), DISABLED});
        return states;
    }
    ControlStates states;
    for (const char* pattern : {"BOOST{}_HP_EN", "BOOST{}_TMULT", "SRC{}_MODE", "SRC{}_LOW", "SRC{}DATA"})
        states.push_back({id(pattern), READONLY});
    return states;
}

// With the 5 V charger alone measured, the window can be chosen but the mode stays disabled.
ControlStates apm_states(bool src1, bool src2, bool load, bool chg5v) {
    const bool measured = src1 || src2 || load;
    return {{"APM_MODE", selectable(measured)}, {"APM_WINDOW", selectable(measured || chg5v)}};
}

ControlStates chg5v_states(bool charger_enabled, bool constant_voltage) {
    return {{"CHG5V_CVEN", selectable(charger_enabled)},
            {"CHG5V_THRESH", selectable(charger_enabled && constant_voltage)}};
}

ControlStates temperature_enable_states(bool enabled) {
    ControlStates states;
    for (const char* id : {"TEMP_COLD_CHARGE", "TEMP_HOT_CHARGE", "TEMP_COLD_DISCHARGE", "TEMP_HOT_DISCHARGE"})
        states.push_back({id, selectable(enabled)});
    for (const char* id : {"RTH0", "BETA", "RDIV", "T0"}) states.push_back({id, enabled ? NORMAL : DISABLED});
    return states;
}

ControlStates buck_states(bool load_off) { return {{"BUCK_TMULT", selectable(!load_off)}}; }

}  // namespace vyr_application
