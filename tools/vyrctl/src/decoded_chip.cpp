/*
 * Reads the register map once and runs both decoders over that one byte image, appending the chip
 * model's readings after the panel's settings, so that every shown value comes from the same read.
 */
#include "decoded_chip.hpp"

#include "panel_data.hpp"
#include "register_map_read.hpp"

namespace vyrctl {

DecodedChip read_decoded_chip(vyri2c::I2cDriver& bridge, const ThermistorNetwork& network, const PowerScales& scales) {
    const auto& panels = panel_description();
    const auto& registers = panels.VYR_CLASS->REG();
    DecodedChip chip{read_register_map(bridge, registers), {}};
    chip.settings = decode_settings(panels.write_read_frame_configs, chip.bytes, network_entries(network));
    for (auto& reading : chip_readings(registers, chip.bytes, network, scales))
        chip.settings.push_back(std::move(reading));
    return chip;
}

}  // namespace vyrctl
