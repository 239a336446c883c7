#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim_bench.hpp"
#include "vyrsim/bridge.hpp"
#include "vyrsim/kit.hpp"

using Bytes = std::vector<std::uint8_t>;

namespace {

class BridgeProtocol : public ::testing::Test {
protected:
    Bytes send(const Bytes& bytes) { return kit.receive(bytes); }
    std::uint8_t i2c_status() { return send({'R', 0x0A, 'P'}).at(0); }

    std::shared_ptr<vyri2c::VirtualClock> clock = std::make_shared<vyri2c::VirtualClock>();
    vyrsim::Kit kit{clock};
};

}  // namespace

TEST_F(BridgeProtocol, InternalRegistersHoldTheirPowerOnValues) {
    EXPECT_EQ(send({'R', 0, 1, 2, 3, 6, 7, 8, 9, 10, 'P'}),
              (Bytes{0xF0, 0x02, 0x55, 0x55, 0x26, 0x13, 0x00, 0x66, 0xF0}));
}

TEST_F(BridgeProtocol, RegisterWritesLandExceptOnStatusAndReserved) {
    EXPECT_EQ(send({'W', 0x02, 0x54, 0x07, 0x20, 0x0A, 0x00, 0x05, 0x77, 'P'}), Bytes{});
    EXPECT_EQ(send({'R', 0x02, 0x07, 0x0A, 0x05, 'P'}), (Bytes{0x54, 0x20, 0xF0, 0x00}));
}

// The host's line runs at the power-on rate: the driver checks it by reading F0 02 back.
TEST_F(BridgeProtocol, TheBaudRateStaysAtItsPowerOnValue) {
    EXPECT_EQ(send({'W', 0x00, 0x30, 0x01, 0x00, 0x07, 0x20, 'P'}), Bytes{});
    EXPECT_EQ(send({'R', 0x00, 0x01, 0x07, 'P'}), (Bytes{0xF0, 0x02, 0x20}));

    vyrsim::BridgeState stored;
    stored.registers[vyrsim::BRG0] = 0x30;
    stored.registers[vyrsim::BRG1] = 0x00;
    stored.registers[vyrsim::I2C_CLK_L] = 0x21;
    kit.restore({kit.state().chip, stored}, {});
    EXPECT_EQ(send({'R', 0x00, 0x01, 0x07, 'P'}), (Bytes{0xF0, 0x02, 0x21}));
    EXPECT_EQ(kit.state().bridge.registers[vyrsim::BRG0], 0xF0) << "a saved state holds it too";
}

TEST_F(BridgeProtocol, ReadFrameAnswersExactlyCountBytesFromTheChip) {
    const int pn0 = addr("PN0");
    EXPECT_EQ(send({'S', 0xA2, 0x01, std::uint8_t(pn0), 'S', 0xA3, 0x05, 'P'}),
              (Bytes{'1', '4', '6', '8', '5'}));
    EXPECT_EQ(send({'S', 0xA3, 0x00, 'P'}), Bytes{});
    EXPECT_EQ(i2c_status(), vyrsim::Bridge::I2C_OK);
}

// The count, not the byte value, ends the data: 0x50 and 0x53 are ordinary data bytes.
TEST_F(BridgeProtocol, DataBytesThatLookLikeCommandsAreData) {
    const auto vovdis = std::uint8_t(addr("VOVDIS"));
    EXPECT_EQ(send({'S', 0xA2, 0x03, vovdis, 'P', 'S', 'P'}), Bytes{});
    EXPECT_EQ(send({'S', 0xA2, 0x01, vovdis, 'S', 0xA3, 0x02, 'P'}), (Bytes{'P', 'S'}));
}

TEST_F(BridgeProtocol, UnacknowledgedFramesAreDroppedAndReportedInTheStatus) {
    // Another slave address: no reply at all, and the write does not reach the chip either.
    EXPECT_EQ(send({'S', 0x50, 0x01, 0x00, 'S', 0x51, 0x02, 'P'}), Bytes{});
    EXPECT_EQ(i2c_status(), vyrsim::Bridge::I2C_NACK_ON_ADDRESS);

    // A data byte to an address the map does not hold is not acknowledged.
    EXPECT_EQ(send({'S', 0xA2, 0x02, 0x40, 0x12, 'P'}), Bytes{});
    EXPECT_EQ(i2c_status(), vyrsim::Bridge::I2C_NACK_ON_DATA);

    EXPECT_EQ(send({'S', 0xA2, 0x01, 0x40, 'S', 0xA3, 0x01, 'P'}), Bytes{0x00});
    EXPECT_EQ(i2c_status(), vyrsim::Bridge::I2C_OK);

    vyrsim::Faults absent;
    absent.chip_absent = true;
    kit.set_faults(absent);
    EXPECT_EQ(send({'S', 0xA2, 0x01, 0x00, 'S', 0xA3, 0x01, 'P'}), Bytes{});
    EXPECT_EQ(i2c_status(), vyrsim::Bridge::I2C_NACK_ON_ADDRESS);
}

TEST_F(BridgeProtocol, ABrokenOffFrameIsDroppedAndTheNextCommandServed) {
    const auto vovdis = std::uint8_t(addr("VOVDIS"));
    // A START frame cut short by a GPIO read: the write never happens, the read is answered.
    EXPECT_EQ(send({'S', 0xA2, 0x02, vovdis, 0x09, 'I', 'P'}).size(), 1u);
    EXPECT_EQ(send({'S', 0xA2, 0x01, vovdis, 'S', 0xA3, 0x01, 'P'}), Bytes{0x06});
    EXPECT_EQ(send({'x', 'I', 'P'}).size(), 1u);
}

TEST_F(BridgeProtocol, PowerDownSwallowsTheWakeUpByte) {
    EXPECT_EQ(send({'Z', 0x5A, 0xA5, 'P'}), Bytes{});
    EXPECT_TRUE(kit.bridge().asleep());
    EXPECT_EQ(send({'I', 'P'}), Bytes{});  // 'I' wakes the bridge and is lost; 'P' alone is ignored
    EXPECT_EQ(send({'I', 'P'}).size(), 1u);
    // A wrong key is not a power-down.
    EXPECT_EQ(send({'Z', 0x5A, 0x00, 'I', 'P'}).size(), 1u);
    EXPECT_FALSE(kit.bridge().asleep());
}

// GPIO0 carries the chip's interrupt (high at power-on: I2CRDY is flagged and enabled).
TEST_F(BridgeProtocol, GpioReadFollowsEachPinModeAndTheOutputLatch) {
    struct Case {
        std::uint8_t port_conf_1;
        std::uint8_t latch;
        bool interrupt;
        int gpio0;
    };
    const Case cases[] = {
        {0x55, 0x00, true, 1},   // input only: the line
        {0x55, 0xFF, false, 0},
        {0x54, 0xFF, true, 1},   // quasi-bidirectional, latch high: the line
        {0x54, 0xFF, false, 0},
        {0x54, 0xFE, true, 0},   // quasi-bidirectional, latch low: pulled low
        {0x56, 0xFE, true, 0},   // push-pull: the latch
        {0x56, 0xFF, false, 1},
        {0x57, 0xFF, true, 1},   // open drain: latch and line
        {0x57, 0xFE, true, 0},
    };
    for (const auto& c : cases) {
        vyrsim::Kit fresh(clock);
        auto io = [&](const Bytes& b) { return fresh.receive(b); };
        if (!c.interrupt) io({'S', 0xA2, 0x01, std::uint8_t(addr("IRQFLG0")), 'S', 0xA3, 0x01, 'P'});
        io({'W', 0x02, c.port_conf_1, 'P'});
        io({'O', c.latch, 'P'});
        const Bytes by_command = io({'I', 'P'});
        const Bytes by_register = io({'R', 0x04, 'P'});
        ASSERT_EQ(by_command.size(), 1u);
        EXPECT_EQ(by_command[0] & 1, c.gpio0) << int(c.port_conf_1) << " " << int(c.latch);
        EXPECT_EQ(by_register, by_command);
    }
}
