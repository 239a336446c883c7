// The I2C bus behind the bridge, as the bridge sees it.
#pragma once

#include <cstdint>

namespace vyrsim {

class I2cBus {
public:
    virtual ~I2cBus() = default;
    // START or repeated START with the 8-bit address byte; true when a slave acknowledges.
    virtual bool start(std::uint8_t address_byte) = 0;
    // A byte to the addressed slave; true when acknowledged.
    virtual bool write(std::uint8_t byte) = 0;
    virtual std::uint8_t read() = 0;
};

}  // namespace vyrsim
