/*
 * Checks that the storage thresholds stand in strictly rising order, one pair or group per rule,
 * and collects the messages of the broken rules.
 */
#include "vyri2c/config/storage_threshold_rules.hpp"

#include <algorithm>

namespace vyri2c {

std::optional<std::string> overdischarge_rule(double vovdis, double vchrdy) {
    // Equal thresholds break the rule too: 2.6 against 2.6 is refused.
    if (vovdis >= vchrdy) return VOVDIS_VCHRDY_MESSAGE;
    return std::nullopt;
}

std::optional<std::string> buck_charge_ready_rule(double vovdis, double vload, double vchrdybuck) {
    // The higher of the two must stay below vchrdybuck; with vload at 0 and vovdis at 2.6, vovdis
    // decides.
    if (std::max(vovdis, vload) >= vchrdybuck) return VOVDIS_VLOAD_VCHRDYBUCK_MESSAGE;
    return std::nullopt;
}

std::optional<std::string> overcharge_rule(double vchrdy, double vovch) {
    if (vchrdy >= vovch) return VCHRDY_VOVCH_MESSAGE;
    return std::nullopt;
}

std::vector<std::string> storage_threshold_messages(const StorageThresholds& v) {
    std::vector<std::string> messages;
    // The order of this list is the order of the messages.
    for (auto message : {overdischarge_rule(v.vovdis, v.vchrdy),
                         buck_charge_ready_rule(v.vovdis, v.vload, v.vchrdybuck),
                         overcharge_rule(v.vchrdy, v.vovch)})
        if (message) messages.push_back(*message);
    return messages;
}

}  // namespace vyri2c
