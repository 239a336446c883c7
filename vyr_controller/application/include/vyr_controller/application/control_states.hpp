// Which write-tab controls the interlocks grey out or make selectable, for given selections.
#pragma once

#include <string>
#include <vector>

namespace vyr_application {

inline constexpr const char* DISABLED = "disabled";
inline constexpr const char* READONLY = "readonly";
// An entry that can be typed into.
inline constexpr const char* NORMAL = "normal";

struct ControlState {
    std::string yaml_id;
    std::string state;

    bool operator==(const ControlState&) const = default;
};
using ControlStates = std::vector<ControlState>;

// Boost converter n (1 or 2). Disabled: every control of its source greyed, in a fixed order.
// Enabled: the controls that become selectable before the source's regulation rule sets the rest.
// Some of the ids may be absent from a tab (the read-only SRCnDATA).
ControlStates boost_states(int n, bool enabled);

// The power monitor's mode matters when a source or the load is monitored, its window also when
// only the 5 V charger is.
ControlStates apm_states(bool src1, bool src2, bool load, bool chg5v);

// The constant-voltage switch and threshold of the 5 V charger matter only when it charges.
ControlStates chg5v_states(bool charger_enabled, bool constant_voltage);

// The four thresholds and four thermistor entries matter only with temperature protection on.
ControlStates temperature_enable_states(bool enabled);

// The buck's timing matters only when it has an output voltage.
ControlStates buck_states(bool load_off);

}  // namespace vyr_application
