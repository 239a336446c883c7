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
    // The bridge answers reads of its own registers at once, without the I2C bus: its first byte
    // within PROMPT_REPLY_TIME (a few byte times and the USB converter's latency), each byte
    // within BRIDGE_REPLY_TIMEOUT. A first byte that takes longer than the prompt time is an
    // earlier request's late reply arriving, not the answer.
    static constexpr std::chrono::milliseconds PROMPT_REPLY_TIME{100};
    static constexpr std::chrono::milliseconds BRIDGE_REPLY_TIMEOUT{250};
    // About three byte times at 9600 baud: a byte after a complete reply within this time belongs
    // to no request of ours.
    static constexpr std::chrono::milliseconds QUIET_TIME{3};
    // How long the line must stay quiet before a stray reply counts as over.
    static constexpr std::chrono::milliseconds SETTLE_TIME{50};
    // The baud-rate generator at its power-on values for 9600 baud: 7.3728 MHz / (16 + 0x02F0).
    static constexpr int BRG_0_POWER_ON = 0xF0;
    static constexpr int BRG_1_POWER_ON = 0x02;

    // Opens the port of that name in the catalogue at once; SerialError when it cannot.
    SC18IM704PWJ(int i2c_address, const PortCatalogue& ports, const std::string& serial_port);
    SC18IM704PWJ(int i2c_address, std::unique_ptr<SerialLink> link);

    std::vector<int> read_n_registers(int reg, int n) override;
    int read_register(int reg) override;
    void write_n_registers(int reg, const std::vector<int>& data) override;
    void write_register(int reg, int data) override;

    // Proves that the next reply will answer the next request: reads the baud-rate registers,
    // whose values are known, once in each order if the first answer is wrong, so that the first
    // probe's own late reply cannot pass the second. ReplyError when the bridge does not answer or
    // the replies stay out of step. Called right after opening, and by the driver itself before
    // the next transfer after a read failed.
    void check_alignment();

    // Frames addressed to the bridge itself, which the monitoring loop sends: a write of one of its
    // internal registers (nothing is answered), and a read of its GPIO port (one byte answered).
    void write_bridge_register(int reg, int value);
    int read_gpio_port();

    // Public so that callers can send bridge frames of their own on the same connection.
    std::unique_ptr<SerialLink> serialPort;

private:
    void send(const std::vector<int>& frame);
    // Sends a frame that the bridge answers with n bytes, and takes them; ReplyError when they do
    // not all come, or more come.
    std::vector<int> request(const std::vector<int>& frame, int n);
    // Whether the bridge answers the frame with exactly the expected bytes, or at all.
    enum class Probe { EXPECTED, WRONG, SILENT };
    Probe probe(const std::vector<int>& frame, const std::vector<int>& expected);
    // Why a reply did not come, as the bridge's I2C status tells it, and whether the USB link
    // may be at fault.
    struct Cause {
        std::string text;
        bool about_link;
    };
    Cause silence_cause();
    void wait_until_quiet();
    // A transfer failed: the stream may be out of step until the next check.
    bool needs_alignment_ = false;
};

}  // namespace vyri2c
