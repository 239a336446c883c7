// The storage thresholds of a register image, through the chip's own decoders.
#include "vyr_monitoring/run_storage_thresholds.hpp"

#include <string_view>

#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_monitoring {

StorageThresholds storage_thresholds(const std::vector<int>& registers) {
    const auto& chip = vyri2c::VYR58641B::get();
    const auto code = [&](std::string_view name) {
        const auto address = static_cast<std::size_t>(chip.REG()[name].address);
        // Checked before the index below, so an image too short for a threshold stops with that
        // register's name instead of reading past the vector.
        vyri2c::require(address < registers.size(), "the register image does not reach " + std::string(name));
        return vyri2c::Value(registers[address]);
    };
    // The three voltages fill StorageThresholds by position, so their order here must follow the
    // order of its fields.
    return {chip.VOVDIS_to_voltage(code("VOVDIS")).as_number(), chip.VCHRDY_to_voltage(code("VCHRDY")).as_number(),
            chip.VOVCH_to_voltage(code("VOVCH")).as_number()};
}

}  // namespace vyr_monitoring
