/*
 * Reads and writes the chip's registers over a Linux I2C bus device, one SMBus byte-data transfer
 * per register. The constructor opens the bus and selects the slave address on the descriptor,
 * which transfer then uses until the destructor closes it. The burst methods check the whole
 * register range first and then loop over the single-register ones. A failed open, selection or
 * transfer ends in fail, which throws I2cBusError with the device path, the action and the
 * system's message.
 */
#include "vyri2c/bridges/raspberry_pi4.hpp"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "vyri2c/core/checked_bytes.hpp"
#include "vyri2c/core/errors.hpp"

#if defined(__linux__)
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#endif

namespace vyri2c {

namespace {

constexpr std::chrono::milliseconds PAUSE_AFTER_OPEN{200};
constexpr std::chrono::milliseconds PAUSE_AFTER_WRITE{100};

// A burst must stay within the 8-bit register space; checked before the first transfer.
void require_span(int reg, std::size_t count) {
    // The sum is one past the last register: register 250 with a count of 6 gives 256 and passes,
    // a count of 7 is refused.
    require(0 <= reg && reg + static_cast<long>(count) <= 256,
            fmt::format("registers {} to {} are outside 0..255", reg, reg + static_cast<long>(count) - 1));
}

// What the user does about a bus that does not open.
std::string open_fix(int error) {
    if (error == ENOENT) return "enable I2C on the Raspberry Pi (raspi-config, Interface Options) or check --bus";
    if (error == EACCES || error == EPERM) return "add yourself to the group i2c and log in again";
    return {};
}

}  // namespace

RaspberryPi4::RaspberryPi4(int address, int bus) : RaspberryPi4(address, bus, system_i2c_dev_calls(), real_clock()) {}

RaspberryPi4::RaspberryPi4(int address, int bus, std::shared_ptr<I2cDevCalls> calls,
                           std::shared_ptr<Clock> clock)
    : I2cDriver(address), calls_(std::move(calls)), clock_(std::move(clock)), device_path_(fmt::format("/dev/i2c-{}", bus)) {
    require(calls_ && clock_);
    const int fd = calls_->open(device_path_);
    if (fd < 0) fail(-fd, "cannot open the bus", open_fix(-fd));
    if (const int error = calls_->select_slave(fd, i2c_address); error < 0) {
        // The destructor does not run when this constructor throws, so the descriptor must be
        // closed here. The error is already held in a variable, so close cannot disturb the
        // message.
        calls_->close(fd);
        fail(-error, fmt::format("cannot address device {}", i2c_address));
    }
    i2cbus_ = fd;
    clock_->sleep_for(PAUSE_AFTER_OPEN);
}

RaspberryPi4::~RaspberryPi4() { calls_->close(i2cbus_); }

std::vector<int> RaspberryPi4::read_n_registers(int reg, int n) {
    require(n >= 0, "negative register count");
    require_span(reg, static_cast<std::size_t>(n));
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(n));
    // Each register is a transfer of its own, so the values need not stem from one moment; a
    // failure midway throws and discards those already read.
    for (int i = 0; i < n; ++i) values.push_back(read_register(reg + i));
    return values;
}

int RaspberryPi4::read_register(int reg) { return transfer(true, reg, 0, "read"); }

void RaspberryPi4::write_n_registers(int reg, const std::vector<int>& data) {
    // The whole burst is refused before any of it reaches the chip.
    require_span(reg, data.size());
    (void)checked_bytes(data);
    // A bus failure midway leaves the earlier registers written. The pause follows every byte, so
    // ten registers take at least a second.
    for (std::size_t i = 0; i < data.size(); ++i) write_register(reg + static_cast<int>(i), data[i]);
}

void RaspberryPi4::write_register(int reg, int data) {
    transfer(false, reg, data, "write");
    clock_->sleep_for(PAUSE_AFTER_WRITE);
}

int RaspberryPi4::transfer(bool read, int reg, int value, const char* doing) {
#if defined(__linux__)
    i2c_smbus_data data{};
    // For a read this is a placeholder that the kernel overwrites with the register's value.
    data.byte = checked_byte(value);
    i2c_smbus_ioctl_data args{};
    args.read_write = read ? I2C_SMBUS_READ : I2C_SMBUS_WRITE;
    args.command = checked_byte(reg);
    args.size = I2C_SMBUS_BYTE_DATA;
    args.data = &data;
    if (const int error = calls_->smbus(i2cbus_, args); error < 0) {
        fail(-error, fmt::format("{} of register {} of device {} failed", doing, reg, i2c_address));
    }
    return data.byte;
#else
    (void)read, (void)reg, (void)value, (void)doing;
    throw I2cBusError("the Raspberry Pi bridge needs the Linux i2c-dev interface");
#endif
}

void RaspberryPi4::fail(int error, const std::string& doing, const std::string& fix) const {
    const std::string reason = fmt::format("{}: {}: {}", device_path_, doing, std::system_category().message(error));
    throw I2cBusError(fix.empty() ? reason : reason + ": " + fix);
}

}  // namespace vyri2c
