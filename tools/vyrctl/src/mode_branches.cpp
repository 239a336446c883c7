/*
 * Looks for the key's first entry tied to a mode branch and compares that branch with the source's
 * current mode.
 */
#include "mode_branches.hpp"

#include "vyri2c/config/vyr58641b_config_keys.hpp"

namespace vyrctl {

bool key_selected(const std::string& key, const ModeOf& mode_of) {
    using Branch = vyri2c::ConfigKeyRead::Branch;
    for (const auto& read : vyri2c::vyr58641b_config_reads()) {
        if (read.key != key || read.branch == Branch::Always) continue;
        const bool constant_voltage = mode_of(read.mode_key) == vyri2c::Value(vyri2c::CONSTANT_VOLTAGE_MODE);
        return constant_voltage == (read.branch == Branch::ConstantVoltage);
    }
    // Reached by a key without an entry or with Always entries only.
    return true;
}

}  // namespace vyrctl
