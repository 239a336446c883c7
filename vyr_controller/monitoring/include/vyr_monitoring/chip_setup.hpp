// What a run does to the chip: its set-up for monitoring, the interrupt poll and the restore.
#pragma once

#include <string>
#include <vector>

#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/trusted_reads.hpp"
#include "vyri2c/core/clock.hpp"

namespace vyr_monitoring {

// The set-up after the bridge is open: GPIO configuration frame (0x57 0x02 0x54 0x50), the
// 49-byte backup read until two reads agree, APM 0x1F, APMACC 0, TEMPPROTECT 1, the four
// temperature limits, the 116 ms to 233 ms MPPT rewrite of each source, a 0.1 s pause on the
// clock, IRQEN0/IRQEN1 for APMDONE alone, the set-up's registers read back, the IRQFLG1 read and
// CTRL 1. The backup is stored as soon as it is trusted, so that a set-up that fails half-way
// still leaves the registers to write back. ChipStateError when the backup reads never agree
// (nothing written then) or a register does not hold what the set-up wrote (CTRL not written
// then); bridge errors pass through.
void configure_chip_for_monitoring(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip, vyri2c::Clock& clock,
                                   std::vector<int>& backup);

// The set-up's writes after the backup, from APM to CTRL 1, as above: also what puts a run's
// measurement configuration back after a configuration written during the run overwrote it.
void apply_monitoring_setup(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip, vyri2c::Clock& clock);

// The GPIO read frame: the chip's interrupt line (GPIO0) is high.
bool interrupt_ready(vyri2c::SC18IM704PWJ& bridge);

// The backup written back in one burst from address 0, then CTRL 1 so that the chip runs it
// rather than the run's set-up (the backup's own CTRL is often 0), then the writable registers
// before CTRL read back: those that still differ from the backup. Nothing without a backup.
std::vector<vyri2c::RegisterDifference> restore_registers(vyri2c::SC18IM704PWJ& bridge,
                                                          const vyri2c::VYR58641B& chip,
                                                          const std::vector<int>& backup);

// The message for a restore whose read-back differs, one register a line.
std::string restore_differences_text(const vyri2c::VYR58641B& chip,
                                     const std::vector<vyri2c::RegisterDifference>& differences);

// The monitor's set-up as the chip holds it now, for a run whose windows do not come:
// "APM 0x1F, APMACC 0x00, IRQEN0 0x00, IRQEN1 0x40, CTRL 0x01".
std::string monitor_setup_text(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip);

}  // namespace vyr_monitoring
