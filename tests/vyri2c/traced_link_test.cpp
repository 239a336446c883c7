/*
 * Runs the SC18IM704PWJ bridge over a traced link and checks the entries that its frames, replies
 * and failures leave. In TracedKit the bridge writes to the traced link, which wraps a
 * RecordingLink on a scripted Wire, while the recorder's callback appends to the kit's list.
 * Replies come either from the queue in wire->replies or from wire->answer, which is given the
 * frame and returns the bytes to send back. Entry times are milliseconds on the virtual clock,
 * counted from the opening.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recording_link.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/bus_trace/traced_link.hpp"
#include "seen_entry.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyri2c;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

namespace {

using D = BusDirection;

// A bridge on a scripted wire, its link traced into a list.
struct TracedKit {
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::vector<BusEntry> entries;
    // The callback fills entries through this pointer, so a kit must not be moved once built.
    std::shared_ptr<BusRecorder> recorder =
        std::make_shared<BusRecorder>([this](BusEntry e) { entries.push_back(std::move(e)); }, clock);
    // Declared last and so destroyed first: closing the link records one more entry, which needs
    // the list still alive.
    std::unique_ptr<SC18IM704PWJ> bridge;

    TracedKit() {
        // Gives the clock a start other than zero before the link opens, so that times counted
        // from the clock's own zero would show up as 7 ms too large.
        clock->advance(7ms);
        bridge = std::make_unique<SC18IM704PWJ>(81, traced_link(recorder, std::make_unique<RecordingLink>(wire), "SIM"));
    }

    // The entries after the one that tells of the opening.
    std::vector<Seen> seen() const {
        std::vector<Seen> out;
        for (std::size_t i = 1; i < entries.size(); ++i)
            out.push_back({entries[i].direction, entries[i].bytes, entries[i].meaning});
        return out;
    }
};

// 0x53 and 0x50 are ASCII S and P, start and stop. The frame writes one byte, register 5, to 0xA2,
// then starts again with 0xA3 to read three bytes.
const Bytes READ_VOVDIS_3{0x53, 0xA2, 0x01, 0x05, 0x53, 0xA3, 0x03, 0x50};
// ASCII R and P around 0x0A, the bridge's own I2C status register, not a register of the chip.
const Bytes STATUS_READ{0x52, 0x0A, 0x50};

}  // namespace

TEST(TracedLink, WithoutARecorderTheLinkIsNotWrapped) {
    auto link = std::make_unique<RecordingLink>(std::make_shared<Wire>());
    auto* raw = link.get();
    EXPECT_EQ(traced_link(nullptr, std::move(link), "SIM").get(), raw);
}

TEST(TracedLink, FramesAndRepliesAreEntriesInTheOrderTheyCrossTheWire) {
    struct Case {
        const char* name;
        Bytes replies;
        std::function<void(SC18IM704PWJ&)> call;
        std::vector<Seen> expected;
    };
    // The count in a write frame includes the register number, so three values give 0x04. A write
    // takes no reply, which leaves the queued bytes for the read after it. In the last case the
    // three bytes asked for are still decoded although the fourth makes the read throw.
    const Case cases[] = {
        {"write then read back", {0x06, 0x05, 0x3A},
         [](auto& b) {
             b.write_n_registers(5, {6, 5, 0x3A});
             b.read_n_registers(5, 3);
         },
         {{D::SENT, {0x53, 0xA2, 0x04, 0x05, 0x06, 0x05, 0x3A, 0x50},
           "S 0xA2 W 3 bytes from 0x05: VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A P"},
          {D::SENT, READ_VOVDIS_3, "S 0xA2 W 0x05 (VOVDIS) S 0xA3 R 3 bytes P"},
          {D::RECEIVED, {0x06, 0x05, 0x3A}, "S 0xA3 R 3 bytes from 0x05 → VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A"}}},
        {"alignment check", {0xF0, 0x02},
         [](auto& b) { b.check_alignment(); },
         {{D::SENT, {0x52, 0x00, 0x01, 0x50}, "R bridge 0x00 0x01 P (alignment check)"},
          {D::RECEIVED, {0xF0, 0x02}, "R bridge 0x00 0x01 → F0 02 (alignment check)"}}},
        {"GPIO read", {0x04},
         [](auto& b) { b.read_gpio_port(); },
         {{D::SENT, {0x49, 0x50}, "I P (GPIO read)"}, {D::RECEIVED, {0x04}, "GPIO read → 0x04"}}},
        {"trailing byte", {0x06, 0x05, 0x3A, 0x77},
         [](auto& b) { EXPECT_THROW(b.read_n_registers(5, 3), ShortReadError); },
         {{D::SENT, READ_VOVDIS_3, "S 0xA2 W 0x05 (VOVDIS) S 0xA3 R 3 bytes P"},
          {D::RECEIVED, {0x06, 0x05, 0x3A}, "S 0xA3 R 3 bytes from 0x05 → VOVDIS=0x06 VCHRDY=0x05 VOVCH=0x3A"},
          {D::RECEIVED, {0x77}, "trailing byte: it answers no request"}}},
    };
    for (const auto& c : cases) {
        TracedKit kit;
        kit.wire->replies.assign(c.replies.begin(), c.replies.end());
        c.call(*kit.bridge);
        EXPECT_EQ(kit.seen(), c.expected) << c.name;
    }
}

TEST(TracedLink, ATimeOutAndTheNackTheBridgeReportsAreEntriesOfTheirOwn) {
    TracedKit kit;
    // The chip does not answer; the bridge's status tells why.
    kit.wire->answer = [](const Bytes& frame) { return frame == STATUS_READ ? Bytes{0xF1} : Bytes{}; };
    // After the time-out the bridge asks for its status by itself, before the exception reaches
    // the caller. The answer 0xF1 leaves two entries: the reply as received, and an event that
    // says what it means.
    EXPECT_THROW(kit.bridge->read_n_registers(5, 3), ShortReadError);
    const std::vector<Seen> expected{
        {D::SENT, READ_VOVDIS_3, "S 0xA2 W 0x05 (VOVDIS) S 0xA3 R 3 bytes P"},
        {D::EVENT, {}, "time-out: no reply byte within 2 s (0 of 3 received)"},
        {D::SENT, STATUS_READ, "R bridge 0x0A P (I2C status)"},
        {D::RECEIVED, {0xF1}, "R bridge 0x0A → F1 (I2C status: NACK on address)"},
        {D::EVENT, {}, "NACK on address: no slave acknowledged the address of the last transfer"},
    };
    EXPECT_EQ(kit.seen(), expected);
}

TEST(TracedLink, AReplyCutShortIsShownAsFarAsItCameBeforeItsTimeOut) {
    TracedKit kit;
    // Every frame but the status request gets a single byte, so the read of three stops after the
    // first.
    kit.wire->answer = [](const Bytes& frame) { return frame == STATUS_READ ? Bytes{0xF0} : Bytes{0x06}; };
    EXPECT_THROW(kit.bridge->read_n_registers(5, 3), ShortReadError);
    const auto seen = kit.seen();
    // A fatal check, since the lines below index up to seen[2]. The count is a lower bound because
    // more entries may follow the time-out.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1], (Seen{D::RECEIVED, {0x06}, "S 0xA3 R 3 bytes from 0x05 → VOVDIS=0x06 (cut short: 1 of 3)"}));
    EXPECT_EQ(seen[2], (Seen{D::EVENT, {}, "time-out: no reply byte within 2 s (1 of 3 received)"}));
}

TEST(TracedLink, TimesCountFromTheOpeningOfTheConnectionWhichItsFirstAndLastEntriesTell) {
    TracedKit kit;
    // Moving the clock inside the answer puts the reply 12.5 ms after its frame: sent at 3.0 ms,
    // received at 15.5 ms.
    kit.wire->answer = [&kit](const Bytes&) {
        kit.clock->advance(12500us);
        return Bytes{0x06};
    };
    kit.clock->advance(3ms);
    kit.bridge->read_register(5);
    // Destroying the bridge also destroys the link it owns, which records the closing. With the
    // opening, the request and the reply that makes four entries.
    kit.bridge.reset();
    ASSERT_EQ(kit.entries.size(), 4u);
    EXPECT_EQ(kit.entries.front().meaning, "connection to SIM opened");
    EXPECT_DOUBLE_EQ(kit.entries[0].time_ms, 0.0);
    EXPECT_DOUBLE_EQ(kit.entries[1].time_ms, 3.0);
    EXPECT_DOUBLE_EQ(kit.entries[2].time_ms, 15.5);
    EXPECT_EQ(kit.entries.back().meaning, "connection closed");
}

TEST(TracedLink, AFrameThePortDidNotTakeIsAnEventAndTheFailurePassesOn) {
    TracedKit kit;
    // The port refuses the frame, so its bytes appear in an EVENT and not as SENT. Register 23 is
    // 0x17, and the count 0x02 covers it and the value.
    kit.wire->unplugged = true;
    EXPECT_THROW(kit.bridge->write_register(23, 1), SerialError);
    const std::vector<Seen> expected{{D::EVENT, {0x53, 0xA2, 0x02, 0x17, 0x01, 0x50}, "not sent: device disconnected"}};
    EXPECT_EQ(kit.seen(), expected);
}
