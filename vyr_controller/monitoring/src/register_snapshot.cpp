// The chip's configuration registers as a run sets them, kept with its data log.
#include "vyr_monitoring/data_log.hpp"

namespace vyr_monitoring {

vyri2c::Value register_snapshot(vyri2c::I2cDriver& bridge, const vyri2c::VYR58641B& chip) {
    vyri2c::Map registers;
    for (const char* name : SNAPSHOT_REGISTERS)
        registers.push_back({name, bridge.read_register(chip.REG()[name].address)});
    return vyri2c::Value(std::move(registers));
}

}  // namespace vyr_monitoring
