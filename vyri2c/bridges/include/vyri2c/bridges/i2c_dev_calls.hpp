// The Linux i2c-dev system calls the Raspberry Pi bridge makes, behind a seam that tests replace.
#pragma once

#include <memory>
#include <string>

struct i2c_smbus_ioctl_data;  // <linux/i2c-dev.h>

namespace vyri2c {

// Each call returns what the system call returns on success, or minus the error number.
class I2cDevCalls {
public:
    virtual ~I2cDevCalls() = default;
    virtual int open(const std::string& path) = 0;  // read-write
    virtual int select_slave(int fd, int address) = 0;  // ioctl I2C_SLAVE
    virtual int smbus(int fd, i2c_smbus_ioctl_data& transfer) = 0;  // ioctl I2C_SMBUS
    virtual int close(int fd) = 0;
};

// The system's own calls; I2cBusError on systems without i2c-dev.
std::shared_ptr<I2cDevCalls> system_i2c_dev_calls();

}  // namespace vyri2c
