#include "vyri2c/bridges/sc18im704pwj.hpp"

#include <utility>

#include <fmt/format.h>

#include "vyri2c/core/checked_bytes.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

SC18IM704PWJ::SC18IM704PWJ(int address, const PortCatalogue& ports, const std::string& serial_port)
    : SC18IM704PWJ(address, ports.open(serial_port)) {}

SC18IM704PWJ::SC18IM704PWJ(int address, std::unique_ptr<SerialLink> link)
    : I2cDriver(address), serialPort(std::move(link)) {
    require(serialPort != nullptr, "the bridge needs an open serial link");
}

std::vector<int> SC18IM704PWJ::read_n_registers(int reg, int n) {
    // Register address write, repeated START, read of n bytes, STOP: one I2C transaction.
    return request({CST::CMD_S, 2 * i2c_address, 1, reg, CST::CMD_S, 2 * i2c_address + 1, n, CST::CMD_P}, n);
}

int SC18IM704PWJ::read_register(int reg) { return read_n_registers(reg, 1).front(); }

void SC18IM704PWJ::write_n_registers(int reg, const std::vector<int>& data) {
    // The count covers the register address byte as well as the data.
    std::vector<int> frame{CST::CMD_S, 2 * i2c_address, static_cast<int>(data.size()) + 1, reg};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(CST::CMD_P);
    send(frame);
}

void SC18IM704PWJ::write_register(int reg, int data) { write_n_registers(reg, {data}); }

void SC18IM704PWJ::write_bridge_register(int reg, int value) { send({CST::CMD_W, reg, value, CST::CMD_P}); }

int SC18IM704PWJ::read_gpio_port() {
    return request({CST::CMD_I, CST::CMD_P}, 1).front();
}

void SC18IM704PWJ::send(const std::vector<int>& frame) {
    const auto bytes = checked_bytes(frame);
    serialPort->write(bytes, WRITE_TIMEOUT);
}

std::vector<int> SC18IM704PWJ::request(const std::vector<int>& frame, int n) {
    const auto bytes = checked_bytes(frame);
    // A reply byte that came after an earlier read gave up must not pass for this frame's answer.
    serialPort->discard_input();
    serialPort->write(bytes, WRITE_TIMEOUT);
    return receive(n);
}

std::vector<int> SC18IM704PWJ::receive(int n) {
    std::vector<int> reply;
    reply.reserve(static_cast<std::size_t>(n));
    while (static_cast<int>(reply.size()) < n) {
        const auto byte = serialPort->read_byte(READ_TIMEOUT);
        if (!byte) {
            throw ShortReadError(fmt::format("no reply from the bridge within {} s: {} of {} bytes received",
                                             READ_TIMEOUT.count() / 1000, reply.size(), n));
        }
        reply.push_back(*byte);
    }
    return reply;
}

}  // namespace vyri2c
