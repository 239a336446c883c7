/*
 * Injects faults into a simulated kit and checks what the driver above it reports, down to the
 * text of the connection failure. A fault is switched on with set() and stays in force until it is
 * changed or kit->set_faults({}) clears them all; several tests then repeat a request to show what
 * the fault left behind. Delays and time-outs are measured on the bench's clock, read before and
 * after a request. The last tests cover line timing and the SIM entry in the port catalogue.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connection_cause.hpp"
#include "sim_bench.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/bridges/port_catalogue.hpp"

using namespace std::chrono_literals;
using vyri2c::SC18IM704PWJ;

namespace {

// Changes a copy of the current faults and hands it back whole, so faults set earlier stay in
// force. An exception from set_faults reaches the caller, which the test of out-of-range settings
// relies on.
void set(SimBench& sim, auto change) {
    vyrsim::Faults f = sim.kit->faults();
    change(f);
    sim.kit->set_faults(f);
}

int pn0() { return addr("PN0"); }

using fixtures::cause_of;

}  // namespace

TEST(Faults, UnpluggingKillsOpenLinksForGoodAndBlocksNewOnes) {
    SimBench sim;
    set(sim, [](auto& f) { f.unplugged = true; });
    EXPECT_THROW(sim.bridge.read_register(pn0()), vyri2c::SerialError);
    EXPECT_THROW(sim.bridge.write_register(addr("VOVDIS"), 9), vyri2c::SerialError);
    EXPECT_THROW(vyrsim::SimLink{sim.kit}, vyri2c::SerialError);
    EXPECT_EQ(cause_of([&] { sim.bridge.read_register(pn0()); }), "Port SIM is gone: was the converter unplugged?");
    EXPECT_EQ(cause_of([&] { vyrsim::SimLink{sim.kit}; }), "No such port: SIM.");

    set(sim, [](auto& f) { f.unplugged = false; });
    EXPECT_THROW(sim.bridge.read_register(pn0()), vyri2c::SerialError) << "a pulled cable leaves the port dead";
    // The replacement needs a new SimLink on the same kit; the old bridge keeps its dead link. '1'
    // is the first character of the part number 14685, which starts at PN0.
    SC18IM704PWJ replugged(81, std::make_unique<vyrsim::SimLink>(sim.kit));
    EXPECT_EQ(replugged.read_register(pn0()), '1');
}

TEST(Faults, MuteAndAbsentChipTimeOutReads) {
    struct Case {
        const char* what;
        void (*fault)(vyrsim::Faults&);
        bool write_lands;
        std::string cause;
    };
    // A mute bridge still passes the write on, so VOVDIS reads 9 once the fault is gone. With the
    // chip absent nothing takes the write, and the power-on value 6 remains.
    const Case cases[] = {
        {"mute", [](vyrsim::Faults& f) { f.mute = true; }, true, vyri2c::bridge_silent()},
        {"chip absent", [](vyrsim::Faults& f) { f.chip_absent = true; }, false, vyri2c::chip_not_acknowledging(81)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimBench sim;
        set(sim, c.fault);
        sim.write("VOVDIS", 9);
        const auto before = sim.clock->now();
        EXPECT_EQ(cause_of([&] { sim.bridge.read_register(pn0()); }), c.cause);
        EXPECT_GE(sim.clock->now() - before, SC18IM704PWJ::READ_TIMEOUT) << "the host waited its time-out";

        // The faults must go before the register is read back, or this read would time out as
        // well.
        sim.kit->set_faults({});
        EXPECT_EQ(sim.read("VOVDIS"), c.write_lands ? 9 : 6);
    }
}

TEST(Faults, CorruptedRepliesDifferFromTheTruth) {
    SimBench sim;
    set(sim, [](auto& f) { f.corrupt_probability = 1.0; });
    const auto corrupted = sim.bridge.read_n_registers(pn0(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_NE(corrupted[i], "14685"[i]) << i;
    sim.kit->set_faults({});
    EXPECT_EQ(sim.bridge.read_n_registers(pn0(), 5), (std::vector<int>{'1', '4', '6', '8', '5'}));
}

TEST(Faults, AStuckRegisterKeepsItsValueWhileItsNeighboursChange) {
    SimBench sim;
    const int stuck = addr("VCHRDY");
    set(sim, [stuck](auto& f) { f.stuck_register = static_cast<std::uint8_t>(stuck); });
    // The burst starts one register below the stuck one: 20 goes to VOVDIS, 9 is dropped at
    // VCHRDY, which keeps 5, and 50 goes to the register after it.
    sim.bridge.write_n_registers(stuck - 1, {20, 9, 50});
    EXPECT_EQ(sim.kit->receive(std::vector<std::uint8_t>{'R', 0x0A, 'P'}), std::vector<std::uint8_t>{0xF0})
        << "the chip acknowledged every byte";
    EXPECT_EQ(sim.bridge.read_n_registers(stuck - 1, 3), (std::vector<int>{20, 5, 50}));

    sim.kit->set_faults({});
    sim.write("VCHRDY", 9);
    EXPECT_EQ(sim.read("VCHRDY"), 9);
}

// Only what the chip sends is corrupted: the driver's alignment check on the bridge still passes.
TEST(Faults, ChipCorruptionLeavesTheBridgesOwnRepliesIntact) {
    SimBench sim;
    set(sim, [](auto& f) { f.corrupt_chip_probability = 1.0; });
    const auto send = [&sim](std::vector<std::uint8_t> bytes) { return sim.kit->receive(bytes); };
    // Requests go to the kit as raw frames, past the driver: R with two register numbers reads the
    // bridge's own registers 0x00 and 0x01.
    EXPECT_EQ(send({'R', 0x00, 0x01, 'P'}), (std::vector<std::uint8_t>{0xF0, 0x02}));
    EXPECT_EQ(send({'I', 'P'}), std::vector<std::uint8_t>{sim.kit->bridge().gpio_pins()});
    // The chip's address 81 shifted left by one gives 0xA2 for writing and 0xA3 for reading. The
    // frame writes one byte, the register number, then restarts and asks for 5 bytes.
    const auto pn = send({'S', 0xA2, 0x01, std::uint8_t(pn0()), 'S', 0xA3, 0x05, 'P'});
    ASSERT_EQ(pn.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_NE(pn[i], "14685"[i]) << i;

    sim.kit->set_faults({});
    EXPECT_EQ(sim.bridge.read_n_registers(pn0(), 5), (std::vector<int>{'1', '4', '6', '8', '5'}));
}

TEST(Faults, LateRepliesArriveLateOrMissTheTimeOut) {
    SimBench sim;
    set(sim, [](auto& f) { f.late = 300ms; });
    auto before = sim.clock->now();
    EXPECT_EQ(sim.bridge.read_register(pn0()), '1');
    EXPECT_GE(sim.clock->now() - before, 300ms);

    set(sim, [](auto& f) { f.late = 2500ms; });
    // 2500 ms is longer than the read time-out, so no byte is there when the driver gives up; the
    // 300 ms above still fits.
    EXPECT_THROW(sim.bridge.read_register(pn0()), vyri2c::ShortReadError);
}

// The bridge answers its own registers at once; an answer that takes longer is an earlier
// request's reply arriving late, and the check in the other order cannot pass on it either.
TEST(Faults, LateBridgeAnswersFailTheAlignmentCheck) {
    for (auto late : {0ms, 150ms, 300ms}) {
        SimBench sim;
        set(sim, [late](auto& f) { f.late = late; });
        const auto cause = cause_of([&] { sim.bridge.check_alignment(); });
        // No delay passes. An answer that is late but within BRIDGE_REPLY_TIMEOUT counts as left
        // over from an earlier request, and one that is not there by then counts as silence.
        EXPECT_EQ(cause, late == 0ms ? "(no failure)"
                         : late < SC18IM704PWJ::BRIDGE_REPLY_TIMEOUT ? vyri2c::replies_out_of_step()
                                                                      : vyri2c::bridge_silent())
            << late.count() << " ms";
    }
}

TEST(Faults, AReplyThatMissedItsTimeOutDoesNotAnswerTheNextRequest) {
    SimBench sim;
    std::vector<std::vector<std::uint8_t>> frames;
    sim.kit->set_frame_observer([&frames](auto frame, auto) { frames.emplace_back(frame.begin(), frame.end()); });
    // Spells the eight bytes of a one-register read: 0x53 is S, 0x50 is P, and 0xA2 and 0xA3
    // address chip 81.
    const auto read_frame = [](int reg) {
        return std::vector<std::uint8_t>{0x53, 0xA2, 0x01, std::uint8_t(reg), 0x53, 0xA3, 0x01, 0x50};
    };

    set(sim, [](auto& f) { f.late = 2500ms; });
    EXPECT_THROW(sim.bridge.read_register(pn0()), vyri2c::ShortReadError);
    sim.kit->set_faults({});
    sim.advance_ms(3000);  // the user reads the error; the late '1' and status arrive meanwhile
    EXPECT_EQ(sim.read("VOVDIS"), 6);
    EXPECT_EQ(sim.read("PN0"), '1');
    // After the failed read the bridge's status was asked for, and the next request came after the
    // alignment check; discarding the stale byte put nothing on the wire.
    const std::vector<std::uint8_t> status{'R', 0x0A, 'P'};
    const std::vector<std::uint8_t> check{'R', 0x00, 0x01, 'P'};
    // The alignment check appears once: the VOVDIS read that follows it succeeds, so the PN0 read
    // goes out without another.
    EXPECT_EQ(frames, (std::vector{read_frame(pn0()), status, check, read_frame(addr("VOVDIS")), read_frame(pn0())}));
}

TEST(Faults, OutOfRangeSettingsAreRejected) {
    SimBench sim;
    EXPECT_THROW(set(sim, [](auto& f) { f.corrupt_probability = 1.5; }), vyri2c::ValueError);
    EXPECT_THROW(set(sim, [](auto& f) { f.corrupt_chip_probability = -0.1; }), vyri2c::ValueError);
    EXPECT_THROW(set(sim, [](auto& f) { f.late = -1ms; }), vyri2c::ValueError);
    vyrsim::KitOptions options;
    options.speed = 0.0;
    EXPECT_THROW(vyrsim::Kit(sim.clock, options), vyri2c::ValueError);
    // Speed is made valid again so that the next exception can come only from max_catch_up.
    options.speed = 1.0;
    options.max_catch_up = -1ms;
    EXPECT_THROW(vyrsim::Kit(sim.clock, options), vyri2c::ValueError);
}

TEST(LineRate, EachByteTakesItsTimeOnTheLine) {
    vyrsim::KitOptions options;
    options.line_rate = true;
    SimBench sim(options);
    const auto before = sim.clock->now();
    sim.bridge.read_n_registers(0, 49);
    // 8 bytes out, 49 bytes back, then the quiet time that shows no byte trails the reply.
    EXPECT_EQ(sim.clock->now() - before, 57 * vyrsim::BYTE_TIME + SC18IM704PWJ::QUIET_TIME);
}

TEST(SimPort, TheCatalogueListsAndOpensTheAddedKit) {
    // The catalogue lists no ports of its own and its opener throws, so a connection can succeed
    // only through the added kit.
    vyri2c::PortCatalogue ports([] { return std::vector<vyri2c::PortInfo>{}; },
                                [](const std::string& path) -> std::unique_ptr<vyri2c::SerialLink> {
                                    throw vyri2c::SerialError("no serial ports here: " + path);
                                });
    // A kit of this program alone: two connections open at once would find a kit kept between
    // programs busy.
    const auto kit = vyrsim::add_simulated_kit(ports, {.kit = {}, .state_file = std::nullopt});
    ASSERT_EQ(ports.list().size(), 1u);
    EXPECT_EQ(ports.list()[0].name, "SIM");
    SC18IM704PWJ bridge(81, ports, vyrsim::SIM_PORT_NAME);
    const auto pn = bridge.read_n_registers(pn0(), 5);
    EXPECT_EQ(vyri2c::invoke("PNx_to_VYR_name", {pn[0], pn[1], pn[2], pn[3], pn[4]}), vyri2c::Value("VYR58641B"));
    // This bridge stays open while a second connection below reads the 12 back.
    bridge.write_register(addr("VOVDIS"), 12);
    // Every connection reaches the same kit, as with the real one.
    EXPECT_EQ(SC18IM704PWJ(81, ports, vyrsim::SIM_PORT_NAME).read_register(addr("VOVDIS")), 12);
    EXPECT_EQ(kit->chip().peek(addr("VOVDIS")), 12);
}
