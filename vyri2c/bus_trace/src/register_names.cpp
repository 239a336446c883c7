/*
 * Gives the registers of one chip their names, by I2C address and register address. Lookups for
 * another address or an unnamed register find nothing, and label then falls back to the number, as
 * in 0x05.
 */
#include "vyri2c/bus_trace/register_names.hpp"

#include <fmt/format.h>

#include "vyri2c/chips/vyr58641b.hpp"

namespace vyri2c {

RegisterNames::RegisterNames(const VYRxxxxx& chip) : i2c_address_(chip.I2C_ADDR()) {
    for (const auto& reg : chip.REG().get_register_list())
        if (0 <= reg.address && reg.address < static_cast<int>(names_.size())) names_[reg.address] = reg.name;
}

const std::string* RegisterNames::name(int i2c_address, int reg) const {
    if (i2c_address != i2c_address_ || reg < 0 || reg >= static_cast<int>(names_.size())) return nullptr;
    const auto& known = names_[static_cast<std::size_t>(reg)];
    return known.empty() ? nullptr : &known;
}

std::string RegisterNames::label(int i2c_address, int reg) const {
    const auto* known = name(i2c_address, reg);
    return known ? *known : fmt::format("0x{:02X}", reg);
}

const RegisterNames& vyr58641b_register_names() {
    // Built on the first call and kept to the program's end, so pointers to it stay valid.
    static const RegisterNames names(VYR58641B::get());
    return names;
}

}  // namespace vyri2c
