// Average power monitor and 5 V charger codecs, by name.
#include "operation_binding.hpp"

namespace vyri2c {

// Names bind by position to the member's parameters, and op checks their number but not their
// order. Swapping "en" and "cven" of CHG5V_setter would still build, yet named arguments would
// then reach the wrong parameter.
std::vector<Operation> monitor_operations() {
    using binding::op;
    using C = VYR58641B;
    const auto reg = {"reg"};
    // The list length must equal the member's parameter count: three registers for the source and
    // buck counters, two for the CH5V ones. APMxCH5V_to_energy_J spells its names out because
    // i5vcc and vsto follow its two registers.
    const auto bytes3 = {"reg0", "reg1", "reg2"};
    const auto bytes2 = {"reg0", "reg1"};
    return {
        op("APM_setter", {"src1en", "src2en", "loaden", "chg5ven", "mode", "window"},
           &C::APM_setter),
        op("APM_to_src1_apm_en", reg, &C::APM_to_src1_apm_en),
        op("APM_to_src2_apm_en", reg, &C::APM_to_src2_apm_en),
        op("APM_to_load_apm_en", reg, &C::APM_to_load_apm_en),
        op("APM_to_5V_charger_en", reg, &C::APM_to_5V_charger_en),
        op("APM_to_apm_mode", reg, &C::APM_to_apm_mode),
        op("APM_to_apm_window", reg, &C::APM_to_apm_window),
        op("APMACC_setter", {"apm_count"}, &C::APMACC_setter),
        op("APMACC_to_apm_count", reg, &C::APMACC_to_apm_count),
        op("APMxSRCx_to_counter_data", bytes3, &C::APMxSRCx_to_counter_data),
        op("APMxBUCK_to_counter_data", bytes3, &C::APMxBUCK_to_counter_data),
        op("APMxSRCx_to_power_data", bytes3, &C::APMxSRCx_to_power_data),
        op("APMxBUCK_to_power_data", bytes3, &C::APMxBUCK_to_power_data),
        op("APMxCH5V_to_counter_data", bytes2, &C::APMxCH5V_to_counter_data),
        op("APMxCH5V_to_charge_time_ms", bytes2, &C::APMxCH5V_to_charge_time_ms),
        op("APMxCH5V_to_energy_J", {"reg0", "reg1", "i5vcc", "vsto"}, &C::APMxCH5V_to_energy_J),
        op("CHG5V_setter", {"en", "cven", "thresh"}, &C::CHG5V_setter),
        op("CHG5V_to_threshold", reg, &C::CHG5V_to_threshold),
        op("CHG5V_to_constant_voltage_enable", reg, &C::CHG5V_to_constant_voltage_enable),
        op("CHG5V_to_charger_enable", reg, &C::CHG5V_to_charger_enable),
    };
}

}  // namespace vyri2c
