#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "simulator_process.hpp"
#include "source_tree.hpp"
#include "vyrctl_runner.hpp"
#include "vyri2c/bridges/connection_failure.hpp"

using fixtures::run_vyrctl;
using fixtures::SimulatorProcess;

namespace {

constexpr const char* NOT_CONNECTED =
    "Could not write/read VYR registers.\nIs the EVK connected to the USB to I2C converter ?\n";

std::string reset_config() { return fixtures::source_file("examples/config_reset.yaml").string(); }

// The example with one key's value replaced, in the test's own temporary file.
std::string config_with(const std::string& key, const std::string& value) {
    std::ifstream in(reset_config());
    const std::string path = testing::TempDir() + "/trusted_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + ".yaml";
    std::ofstream out(path);
    for (std::string line; std::getline(in, line);)
        out << (line.rfind(key + ":", 0) == 0 ? key + ": " + value : line) << "\n";
    return path;
}

}  // namespace

TEST(TrustedTransfers, ARegisterThatIgnoresWritesIsNamedInPhysicalTermsAndTheWriteExitsThree) {
    // VOVCH (register 7) keeps its reset code while the file asks for 4.4 V.
    SimulatorProcess sim({"--stuck-register", "7"});
    const auto write = run_vyrctl({"write", "--port", sim.port(), config_with("VOVCH", "4.4")});
    EXPECT_EQ(write.status, 3) << write.err;
    EXPECT_EQ(write.out, "");
    EXPECT_NE(write.err.find("VOVCH: wrote 4.406 V (4.4 in the file), read back 3.788 V (0x5B / 0x3A)"),
              std::string::npos)
        << write.err;
    EXPECT_NE(write.err.find("note: VOVCH 4.4 V is stored as 4.406 V"), std::string::npos) << write.err;

    // A file that leaves the stuck register at its value writes as usual.
    const auto same = run_vyrctl({"write", "--port", sim.port(), reset_config()});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "Registers written successfully.\n");
}

TEST(TrustedTransfers, CorruptedRepliesNeverPassForSuccess) {
    struct Case {
        const char* fault;
        int status;
        std::string err_part;
    };
    const Case cases[] = {
        // Every byte wrong: the opening check already fails.
        {"--corrupt", 1, vyri2c::replies_out_of_step()},
        // Only the chip's bytes wrong: the check passes, the read-back does not.
        {"--corrupt-chip", 3, "The registers read back differ from those written:"},
    };
    for (const auto& c : cases) {
        SimulatorProcess sim({c.fault, "1"});
        const auto write = run_vyrctl({"write", "--port", sim.port(), reset_config()});
        EXPECT_EQ(write.status, c.status) << c.fault << ": " << write.err;
        EXPECT_NE(write.err.find(c.err_part), std::string::npos) << c.fault << ": " << write.err;
        EXPECT_EQ(write.out.find("successfully"), std::string::npos) << c.fault;
    }
}

TEST(TrustedTransfers, ASilentChipIsToldFromADeadLink) {
    struct Case {
        const char* fault;
        std::string err;
    };
    const Case cases[] = {
        {"--absent", vyri2c::chip_not_acknowledging(81) + "\n"},
        {"--mute", std::string(NOT_CONNECTED) + vyri2c::bridge_silent() + "\n"},
    };
    for (const auto& c : cases) {
        SimulatorProcess sim({c.fault});
        for (const char* command : {"write", "sweep"}) {
            const auto outcome = run_vyrctl({command, "--port", sim.port(), reset_config()}, "\n");
            EXPECT_EQ(outcome.status, 1) << c.fault << " " << command;
            EXPECT_EQ(outcome.err, c.err) << c.fault << " " << command;
            EXPECT_EQ(outcome.out.find("Done !"), std::string::npos) << c.fault << " " << command;
        }
    }
}

TEST(TrustedTransfers, PortsAreTakenByShortNameOrFullDevicePath) {
    SimulatorProcess sim({});
    for (const auto& port : {sim.port(), "/dev/" + sim.port()}) {
        const auto read = run_vyrctl({"read", "--port", port, "--start", "224", "--count", "5"});
        EXPECT_EQ(read.status, 0) << port << ": " << read.err;
        EXPECT_EQ(read.out, "0x31, 0x34, 0x36, 0x38, 0x35\n") << port;
    }
    const auto missing = run_vyrctl({"read", "--port", "/dev/ttyS_none"});
    EXPECT_EQ(missing.err,
              std::string(NOT_CONNECTED) + "No such port: /dev/ttyS_none. " + fixtures::kit_ports_hint() + "\n");
}

// A read that timed out leaves its reply on the line; the next program must not print it as its
// own registers.
TEST(TrustedTransfers, ALateReplyOfTheLastProgramIsNoAnswerOfTheNext) {
    SimulatorProcess sim({"--late", "2500"});
    const auto part_number = run_vyrctl({"read", "--port", sim.port(), "--start", "224", "--count", "5"});
    EXPECT_EQ(part_number.status, 1);
    const auto registers = run_vyrctl({"read", "--port", sim.port(), "--start", "0", "--count", "5"});
    EXPECT_EQ(registers.status, 1);
    EXPECT_EQ(registers.out, "");
    const auto write = run_vyrctl({"write", "--port", sim.port(), reset_config()});
    EXPECT_EQ(write.status, 1);
    EXPECT_EQ(write.out, "");
}

// Without a checksum a corrupted read would pass for the chip's settings: a dump is what two reads
// agree on, or nothing.
TEST(TrustedTransfers, ADumpOverANoisyLineIsTheChipsSettingsOrNothing) {
    SimulatorProcess clean({});
    const auto reference = run_vyrctl({"dump", "--port", clean.port()});
    ASSERT_EQ(reference.status, 0) << reference.err;

    SimulatorProcess noisy({"--corrupt-chip", "0.01"});
    int dumped = 0;
    for (int i = 0; i < 20; ++i) {
        const auto dump = run_vyrctl({"dump", "--port", noisy.port()});
        if (dump.status == 0) {
            ++dumped;
            EXPECT_EQ(dump.out, reference.out) << "dump " << i;
        } else {
            EXPECT_EQ(dump.status, 1) << dump.err;
            EXPECT_EQ(dump.err.rfind("The chip's registers read differently each time", 0), 0u) << dump.err;
        }
    }
    EXPECT_GE(dumped, 18);

    SimulatorProcess garbled({"--corrupt-chip", "0.5"});
    const std::string file = testing::TempDir() + "/garbled_dump.yaml";
    std::filesystem::remove(file);
    const auto refused = run_vyrctl({"dump", "--port", garbled.port(), file});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind("The chip's registers read differently each time", 0), 0u) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(file));
}

// On the real serial path, with a noisy line: a run ended by SIGTERM leaves the chip holding what
// it held before, and says what it measured.
TEST(TrustedTransfers, AMonitorRunOverANoisyLineEndedBySigtermLeavesTheChipAsItWas) {
    SimulatorProcess sim({"--corrupt-chip", "0.01"});
    // A dump refuses reads that do not agree; a second try is as good as a first.
    const auto settings = [&sim] {
        auto dump = run_vyrctl({"dump", "--port", sim.port()});
        if (dump.status != 0) dump = run_vyrctl({"dump", "--port", sim.port()});
        EXPECT_EQ(dump.status, 0) << dump.err;
        return dump.out;
    };
    const auto before = settings();

    const auto outside = std::signal(SIGTERM, SIG_IGN);
    std::thread terminate([] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ::kill(::getpid(), SIGTERM);
    });
    const auto run = run_vyrctl({"monitor", "--port", sim.port(), "--seconds", "30"});
    terminate.join();
    std::signal(SIGTERM, outside);

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\n\nRun summary\n"), std::string::npos) << run.out;
    EXPECT_EQ(settings(), before);
}
