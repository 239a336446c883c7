// The order that the storage-voltage thresholds must keep, with the texts that refuse a breach.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vyri2c {

inline constexpr const char* VOVDIS_VCHRDY_MESSAGE =
    "Vovdis should be at least 100mV below Vchrdy.\n\n"
    "It is forbidden to have Vovdis superior or even equal to Vchrdy.";
inline constexpr const char* VOVDIS_VLOAD_VCHRDYBUCK_MESSAGE =
    "Vovdis and Vload should be at least 100mV below Vchrdybuck.\n\n"
    "It is forbidden to have Vovdis superior or even equal to Vchrdybuck.";
inline constexpr const char* VCHRDY_VOVCH_MESSAGE =
    "Vchrdy should be at least 100mV below Vovch\n\n"
    "It is forbidden to have Vchrdy superior or even equal to Vovch.";

// Each rule gives its message when it fails. Only equal or higher values fail: the 100 mV of the
// texts is advice, not a margin that is tested.
// The overdischarge threshold at or above charge-ready.
std::optional<std::string> overdischarge_rule(double vovdis, double vchrdy);
// The larger of the overdischarge threshold and the buck output (0.0 when off) at or above the
// buck's charge-ready threshold.
std::optional<std::string> buck_charge_ready_rule(double vovdis, double vload, double vchrdybuck);
// Charge-ready at or above the overcharge threshold.
std::optional<std::string> overcharge_rule(double vchrdy, double vovch);

struct StorageThresholds {
    double vovdis = 0.0;
    double vchrdy = 0.0;
    double vovch = 0.0;
    double vchrdybuck = 0.0;
    double vload = 0.0;
};

// The messages of the failing rules in the order above; an interlock shows the first.
std::vector<std::string> storage_threshold_messages(const StorageThresholds& volts);

}  // namespace vyri2c
