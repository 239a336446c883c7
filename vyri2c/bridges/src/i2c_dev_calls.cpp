/*
 * Wraps the Linux calls on an I2C bus device so that a failure comes back as a negative errno in
 * the return value. system_i2c_dev_calls hands out the implementation, and on other systems throws
 * I2cBusError instead.
 */
#include "vyri2c/bridges/i2c_dev_calls.hpp"

#include "vyri2c/core/errors.hpp"

#if defined(__linux__)
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vyri2c {

#if defined(__linux__)

namespace {

// errno is read straight after the call, before anything can overwrite it: an open that fails with
// ENOENT (2) returns -2.
int result_or_error(int result) { return result < 0 ? -errno : result; }

class SystemI2cDevCalls : public I2cDevCalls {
public:
    int open(const std::string& path) override { return result_or_error(::open(path.c_str(), O_RDWR | O_CLOEXEC)); }
    int select_slave(int fd, int address) override { return result_or_error(::ioctl(fd, I2C_SLAVE, address)); }
    int smbus(int fd, i2c_smbus_ioctl_data& transfer) override {
        return result_or_error(::ioctl(fd, I2C_SMBUS, &transfer));
    }
    int close(int fd) override { return result_or_error(::close(fd)); }
};

}  // namespace

std::shared_ptr<I2cDevCalls> system_i2c_dev_calls() { return std::make_shared<SystemI2cDevCalls>(); }

#else

std::shared_ptr<I2cDevCalls> system_i2c_dev_calls() {
    throw I2cBusError("the Raspberry Pi bridge needs the Linux i2c-dev interface, which this system does not have");
}

#endif

}  // namespace vyri2c
