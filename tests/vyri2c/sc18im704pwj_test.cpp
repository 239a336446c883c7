/*
 * Pins down the bytes the SC18IM704PWJ driver puts on the serial line and the waits it makes for
 * replies. A Kit gives the driver a RecordingLink, and the test keeps the Wire behind it: replies
 * are filled in before the call, then frames, timeouts and discards are compared after it.
 * Requests that expect an answer discard old input first and end with a short quiet wait, while
 * writes leave the input alone. The later tests cover arguments that do not fit a frame, replies
 * that stay incomplete and a port that is lost.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "recording_link.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"

using namespace vyri2c;
using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

namespace {

// The wire has to be declared before the bridge, since the link handed to the bridge is built from
// it. Both then share the Wire, which lets a test look at it while the bridge owns the link.
struct Kit {
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    SC18IM704PWJ bridge;

    explicit Kit(int address = 81) : bridge(address, std::make_unique<RecordingLink>(wire)) {}
};

std::vector<int> iota_values(int count, int first) {
    std::vector<int> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), first);
    return values;
}

}  // namespace

TEST(SC18IM704PWJ, ReadsSendOneTransactionWaitTwoSecondsPerReplyByteThenAQuietTime) {
    struct Case {
        const char* name;
        int reg, n;
        Bytes frame;
    };
    // The frame first writes the register number (0xA2, one byte, the register), then reads with
    // 0xA3 and the count: 49 is 0x31, and 255 is 0xFF, the most that one byte can hold.
    const Case cases[] = {
        {"one register", 5, 1, {0x53, 0xA2, 0x01, 0x05, 0x53, 0xA3, 0x01, 0x50}},
        {"register image", 0, 49, {0x53, 0xA2, 0x01, 0x00, 0x53, 0xA3, 0x31, 0x50}},
        {"largest burst", 0xE0, 255, {0x53, 0xA2, 0x01, 0xE0, 0x53, 0xA3, 0xFF, 0x50}},
    };
    for (const auto& c : cases) {
        Kit kit;
        const auto expected = iota_values(c.n, 0);
        // Even the largest case counts from 0 to 254, so each value fits a byte and a lost or
        // swapped one would show.
        kit.wire->replies.assign(expected.begin(), expected.end());

        EXPECT_EQ(kit.bridge.read_n_registers(c.reg, c.n), expected) << c.name;
        EXPECT_EQ(kit.wire->frames, std::vector<Bytes>{c.frame}) << c.name;
        // One wait of two seconds for each expected byte, then the quiet time that catches a byte
        // too many. For a single register that makes two reads in all.
        auto timeouts = std::vector<milliseconds>(c.n, milliseconds(2000));
        timeouts.push_back(SC18IM704PWJ::QUIET_TIME);
        EXPECT_EQ(kit.wire->read_timeouts, timeouts) << c.name;
    }
}

TEST(SC18IM704PWJ, ReadRegisterReturnsTheSingleReplyByte) {
    Kit kit;
    kit.wire->replies = {0x9C};
    EXPECT_EQ(kit.bridge.read_register(5), 0x9C);
}

TEST(SC18IM704PWJ, WritesSendTheExactFrameAndReadNothing) {
    const auto image = iota_values(49, 100);
    // The count byte covers the register number as well as the data: 1 + 49 = 50, which is 0x32.
    // The values 100 to 148 follow the register 0x00.
    Bytes image_frame{0x53, 0xA2, 0x32, 0x00};
    image_frame.insert(image_frame.end(), image.begin(), image.end());
    image_frame.push_back(0x50);

    struct Case {
        const char* name;
        std::function<void(SC18IM704PWJ&)> call;
        Bytes frame;
    };
    // A burst without data is still sent, as a frame with count 1 that holds just the register
    // number.
    const Case cases[] = {
        {"49-value image", [&](auto& b) { b.write_n_registers(0, image); }, image_frame},
        {"single register", [](auto& b) { b.write_register(23, 1); }, {0x53, 0xA2, 0x02, 0x17, 0x01, 0x50}},
        {"no data", [](auto& b) { b.write_n_registers(9, {}); }, {0x53, 0xA2, 0x01, 0x09, 0x50}},
        {"bridge GPIO configuration",
         [](auto& b) { b.write_bridge_register(SC18IM704PWJ::CST::REG_PORT_CONF_1, 0x54); },
         {0x57, 0x02, 0x54, 0x50}},
    };
    for (const auto& c : cases) {
        Kit kit;
        // A byte is left waiting in the input, to prove below that a write neither reads nor
        // discards it.
        kit.wire->stale = {0xEE};
        c.call(kit.bridge);
        EXPECT_EQ(kit.wire->frames, std::vector<Bytes>{c.frame}) << c.name;
        EXPECT_EQ(kit.wire->write_timeouts, std::vector<milliseconds>{milliseconds(2000)}) << c.name;
        EXPECT_TRUE(kit.wire->read_timeouts.empty()) << c.name;
        // Nothing answers a write, so waiting input is left alone.
        EXPECT_TRUE(kit.wire->discards.empty()) << c.name;
        EXPECT_EQ(kit.wire->stale.size(), 1u) << c.name;
    }
}

TEST(SC18IM704PWJ, InputLeftOverIsDiscardedBeforeEveryRequestSoItCannotPassForTheAnswer) {
    struct Case {
        const char* name;
        std::function<std::vector<int>(SC18IM704PWJ&)> call;
        Bytes frame;
        std::deque<std::uint8_t> reply;
    };
    const Case cases[] = {
        {"register", [](auto& b) { return std::vector<int>{b.read_register(5)}; },
         {0x53, 0xA2, 0x01, 0x05, 0x53, 0xA3, 0x01, 0x50}, {0x42}},
        {"burst", [](auto& b) { return b.read_n_registers(0x1C, 2); },
         {0x53, 0xA2, 0x01, 0x1C, 0x53, 0xA3, 0x02, 0x50}, {0x42, 0x43}},
        {"GPIO port", [](auto& b) { return std::vector<int>{b.read_gpio_port()}; }, {0x49, 0x50}, {0x42}},
    };
    for (const auto& c : cases) {
        Kit kit;
        // If these bytes were not discarded, the read would return 0xEE and not 0x42. The link
        // serves stale bytes before replies, and a discard clears the stale ones alone, so the
        // real answer is still there for the request.
        kit.wire->stale = {0xEE, 0xEF};  // a reply that came after an earlier read gave up
        kit.wire->replies = c.reply;
        const auto answer = c.call(kit.bridge);
        EXPECT_EQ(answer.front(), 0x42) << c.name;
        EXPECT_EQ(kit.wire->discards, std::vector<std::size_t>{0}) << c.name << ": discarded before the frame";
        EXPECT_EQ(kit.wire->frames, std::vector<Bytes>{c.frame}) << c.name << ": the wire sees only the frame";
    }
}

TEST(SC18IM704PWJ, SlaveAddressBytesFollowTheConstructionAddress) {
    Kit kit(0x20);
    kit.wire->replies = {0};
    kit.bridge.read_register(1);
    kit.bridge.write_register(1, 2);
    // The address is doubled for writing and one is added for reading: 0x20 becomes 0x40 and 0x41.
    // The second read form is missing from the write frame, which needs no reply.
    EXPECT_EQ(kit.wire->frames, (std::vector<Bytes>{{0x53, 0x40, 0x01, 0x01, 0x53, 0x41, 0x01, 0x50},
                                                    {0x53, 0x40, 0x02, 0x01, 0x02, 0x50}}));
}

TEST(SC18IM704PWJ, GpioReadSendsItsFrameAndTakesOneByte) {
    Kit kit;
    kit.wire->replies = {0xFE};
    EXPECT_EQ(kit.bridge.read_gpio_port(), 0xFE);
    EXPECT_EQ(kit.wire->frames, (std::vector<Bytes>{{0x49, 0x50}}));
    // The port read waits like a register read: two seconds for its byte, then the quiet time.
    EXPECT_EQ(kit.wire->read_timeouts, (std::vector<milliseconds>{milliseconds(2000), SC18IM704PWJ::QUIET_TIME}));
}

TEST(SC18IM704PWJ, FrameByteOutOfRangeIsRejectedBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        int address;
        std::function<void(SC18IM704PWJ&)> call;
    };
    // Several cases sit just past a limit. 255 data values plus the register number make a count
    // of 256, and the address 0x80 gives 257 in its read form; neither fits a byte. The burst with
    // -1 at its end shows that all values are checked before the frame is written.
    const Case cases[] = {
        {"value above 255", 81, [](auto& b) { b.write_register(3, 256); }},
        {"negative value in a burst", 81, [](auto& b) { b.write_n_registers(3, {1, 2, -1}); }},
        {"register above 255", 81, [](auto& b) { b.read_register(256); }},
        {"read of 256 bytes", 81, [](auto& b) { b.read_n_registers(0, 256); }},
        {"negative count", 81, [](auto& b) { b.read_n_registers(0, -1); }},
        {"255 data values", 81, [](auto& b) { b.write_n_registers(0, std::vector<int>(255, 0)); }},
        {"address whose read form exceeds a byte", 0x7F + 1, [](auto& b) { b.read_register(0); }},
        {"bridge register value", 81, [](auto& b) { b.write_bridge_register(2, 0x154); }},
    };
    for (const auto& c : cases) {
        // Building the bridge with the address 0x80 is accepted here; the refusal is expected from
        // the call below.
        Kit kit(c.address);
        // Plenty of replies are waiting, so a call that wrongly went through would succeed and be
        // noticed, not fail for lack of an answer.
        kit.wire->replies.assign(300, 0);
        EXPECT_THROW(c.call(kit.bridge), AssertionError) << c.name;
        EXPECT_TRUE(kit.wire->frames.empty()) << c.name;
        EXPECT_TRUE(kit.wire->read_timeouts.empty()) << c.name;
    }
}

TEST(SC18IM704PWJ, LargestWriteStillFits) {
    Kit kit;
    // 254 values plus the register number give a count of 255, or 0xFF. The other five bytes of
    // the frame are the opening byte, the address, the count, the register and the closing byte.
    kit.bridge.write_n_registers(0, std::vector<int>(254, 0xFF));
    ASSERT_EQ(kit.wire->frames.size(), 1u);
    EXPECT_EQ(kit.wire->frames[0].size(), 254u + 5u);
    EXPECT_EQ(kit.wire->frames[0][2], 0xFF);
}

TEST(SC18IM704PWJ, MissingReplyByteFailsTheWholeReadAtThatByte) {
    Kit kit;
    // Two bytes for a read of three: the first two waits succeed and the third finds the queue
    // empty. The partial data must not be returned, and the message has to say how far the read
    // got.
    kit.wire->replies = {0x11, 0x22};
    try {
        kit.bridge.read_n_registers(0, 3);
        FAIL() << "a partial reply was accepted";
    } catch (const ShortReadError& e) {
        EXPECT_NE(std::string(e.what()).find("2 of 3"), std::string::npos) << e.what();
    }
    // Three reply bytes waited for, then the bridge's I2C status asked for.
    EXPECT_EQ(kit.wire->read_timeouts,
              (std::vector<milliseconds>{2000ms, 2000ms, 2000ms, SC18IM704PWJ::BRIDGE_REPLY_TIMEOUT}));

    // The next call starts clean: the dropped bytes do not leak into it.
    kit.wire->answer = [](const Bytes& frame) { return frame[0] == 'R' ? Bytes{0xF0, 0x02} : Bytes{0x33}; };
    // After the failed read the driver first sends its alignment probe, the frame that begins with
    // 'R', and gets 0xF0 0x02. Then the read itself is answered with 0x33.
    EXPECT_EQ(kit.bridge.read_register(0), 0x33);
}

TEST(SC18IM704PWJ, SilentGpioPortIsAShortRead) {
    Kit kit;
    // No reply is scripted, so the single byte never arrives. The error type is the same as for a
    // register read that comes up short.
    EXPECT_THROW(kit.bridge.read_gpio_port(), ShortReadError);
}

TEST(SC18IM704PWJ, LostPortFailsWithTheSerialError) {
    const std::function<void(SC18IM704PWJ&)> calls[] = {
        [](auto& b) { b.read_register(0); },
        [](auto& b) { b.write_register(0, 0); },
        [](auto& b) { b.read_gpio_port(); },
    };
    for (const auto& call : calls) {
        Kit kit;
        // From here on writing, reading and discarding all throw, so it does not matter which of
        // them a call uses first. The link's SerialError has to reach the caller as it is.
        kit.wire->unplugged = true;
        EXPECT_THROW(call(kit.bridge), SerialError);
    }
}
