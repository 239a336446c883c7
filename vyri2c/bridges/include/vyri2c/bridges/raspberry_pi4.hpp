// A bridge over the I2C bus of a Raspberry Pi, through the Linux SMBus interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vyri2c/bridges/i2c_dev_calls.hpp"
#include "vyri2c/core/i2c_driver.hpp"
#include "vyri2c/core/clock.hpp"

namespace vyri2c {

class RaspberryPi4 : public I2cDriver {
public:
    // Opens /dev/i2c-<bus>; I2cBusError with the system's text when it cannot.
    explicit RaspberryPi4(int i2c_address, int bus = 1);
    RaspberryPi4(int i2c_address, int bus, std::shared_ptr<I2cDevCalls> calls, std::shared_ptr<Clock> clock);
    ~RaspberryPi4() override;

    // Bursts are loops of single SMBus transfers; every write is followed by a 0.1 s pause.
    std::vector<int> read_n_registers(int reg, int n) override;
    int read_register(int reg) override;
    void write_n_registers(int reg, const std::vector<int>& data) override;
    void write_register(int reg, int data) override;

private:
    int transfer(bool read, int reg, int value, const char* doing);
    [[noreturn]] void fail(int error, const std::string& doing, const std::string& fix = {}) const;

    std::shared_ptr<I2cDevCalls> calls_;
    std::shared_ptr<Clock> clock_;
    std::string device_path_;
    int i2cbus_ = -1;
};

}  // namespace vyri2c
