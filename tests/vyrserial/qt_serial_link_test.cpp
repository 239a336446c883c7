/*
 * Drives the real serial link over a pseudo-terminal, with the test itself playing the device at
 * the far end. Tests open the port by device path, or by name through the port catalogue, then
 * compare what each end sent with what the other received. Silence must come back as an empty
 * optional, while a blocked write, a hang-up and a missing port must throw SerialError.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "pseudo_terminal.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/bridges/serial_link.hpp"
#include "vyrserial/qt_serial_link.hpp"
#include "vyrserial/ports.hpp"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes every_byte_value() {
    Bytes bytes(256);
    std::iota(bytes.begin(), bytes.end(), 0);
    return bytes;
}

class QtSerialLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_core_application();
    }
    PseudoTerminal kit;
    // Built before SetUp runs, so in the first test it exists before the application object does;
    // ports are opened only in the test bodies.
    vyri2c::PortCatalogue ports = vyrserial::port_catalogue();
};

}  // namespace

// Line-discipline processing (CR/LF mapping, XON/XOFF, signal characters) would corrupt frames.
TEST_F(QtSerialLinkTest, EveryByteValueCrossesUnchangedBothWays) {
    vyrserial::QtSerialLink link(kit.device_path());
    const auto all = every_byte_value();

    link.write(all, 2s);
    EXPECT_EQ(kit.read_exactly(all.size()), all);

    kit.write(all);
    Bytes received;
    // The ASSERT stops at the first lost byte; otherwise each missing byte would cost another 2 s
    // wait.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto byte = link.read_byte(2s);
        ASSERT_TRUE(byte.has_value()) << "byte " << i;
        received.push_back(*byte);
    }
    EXPECT_EQ(received, all);
}

TEST_F(QtSerialLinkTest, SilenceGivesNoByteAndLeavesTheLinkUsable) {
    vyrserial::QtSerialLink link(kit.device_path());
    EXPECT_EQ(link.read_byte(50ms), std::nullopt);
    kit.write({0x5A});
    EXPECT_EQ(link.read_byte(2s), std::optional<std::uint8_t>(0x5A));
}

TEST_F(QtSerialLinkTest, DiscardDropsWhatWaitsAndKeepsWhatComesAfter) {
    vyrserial::QtSerialLink link(kit.device_path());
    kit.write({0xEE, 0xEF});
    ASSERT_EQ(link.read_byte(2s), std::optional<std::uint8_t>(0xEE));  // the rest now waits in the port
    link.discard_input();
    kit.write({0x42});
    EXPECT_EQ(link.read_byte(2s), std::optional<std::uint8_t>(0x42));
    // Silence after 0x42 shows that 0xEF was dropped, not merely delivered late.
    EXPECT_EQ(link.read_byte(50ms), std::nullopt);
}

// The kit reads nothing, so the terminal's buffer fills and the port stops taking bytes.
TEST_F(QtSerialLinkTest, WriteThatTheKitDoesNotTakeFailsAtItsTimeOut) {
    vyrserial::QtSerialLink link(kit.device_path());
    // 1 << 20 is 1,048,576 bytes, far more than a terminal buffers, so the write cannot finish
    // unless the far end reads.
    const Bytes flood(1 << 20, 0x55);
    try {
        link.write(flood, 200ms);
        FAIL() << "a blocked write returned";
    } catch (const vyri2c::SerialError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(kit.device_path()), std::string::npos) << message;
        EXPECT_NE(message.find("not taken within 200 ms"), std::string::npos) << message;
    }
}

TEST_F(QtSerialLinkTest, UnpluggedKitIsASerialError) {
    vyrserial::QtSerialLink link(kit.device_path());
    kit.close_master();
    EXPECT_THROW(link.read_byte(2s), vyri2c::SerialError);
}

TEST_F(QtSerialLinkTest, PortThatDoesNotExistCannotBeOpened) {
    try {
        ports.open("ttyVYRMISSING");
        FAIL() << "a missing port was opened";
    } catch (const vyri2c::SerialError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("/dev/ttyVYRMISSING"), std::string::npos) << message;
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    }
}

TEST_F(QtSerialLinkTest, BridgeReadsAndWritesThroughAPseudoTerminal) {
    vyri2c::SC18IM704PWJ bridge(81, ports, kit.port_name());
    kit.write({0xEE});  // late reply to an earlier request, which must not pass for this one's
    // Gives the stale byte time to reach the port before the request goes out; arriving later, it
    // would sit in front of the genuine reply.
    std::this_thread::sleep_for(100ms);

    // Reply bytes that a cooked terminal would alter or swallow.
    const Bytes reply{0x0D, 0x0A, 0x11, 0x13, 0x03, 0xFF, 0x00};
    // The read below blocks until its reply comes, so the far end needs its own thread. It takes
    // the whole 8-byte request before answering, which also leaves nothing of it for the later
    // read_exactly(6).
    auto request = std::async(std::launch::async, [&] {
        auto frame = kit.read_exactly(8);
        kit.write(reply);
        return frame;
    });
    EXPECT_EQ(bridge.read_n_registers(0x10, 7), std::vector<int>(reply.begin(), reply.end()));
    // Address 81 is sent shifted left with the direction in bit 0: 81 * 2 = 0xA2 to write, 0xA3 to
    // read. The frame writes one byte, register 0x10, then asks for 7.
    EXPECT_EQ(request.get(), (Bytes{0x53, 0xA2, 0x01, 0x10, 0x53, 0xA3, 0x07, 0x50}));

    bridge.write_register(23, 1);
    EXPECT_EQ(kit.read_exactly(6), (Bytes{0x53, 0xA2, 0x02, 0x17, 0x01, 0x50}));
}
