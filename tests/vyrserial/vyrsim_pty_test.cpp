/*
 * Runs the simulator as a separate process on a pseudo-terminal and talks to it with the ordinary
 * bridge driver, opened through the port catalogue. Each test picks the simulator's behaviour with
 * command-line options, opens a bridge on the port it reports, and checks register traffic or the
 * error raised. The simulator is declared before the bridge, so the bridge closes its port before
 * the process object goes away.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "connection_cause.hpp"
#include "pseudo_terminal.hpp"
#include "simulator_process.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/registry/operations.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyrserial/ports.hpp"

using namespace std::chrono_literals;

namespace {

int addr(const char* name) { return vyri2c::VYR58641B::get().REG()[name].address; }

class SimulatorOverPty : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_core_application();
        // A fatal failure in SetUp skips the test body, so a missing program is reported once, by
        // its path.
        ASSERT_TRUE(std::filesystem::exists(fixtures::simulator_program())) << fixtures::simulator_program();
    }
    vyri2c::PortCatalogue ports = vyrserial::port_catalogue();
};

}  // namespace

TEST_F(SimulatorOverPty, TheBridgeDriverCannotTellItFromTheKit) {
    fixtures::SimulatorProcess sim({"--seed", "5", "--line-rate"});
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // check.
    ASSERT_EQ(sim.port().rfind("pts/", 0), 0u) << sim.port();
    {
        // The inner scope closes this bridge before the next one opens the same port; a port still
        // held would be reported as busy.
        vyri2c::SC18IM704PWJ bridge(81, ports, sim.port());
        const auto pn = bridge.read_n_registers(addr("PN0"), 5);
        EXPECT_EQ(vyri2c::invoke("PNx_to_VYR_name", {pn[0], pn[1], pn[2], pn[3], pn[4]}),
                  vyri2c::Value("VYR58641B"));
        bridge.write_n_registers(addr("VOVDIS"), {10, 20, 70});
        EXPECT_EQ(bridge.read_n_registers(addr("VOVDIS"), 3), (std::vector<int>{10, 20, 70}));
    }
    // As the monitoring loop does: GPIO0 as the interrupt input, the end-of-window interrupt only.
    vyri2c::SC18IM704PWJ bridge(81, ports, sim.port());
    bridge.write_bridge_register(vyri2c::SC18IM704PWJ::CST::REG_PORT_CONF_1, 0x54);
    bridge.write_register(addr("APM"), 0x3F);  // all channels, power mode, 116 ms
    // Sources are masked and old flags read before CTRL is written. IRQFLG1 is cleared by reading,
    // so an interrupt left from earlier cannot hold the line high and end the wait below at once.
    bridge.write_register(addr("IRQEN0"), 0);
    bridge.write_register(addr("IRQEN1"), 0x40);
    bridge.read_register(addr("IRQFLG1"));
    bridge.write_register(addr("CTRL"), 1);
    EXPECT_EQ(bridge.read_gpio_port() & 1, 0);
    // 2 s leaves ample room for a 116 ms window. Running out of time does not fail here; the flag
    // check after the loop does.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while ((bridge.read_gpio_port() & 1) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    // This read both confirms the end-of-window flag and clears it, which is why the line must be
    // low in the check that follows.
    EXPECT_EQ(bridge.read_register(addr("IRQFLG1")) & 0x40, 0x40);
    EXPECT_EQ(bridge.read_gpio_port() & 1, 0);
    // Only the first three bytes of the block are decoded, as one power result, low byte first.
    const auto block = bridge.read_n_registers(addr("APM0SRC1"), 16);
    EXPECT_GT(vyri2c::invoke("APMxSRCx_to_power_data", {block[0], block[1], block[2]}).as_int(), 0);

    EXPECT_EQ(sim.stop(), 0);
}

TEST_F(SimulatorOverPty, UnpluggingHangsThePortUp) {
    fixtures::SimulatorProcess sim({"--unplug-after", "0.3"});
    vyri2c::SC18IM704PWJ bridge(81, ports, sim.port());
    EXPECT_EQ(bridge.read_register(addr("PN4")), '5');
    // Waiting for the process to exit ensures the port has hung up before the calls below. The
    // read above has to finish within the 0.3 s before that.
    EXPECT_EQ(sim.wait(), 0);
    for (const auto& call : std::vector<std::function<void()>>{[&] { bridge.read_register(addr("PN4")); },
                                                                [&] { bridge.write_register(addr("VOVDIS"), 6); }})
        EXPECT_EQ(fixtures::cause_of(call), vyri2c::port_lost("/dev/" + sim.port()));
}

// Replies that come later than the read time-out reach whichever request is waiting then, also
// in the next program. The programs alternate between the part number and registers 0 to 4, so a
// late reply taken for the next request's answer would show as wrong bytes.
TEST_F(SimulatorOverPty, LateRepliesAreNeverTakenForTheNextRequestsAnswer) {
    // The two starting addresses give different five-byte answers, and an on-time simulator
    // supplies the expected ones.
    const std::vector<int> starts{addr("PN0"), 0};
    std::vector<std::vector<int>> truth;
    {
        fixtures::SimulatorProcess sim({});
        vyri2c::SC18IM704PWJ bridge(81, ports, sim.port());
        for (int start : starts) truth.push_back(bridge.read_n_registers(start, 5));
    }
    for (int late_ms : {2100, 2500}) {
        const auto late = std::chrono::milliseconds(late_ms);
        fixtures::SimulatorProcess sim({"--late", std::to_string(late_ms)});
        auto started = std::chrono::steady_clock::now();
        for (std::size_t program = 0; program < 4; ++program) {
            // Each program starts as the previous one's first reply is about to arrive.
            std::this_thread::sleep_until(started + (program == 0 ? 0ms : late - 150ms));
            started = std::chrono::steady_clock::now();
            const std::size_t which = program % 2;
            // A short read is an acceptable outcome, since the replies are late on purpose. Wrong
            // bytes fail the comparison, and any other exception fails the test.
            try {
                vyri2c::SC18IM704PWJ bridge(81, ports, sim.port());
                bridge.check_alignment();
                EXPECT_EQ(bridge.read_n_registers(starts[which], 5), truth[which])
                    << "late " << late_ms << " ms, program " << program;
            } catch (const vyri2c::ShortReadError&) {
            }
        }
    }
}

TEST_F(SimulatorOverPty, AChipThatDoesNotAnswerIsAShortRead) {
    fixtures::SimulatorProcess sim({"--absent"});
    vyri2c::SC18IM704PWJ bridge(81, ports, sim.port());
    EXPECT_THROW(bridge.read_register(addr("PN4")), vyri2c::ShortReadError);
}
