// What a run does to the chip before, during and after its passes.
#include "vyr_monitoring/chip_setup.hpp"

#include <chrono>

#include "vyr_monitoring/run_state.hpp"

namespace vyr_monitoring {

namespace {

using vyri2c::Value;

// GPIO0 quasi-bidirectional (field 00), read as the chip's interrupt line; GPIO1 to GPIO3
// input-only (01).
constexpr int PORT_CONF_1_MONITORING = 0x54;
// The two cold limits at their lowest temperature and the two hot ones at their highest, so that
// the temperature protection never stops the run.
constexpr int TEMP_LIMIT_COLDEST = 255;
constexpr int TEMP_LIMIT_HOTTEST = 2;
constexpr std::chrono::milliseconds SETTLE_BEFORE_INTERRUPTS{100};

int byte_of(const Value& v) { return static_cast<int>(v.as_int()); }

// An MPPT source sampling every 116 ms would end the APM window early; it is moved to 233 ms with
// its ratio and wait time kept.
void slow_down_fast_mppt(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip, int regu0_address,
                         const std::vector<int>& regu) {
    const Value reg0 = regu[0];
    const Value reg1 = regu[1];
    if (chip.SRCxREGU0_to_vreg_mode(reg0) != Value("MPPT") || chip.SRCxREGU1_to_mppt_period(reg1) != Value(116))
        return;
    const auto pair = chip.SRCxREGUx_MPPT_setter(chip.SRCxREGU0_to_mppt_ratio(reg0), MONITORING_APM_WINDOW,
                                                 chip.SRCxREGU1_to_mppt_wait(reg1))
                          .as_list();
    bridge.write_n_registers(regu0_address, {byte_of(pair[0]), byte_of(pair[1])});
}

}  // namespace

void configure_chip_for_monitoring(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip, vyri2c::Clock& clock,
                                   std::vector<int>& backup) {
    const auto& reg = chip.REG();
    bridge.write_bridge_register(vyri2c::SC18IM704PWJ::CST::REG_PORT_CONF_1, PORT_CONF_1_MONITORING);
    backup = bridge.read_n_registers(0, static_cast<int>(reg.get_register_count()));

    bridge.write_register(reg["APM"], byte_of(chip.APM_setter(true, true, true, true, "power", MONITORING_APM_WINDOW)));
    bridge.write_register(reg["APMACC"], 0);
    bridge.write_register(reg["TEMPPROTECT"], byte_of(chip.TEMPPROTECT_setter(true)));
    bridge.write_register(reg["TEMPCOLDCH"], TEMP_LIMIT_COLDEST);
    bridge.write_register(reg["TEMPHOTCH"], TEMP_LIMIT_HOTTEST);
    bridge.write_register(reg["TEMPCOLDDIS"], TEMP_LIMIT_COLDEST);
    bridge.write_register(reg["TEMPHOTDIS"], TEMP_LIMIT_HOTTEST);

    const auto src1 = bridge.read_n_registers(reg["SRC1REGU0"], 2);
    const auto src2 = bridge.read_n_registers(reg["SRC2REGU0"], 2);
    slow_down_fast_mppt(bridge, chip, reg["SRC1REGU0"], src1);
    slow_down_fast_mppt(bridge, chip, reg["SRC2REGU0"], src2);

    clock.sleep_for(SETTLE_BEFORE_INTERRUPTS);

    const auto enables = chip.IRQENx_setter(vyri2c::Value::list("APMDONE")).as_list();
    bridge.write_register(reg["IRQEN0"], byte_of(enables[0]));
    bridge.write_register(reg["IRQEN1"], byte_of(enables[1]));
    bridge.read_register(reg["IRQFLG1"]);
    bridge.write_register(reg["CTRL"], 1);
}

bool interrupt_ready(vyri2c::SC18IM704PWJ& bridge) { return (bridge.read_gpio_port() & 1) != 0; }

void restore_registers(vyri2c::SC18IM704PWJ& bridge, const std::vector<int>& backup) {
    if (backup.empty()) return;
    bridge.write_n_registers(0, backup);
}

}  // namespace vyr_monitoring
