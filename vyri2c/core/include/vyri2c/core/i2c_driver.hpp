// The interface every I2C bridge offers: 8-bit registers of one slave, singly or in bursts.
#pragma once

#include <cstdint>
#include <vector>

namespace vyri2c {

class I2cDriver {
public:
    explicit I2cDriver(int address) : i2c_address(address) {}
    virtual ~I2cDriver() = default;
    I2cDriver(const I2cDriver&) = delete;
    I2cDriver& operator=(const I2cDriver&) = delete;

    virtual std::vector<int> read_n_registers(int reg, int n) = 0;
    virtual int read_register(int reg) = 0;
    virtual void write_n_registers(int reg, const std::vector<int>& data) = 0;
    virtual void write_register(int reg, int data) = 0;

    const int i2c_address;
};

}  // namespace vyri2c
