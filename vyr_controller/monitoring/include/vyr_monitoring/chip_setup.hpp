// What a run does to the chip: its set-up for monitoring, the interrupt poll and the restore.
#pragma once

#include <vector>

#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/clock.hpp"

namespace vyr_monitoring {

// The set-up after the bridge is open: GPIO configuration frame (0x57 0x02 0x54 0x50), the
// 49-byte backup, APM 0x1F, APMACC 0, TEMPPROTECT 1, the four temperature limits, the 116 ms to
// 233 ms MPPT rewrite of each source, a 0.1 s pause on the clock, IRQEN0/IRQEN1 for APMDONE alone,
// the IRQFLG1 read and CTRL 1. The backup is stored as soon as it is read, so that a set-up that
// fails half-way still leaves the registers to write back. Bridge errors pass through.
void configure_chip_for_monitoring(vyri2c::SC18IM704PWJ& bridge, const vyri2c::VYR58641B& chip, vyri2c::Clock& clock,
                                   std::vector<int>& backup);

// The GPIO read frame: the chip's interrupt line (GPIO0) is high.
bool interrupt_ready(vyri2c::SC18IM704PWJ& bridge);

// The backup written back in one burst from address 0.
void restore_registers(vyri2c::SC18IM704PWJ& bridge, const std::vector<int>& backup);

}  // namespace vyr_monitoring
