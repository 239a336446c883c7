// The NXP SC18IM704 UART-to-I2C bridge of the evaluation kit, driven over a serial link.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "vyri2c/core/i2c_driver.hpp"
#include "vyri2c/bridges/port_catalogue.hpp"
#include "vyri2c/bridges/serial_link.hpp"

namespace vyri2c {

class SC18IM704PWJ : public I2cDriver {
public:
    // Command characters and internal register addresses of the bridge.
    struct CST {
        static constexpr int CMD_S = 0x53;
        static constexpr int CMD_P = 0x50;
        static constexpr int CMD_R = 0x52;
        static constexpr int CMD_W = 0x57;
        static constexpr int CMD_I = 0x49;
        static constexpr int CMD_O = 0x4F;
        static constexpr int CMD_Z = 0x5A;
        static constexpr int REG_BRG_0 = 0;
        static constexpr int REG_BRG_1 = 1;
        static constexpr int REG_PORT_CONF_1 = 2;
        static constexpr int REG_PORT_CONF_2 = 3;
        static constexpr int REG_IO_STATE = 4;
        static constexpr int REG_I2C_ADR = 6;
        static constexpr int REG_I2C_CLK_L = 7;
        static constexpr int REG_I2C_CLK_H = 8;
        static constexpr int REG_I2C_TO = 9;
        static constexpr int REG_I2C_STAT = 10;
    };

    // How long each reply byte may take before the read fails.
    static constexpr std::chrono::milliseconds READ_TIMEOUT{2000};
    // How long the port may take to accept a frame (the longest, 259 bytes, takes 0.27 s at 9600 baud).
    static constexpr std::chrono::milliseconds WRITE_TIMEOUT{2000};

    // Opens the port of that name in the catalogue at once; SerialError when it cannot.
    SC18IM704PWJ(int i2c_address, const PortCatalogue& ports, const std::string& serial_port);
    SC18IM704PWJ(int i2c_address, std::unique_ptr<SerialLink> link);

    std::vector<int> read_n_registers(int reg, int n) override;
    int read_register(int reg) override;
    void write_n_registers(int reg, const std::vector<int>& data) override;
    void write_register(int reg, int data) override;

    // Frames addressed to the bridge itself, which the monitoring loop sends: a write of one of its
    // internal registers (nothing is answered), and a read of its GPIO port (one byte answered).
    void write_bridge_register(int reg, int value);
    int read_gpio_port();

    // Public so that callers can send bridge frames of their own on the same connection.
    std::unique_ptr<SerialLink> serialPort;

private:
    void send(const std::vector<int>& frame);
    // Sends a frame that the bridge answers with n bytes, and takes them.
    std::vector<int> request(const std::vector<int>& frame, int n);
    std::vector<int> receive(int n);
};

}  // namespace vyri2c
