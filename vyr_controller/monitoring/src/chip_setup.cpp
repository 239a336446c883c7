// What a run does to the chip before, during and after its passes.
#include "vyr_monitoring/chip_setup.hpp"

#include <chrono>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/core/errors.hpp"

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

// What the set-up wrote, register by register, to be read back before CTRL loads it.
using Written = std::vector<std::pair<int, int>>;

void write_checked(vyri2c::SC18IM704PWJ& bridge, Written& written, int address, int value) {
    bridge.write_register(address, value);
    written.emplace_back(address, value);
}

// An MPPT source sampling every 116 ms would end the APM window early; it is moved to 233 ms with
// its ratio and wait time kept.
void slow_down_fast_mppt(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip, int regu0_address,
                         const std::vector<int>& regu, Written& written) {
    const Value reg0 = regu[0];
    const Value reg1 = regu[1];
    if (chip.SRCxREGU0_to_vreg_mode(reg0) != Value("MPPT") || chip.SRCxREGU1_to_mppt_period(reg1) != Value(116))
        return;
    const auto pair = chip.SRCxREGUx_MPPT_setter(chip.SRCxREGU0_to_mppt_ratio(reg0), MONITORING_APM_WINDOW,
                                                 chip.SRCxREGU1_to_mppt_wait(reg1))
                          .as_list();
    bridge.write_n_registers(regu0_address, {byte_of(pair[0]), byte_of(pair[1])});
    written.emplace_back(regu0_address, byte_of(pair[0]));
    written.emplace_back(regu0_address + 1, byte_of(pair[1]));
}

std::string differences_list(const vyri2c::VYR58641B& chip, const std::vector<vyri2c::RegisterDifference>& found,
                             const char* separator) {
    std::vector<std::string> lines;
    for (const auto& difference : found) lines.push_back(vyri2c::difference_text(chip.REG(), difference));
    return fmt::format("{}", fmt::join(lines, separator));
}

}  // namespace

void configure_chip_for_monitoring(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip, vyri2c::Clock& clock,
                                   std::vector<int>& backup) {
    const auto& reg = chip.REG();
    bridge.write_bridge_register(vyri2c::SC18IM704PWJ::CST::REG_PORT_CONF_1, PORT_CONF_1_MONITORING);
    // A corrupted backup would be written back as the user's configuration at the end.
    backup = vyri2c::steady_read(bridge, reg, 0, static_cast<int>(reg.get_register_count()));
    apply_monitoring_setup(bridge, chip, clock);
}

void apply_monitoring_setup(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip, vyri2c::Clock& clock) {
    const auto& reg = chip.REG();
    Written written;
    write_checked(bridge, written, reg["APM"], byte_of(chip.APM_setter(true, true, true, true, "power", MONITORING_APM_WINDOW)));
    write_checked(bridge, written, reg["APMACC"], 0);
    write_checked(bridge, written, reg["TEMPPROTECT"], byte_of(chip.TEMPPROTECT_setter(true)));
    write_checked(bridge, written, reg["TEMPCOLDCH"], TEMP_LIMIT_COLDEST);
    write_checked(bridge, written, reg["TEMPHOTCH"], TEMP_LIMIT_HOTTEST);
    write_checked(bridge, written, reg["TEMPCOLDDIS"], TEMP_LIMIT_COLDEST);
    write_checked(bridge, written, reg["TEMPHOTDIS"], TEMP_LIMIT_HOTTEST);

    const auto src1 = bridge.read_n_registers(reg["SRC1REGU0"], 2);
    const auto src2 = bridge.read_n_registers(reg["SRC2REGU0"], 2);
    slow_down_fast_mppt(bridge, chip, reg["SRC1REGU0"], src1, written);
    slow_down_fast_mppt(bridge, chip, reg["SRC2REGU0"], src2, written);

    clock.sleep_for(SETTLE_BEFORE_INTERRUPTS);

    const auto enables = chip.IRQENx_setter(vyri2c::Value::list("APMDONE")).as_list();
    write_checked(bridge, written, reg["IRQEN0"], byte_of(enables[0]));
    write_checked(bridge, written, reg["IRQEN1"], byte_of(enables[1]));
    // A register that ignored its write would leave a run that measures nothing, or the wrong thing.
    const auto differences = vyri2c::confirm_registers(bridge, written);
    if (!differences.empty())
        throw vyri2c::ChipStateError("The chip did not take the monitoring set-up: " +
                                     differences_list(chip, differences, "; ") + ".");
    bridge.read_register(reg["IRQFLG1"]);
    bridge.write_register(reg["CTRL"], 1);
}

bool interrupt_ready(vyri2c::SC18IM704PWJ& bridge) { return (bridge.read_gpio_port() & 1) != 0; }

std::vector<vyri2c::RegisterDifference> restore_registers(vyri2c::SC18IM704PWJ& bridge,
                                                          const vyri2c::VYR58641B& chip,
                                                          const std::vector<int>& backup) {
    if (backup.empty()) return {};
    const auto& reg = chip.REG();
    bridge.write_n_registers(0, backup);
    const int ctrl = reg["CTRL"];
    bridge.write_register(ctrl, 1);
    Written expected;
    for (const auto& r : reg.get_register_list())
        if (r.writable() && r.address < ctrl && static_cast<std::size_t>(r.address) < backup.size())
            expected.emplace_back(r.address, backup[static_cast<std::size_t>(r.address)]);
    return vyri2c::confirm_registers(bridge, expected);
}

std::string restore_differences_text(const vyri2c::VYR58641B& chip,
                                     const std::vector<vyri2c::RegisterDifference>& differences) {
    return "The registers saved before the run were written back, but the chip does not hold them all:\n  " +
           differences_list(chip, differences, "\n  ") +
           "\nRestore the registers again, or write a configuration before relying on the chip.";
}

std::string monitor_setup_text(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip) {
    const auto& reg = chip.REG();
    const int first = reg["APM"];
    const auto held = bridge.read_n_registers(first, reg["CTRL"] - first + 1);
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const auto r = reg.get_by_address(first + static_cast<int>(i));
        parts.push_back(fmt::format("{} 0x{:02X}", r ? r->name : "?", held[i]));
    }
    return fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace vyr_monitoring
