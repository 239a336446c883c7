// The emulated SC18IM704 UART-to-I2C bridge: its command parser, internal registers and GPIO port.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "vyrsim/i2c_bus.hpp"

namespace vyrsim {

// Internal register addresses of the bridge.
enum BridgeRegister : int {
    BRG0, BRG1, PORT_CONF_1, PORT_CONF_2, IO_STATE, RESERVED, I2C_ADR, I2C_CLK_L, I2C_CLK_H,
    I2C_TO, I2C_STAT, BRIDGE_REGISTER_COUNT
};

// What the bridge keeps while it stays powered; the defaults are those of power-on.
struct BridgeState {
    std::array<std::uint8_t, BRIDGE_REGISTER_COUNT> registers{0xF0, 0x02, 0x55, 0x55, 0x00, 0x00,
                                                              0x26, 0x13, 0x00, 0x66, 0xF0};
    std::uint8_t latch = 0xFF;

    bool operator==(const BridgeState&) const = default;
};

class Bridge {
public:
    static constexpr int REGISTER_COUNT = BRIDGE_REGISTER_COUNT;
    static constexpr std::uint8_t I2C_OK = 0xF0;
    static constexpr std::uint8_t I2C_NACK_ON_ADDRESS = 0xF1;
    static constexpr std::uint8_t I2C_NACK_ON_DATA = 0xF2;

    // lines() gives the levels that the board drives onto the GPIO pins (bit n for GPIOn).
    Bridge(I2cBus& bus, std::function<std::uint8_t()> lines);

    // One byte from the host; the bridge's answer, if any, is appended to reply.
    void receive(std::uint8_t byte, std::vector<std::uint8_t>& reply);

    // The levels the 'I' command reports.
    std::uint8_t gpio_pins() const;
    bool asleep() const { return state_ == State::ASLEEP; }

    BridgeState state() const { return {registers_, latch_}; }
    // Takes over a state awake and between frames: a frame the last host broke off is dropped.
    // The baud rate stays at its power-on value, which the bridge never leaves.
    void restore(const BridgeState& state);

    // Called after every complete frame with its bytes and the bridge's answer.
    using FrameObserver = std::function<void(std::span<const std::uint8_t> frame,
                                             std::span<const std::uint8_t> reply)>;
    void set_frame_observer(FrameObserver observer) { observer_ = std::move(observer); }

private:
    enum class State {
        IDLE, START_ADDRESS, START_COUNT, START_DATA, START_NEXT, WRITE_REGISTER, WRITE_VALUE,
        READ_REGISTER, GPIO_READ_STOP, GPIO_WRITE_VALUE, GPIO_WRITE_STOP, SLEEP_KEY1, SLEEP_KEY2,
        SLEEP_STOP, ASLEEP
    };
    struct Transfer {
        std::uint8_t address_byte;
        std::uint8_t count;
        std::vector<std::uint8_t> data;
    };

    void begin(std::uint8_t byte);
    void finish(std::vector<std::uint8_t>& reply, std::size_t reply_start);
    void run_transfers(std::vector<std::uint8_t>& reply);
    void write_register(std::uint8_t index, std::uint8_t value);
    std::uint8_t read_register(std::uint8_t index) const;

    I2cBus& bus_;
    std::function<std::uint8_t()> lines_;
    std::array<std::uint8_t, REGISTER_COUNT> registers_ = BridgeState{}.registers;
    std::uint8_t latch_ = BridgeState{}.latch;
    State state_ = State::IDLE;
    std::vector<std::uint8_t> frame_;
    std::vector<Transfer> transfers_;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> register_writes_;
    std::vector<std::uint8_t> register_reads_;
    FrameObserver observer_;
};

}  // namespace vyrsim
