/*
 * Checks how the bridge driver notices that replies no longer belong to the requests they follow,
 * and how it names the cause of a failed read. Each Kit joins a driver to a scripted Wire; the
 * test sets what the wire answers to each frame, makes a call, and compares the frames sent and
 * the cause that outcome_of takes from the exception. Alignment is tested by a probe with a known
 * answer, which may be repeated once in another form. After a read times out, a status request
 * decides between a silent chip and a dead link.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recording_link.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyri2c;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The two probes ask for the same two registers in opposite order, so their right answers differ:
// 0xF0 0x02 for this one and 0x02 0xF0 for the next. A late answer to the first can therefore not
// be taken for an answer to the second.
const Bytes CHECK{0x52, 0x00, 0x01, 0x50};
const Bytes CHECK_REVERSED{0x52, 0x01, 0x00, 0x50};
const Bytes STATUS{0x52, 0x0A, 0x50};
// 0xA2 is the device address 81 doubled and 0xA3 is its read form, one higher. 0xE0 is the
// register, and the 0x01 near the end is the number of bytes to read.
const Bytes READ_PN0{0x53, 0xA2, 0x01, 0xE0, 0x53, 0xA3, 0x01, 0x50};

struct Kit {
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    SC18IM704PWJ bridge{81, std::make_unique<RecordingLink>(wire)};

    // A bridge that answers its own registers at their power-on values, and the given status.
    void answer_like_a_bridge(std::optional<std::uint8_t> status = std::nullopt) {
        // The status is captured by value because the wire keeps this function after the call has
        // returned. An unknown frame, or a status request when no status was given, gets an empty
        // answer, which the driver sees as silence.
        wire->answer = [status](const Bytes& frame) -> Bytes {
            if (frame == CHECK) return {0xF0, 0x02};
            if (frame == CHECK_REVERSED) return {0x02, 0xF0};
            if (frame == STATUS && status) return {*status};
            return {};
        };
    }
};

struct Outcome {
    std::string cause;
    bool about_link = true;
};

// Catches BridgeError alone; an exception of an unrelated type ends the test as a failure.
Outcome outcome_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const BridgeError& e) {
        return {connection_failure_cause(e), concerns_usb_link(e)};
    }
    return {"(no failure)", true};
}

}  // namespace

TEST(ReplyAlignment, CheckReadsTheBaudRateRegistersAndPassesOnTheirPowerOnValues) {
    Kit kit;
    kit.answer_like_a_bridge();
    kit.bridge.check_alignment();
    EXPECT_EQ(kit.wire->frames, std::vector<Bytes>{CHECK});
    // The input was discarded once, when no frame had been written yet.
    EXPECT_EQ(kit.wire->discards, std::vector<std::size_t>{0});
    // Two reads fetch the two reply bytes. The third waits for the quiet time, to see that nothing
    // follows them.
    EXPECT_EQ(kit.wire->read_timeouts,
              (std::vector<std::chrono::milliseconds>{SC18IM704PWJ::PROMPT_REPLY_TIME,
                                                      SC18IM704PWJ::BRIDGE_REPLY_TIMEOUT, SC18IM704PWJ::QUIET_TIME}));
}

TEST(ReplyAlignment, EachWayTheCheckEnds) {
    struct Case {
        const char* name;
        // Bytes of an earlier request that reach the host after the check's discard.
        Bytes in_flight;
        // The answers to the first and the second probe.
        Bytes first, second;
        std::string cause;
        std::size_t frames;
    };
    // With five late bytes in front, the first probe reads wrong values, and what remains must be
    // gone before the second is sent. When nothing at all arrives, a second probe would tell no
    // more, so one frame is expected.
    const Case cases[] = {
        {"a late reply in front of the first answer: the second probe passes",
         {0x31, 0x34, 0x36, 0x38, 0x35}, {0xF0, 0x02}, {0x02, 0xF0}, "(no failure)", 2},
        {"the first probe's own reply comes late, during the second: it cannot pass",
         {0x31}, {}, {0xF0, 0x02}, replies_out_of_step(), 2},
        {"wrong twice", {0x00, 0x00}, {0x00, 0x00}, {0x00, 0x00}, replies_out_of_step(), 2},
        {"a byte trails the right answer", {}, {0xF0, 0x02, 0x7E}, {0x02, 0xF0}, "(no failure)", 2},
        {"nothing answers", {}, {}, {}, bridge_silent(), 1},
    };
    for (const auto& c : cases) {
        Kit kit;
        // These go into the replies and not into the stale bytes: discard_input clears just the
        // latter, so they survive the discard as if they had arrived after it.
        kit.wire->replies.assign(c.in_flight.begin(), c.in_flight.end());
        // The counter lives inside the function object and starts at 0 for each case. The first
        // frame gets the first answer, later ones the second.
        kit.wire->answer = [&c, probes = 0](const Bytes&) mutable { return ++probes == 1 ? c.first : c.second; };
        EXPECT_EQ(outcome_of([&] { kit.bridge.check_alignment(); }).cause, c.cause) << c.name;
        ASSERT_EQ(kit.wire->frames.size(), c.frames) << c.name;
        EXPECT_EQ(kit.wire->frames[0], CHECK) << c.name;
        if (c.frames == 2) {
            EXPECT_EQ(kit.wire->frames[1], CHECK_REVERSED) << c.name;
        }
    }
}

TEST(ReplyAlignment, AByteAfterACompleteReplyFailsTheTransferAndTheNextTransferChecksFirst) {
    Kit kit;
    // One register is read, so 0x31 completes the reply and 0x34 is one byte too many.
    kit.wire->replies = {0x31, 0x34};
    const auto outcome = outcome_of([&] { kit.bridge.read_register(0xE0); });
    EXPECT_EQ(outcome.cause, replies_out_of_step());
    EXPECT_FALSE(outcome.about_link);

    kit.wire->answer = [](const Bytes& frame) {
        return frame == CHECK ? Bytes{0xF0, 0x02} : frame == READ_PN0 ? Bytes{0x31} : Bytes{};
    };
    kit.wire->frames.clear();
    EXPECT_EQ(kit.bridge.read_register(0xE0), 0x31);
    // The failed transfer left the driver unsure of its position, so it sends a probe before the
    // next request.
    EXPECT_EQ(kit.wire->frames, (std::vector<Bytes>{CHECK, READ_PN0}));
    // Once aligned, the driver does not check again.
    kit.wire->frames.clear();
    kit.bridge.read_register(0xE0);
    EXPECT_EQ(kit.wire->frames, std::vector<Bytes>{READ_PN0});
}

TEST(ReplyAlignment, AfterAReadTimeOutTheBridgeStatusTellsASilentChipFromADeadLink) {
    struct Case {
        const char* name;
        std::optional<std::uint8_t> status;
        std::string cause;
        bool about_link;
    };
    const Case cases[] = {
        {"no answer to the status request", std::nullopt, bridge_silent(), true},
        {"the chip does not acknowledge its address", 0xF1, chip_not_acknowledging(81), false},
        {"the chip does not acknowledge a data byte", 0xF2, data_not_acknowledged(81), false},
        {"the I2C bus timed out", 0xF8, i2c_bus_timed_out(81), false},
        {"all went well on I2C", 0xF0, reply_lost(SC18IM704PWJ::READ_TIMEOUT), true},
    };
    for (const auto& c : cases) {
        Kit kit;
        kit.answer_like_a_bridge(c.status);
        // Asks for 49 registers, 0x31 in the frame below. The wire answers that frame with
        // nothing, so the read fails at its first byte and the driver goes on to ask for the
        // status.
        const auto outcome = outcome_of([&] { kit.bridge.read_n_registers(0, 49); });
        EXPECT_EQ(outcome.cause, c.cause) << c.name;
        EXPECT_EQ(outcome.about_link, c.about_link) << c.name;
        const Bytes read_image{0x53, 0xA2, 0x01, 0x00, 0x53, 0xA3, 0x31, 0x50};
        // The status is requested once in each case, even when it stays unanswered, and the read
        // itself is not repeated.
        EXPECT_EQ(kit.wire->frames, (std::vector<Bytes>{read_image, STATUS})) << c.name;
    }
}

TEST(ReplyAlignment, CauseLinesReadAsTheUserSeesThem) {
    EXPECT_EQ(bridge_silent(), "The kit's bridge does not answer: is the USB converter connected and the kit powered?");
    EXPECT_EQ(chip_not_acknowledging(81),
              "The kit's bridge answers, but the chip at I2C address 0x51 (81) does not acknowledge: is it powered, "
              "is the jumper set?");
}
