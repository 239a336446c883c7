// The names of one chip's registers, as the bus log gives them to the addresses of its transfers.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "vyri2c/chips/vyrxxxxx.hpp"

namespace vyri2c {

class RegisterNames {
public:
    // No chip: every register is shown by its address.
    RegisterNames() = default;
    // The chip's registers at its I2C address.
    explicit RegisterNames(const VYRxxxxx& chip);

    // "VOVDIS" for register 5 of the chip, nothing for another slave or an address off the map.
    const std::string* name(int i2c_address, int reg) const;
    // The name, or the address as "0x2C" when it has none.
    std::string label(int i2c_address, int reg) const;

private:
    std::optional<int> i2c_address_;
    std::array<std::string, 256> names_;
};

// The VYR58641B's, at 0x51.
const RegisterNames& vyr58641b_register_names();

}  // namespace vyri2c
