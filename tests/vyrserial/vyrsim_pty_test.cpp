#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pseudo_terminal.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/registry/operations.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyrserial/ports.hpp"

using namespace std::chrono_literals;

namespace {

int addr(const char* name) { return vyri2c::VYR58641B::get().REG()[name].address; }

// The simulator program, as the build names it.
std::filesystem::path simulator_program() { return VYR_SIM_PROGRAM; }

// `vyr-sim --pty` as a user starts it; stopped with SIGTERM like Ctrl-C.
class SimulatorProcess {
public:
    explicit SimulatorProcess(std::vector<std::string> extra) {
        const auto program = simulator_program().string();
        std::vector<std::string> args{program, "--pty"};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        stdout_ = fdopen(out[0], "r");
        char line[128] = {};
        if (!stdout_ || !fgets(line, sizeof line, stdout_)) throw std::runtime_error("vyr-sim printed no port name");
        port_ = line;
        port_.erase(port_.find_last_not_of('\n') + 1);
    }
    ~SimulatorProcess() {
        if (pid_ > 0 && !exited_) stop();
        if (stdout_) fclose(stdout_);
    }

    const std::string& port() const { return port_; }

    // The exit status after SIGTERM.
    int stop() {
        kill(pid_, SIGTERM);
        return wait();
    }
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    FILE* stdout_ = nullptr;
    std::string port_;
};

class SimulatorOverPty : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_core_application();
        ASSERT_TRUE(std::filesystem::exists(simulator_program())) << simulator_program();
    }
    vyri2c::PortCatalogue ports = vyrserial::port_catalogue();
};

}  // namespace

TEST_F(SimulatorOverPty, TheBridgeDriverCannotTellItFromTheKit) {
    SimulatorProcess sim({"--seed", "5", "--line-rate"});
    ASSERT_EQ(sim.port().rfind("pts/", 0), 0u) << sim.port();
    {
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
    bridge.write_register(addr("IRQEN0"), 0);
    bridge.write_register(addr("IRQEN1"), 0x40);
    bridge.read_register(addr("IRQFLG1"));
    bridge.write_register(addr("CTRL"), 1);
    EXPECT_EQ(bridge.read_gpio_port() & 1, 0);
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while ((bridge.read_gpio_port() & 1) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(bridge.read_register(addr("IRQFLG1")) & 0x40, 0x40);
    EXPECT_EQ(bridge.read_gpio_port() & 1, 0);
    const auto block = bridge.read_n_registers(addr("APM0SRC1"), 16);
    EXPECT_GT(vyri2c::invoke("APMxSRCx_to_power_data", {block[0], block[1], block[2]}).as_int(), 0);

    EXPECT_EQ(sim.stop(), 0);
}

TEST_F(SimulatorOverPty, UnpluggingHangsThePortUp) {
    SimulatorProcess sim({"--unplug-after", "0.3"});
    vyri2c::SC18IM704PWJ bridge(81, ports, sim.port());
    EXPECT_EQ(bridge.read_register(addr("PN4")), '5');
    EXPECT_EQ(sim.wait(), 0);
    EXPECT_THROW(bridge.read_register(addr("PN4")), vyri2c::SerialError);
}

TEST_F(SimulatorOverPty, AChipThatDoesNotAnswerIsAShortRead) {
    SimulatorProcess sim({"--absent"});
    vyri2c::SC18IM704PWJ bridge(81, ports, sim.port());
    EXPECT_THROW(bridge.read_register(addr("PN4")), vyri2c::ShortReadError);
}
