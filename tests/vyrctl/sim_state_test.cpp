/*
 * Checks that the simulated kit keeps its registers between commands by way of a saved state file.
 * The tests change VOVDIS with a write, then read it back through a separate command, so a value
 * can only arrive by the saved state. 0x06 stands for a fresh or reset kit and 0x1B for the edited
 * configuration throughout. Around that round trip the tests hold the port from a second user of
 * the kit, power-cycle it with vyr-sim, and damage the state file by hand. Expected messages are
 * compared word for word, so a change of wording in the programs has to be made here too.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include "source_tree.hpp"
#include "vyrctl_runner.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyrserial/ports.hpp"
#include "vyrsim/kit_state_file.hpp"
#include "vyrsim/sim_link.hpp"

// Each vyrctl::run builds its own kit, as each vyrctl command is a program of its own; the per-test
// configuration folder holds the state they share.

namespace {

using fixtures::Outcome;
using fixtures::run_vyrctl;

// vyr-sim run as a user runs it: exit status and everything it printed.
Outcome run_vyr_sim(const std::string& arguments) {
    // The 2>&1 folds stderr into the one pipe, so vyr-sim's complaints arrive in the outcome's
    // second field and the third stays empty. That is why the busy test looks for the error text
    // in out.
    std::FILE* pipe = ::popen((std::string(VYR_SIM_PROGRAM) + " " + arguments + " 2>&1").c_str(), "r");
    std::string printed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) printed += buffer;
    // pclose returns a wait status, not an exit code, so WEXITSTATUS has to take the code out. A
    // run without a normal exit becomes -1, which matches neither the 0 nor the 1 the tests
    // expect.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, printed, {}};
}

// Splits at white space and lets stoi stop at the first character that is no hex digit, so "0x31,
// 0x34" gives 49 and 52 with the comma ignored. A word that does not start with a number makes
// stoi throw, which fails the test.
std::vector<int> hex_list(const std::string& text) {
    std::vector<int> values;
    std::istringstream words(text);
    for (std::string word; words >> word;) values.push_back(std::stoi(word, nullptr, 16));
    return values;
}

int vovdis_address() { return vyri2c::VYR58641B::get().REG()["VOVDIS"].address; }

std::string read_vovdis() {
    // The count is one register, so the output is a single value with its line end, such as
    // "0x06\n"; callers compare it with the newline included. EXPECT is used because ASSERT cannot
    // stand in a function that returns a value.
    const auto read =
        run_vyrctl({"read", "--port", "SIM", "--start", std::to_string(vovdis_address()), "--count", "1"});
    EXPECT_EQ(read.status, 0) << read.err;
    return read.out;
}

// The example with VOVDIS at 2.9 V (reset: 2.513 V, code 0x06), the charge-ready thresholds
// raised above it as the window's interlocks require.
std::string edited_configuration() {
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The test's name is part of the file name, so tests do not overwrite each other's
    // configuration; a second call in the same test rewrites the same file.
    const auto path = std::filesystem::path(testing::TempDir()) / ("sim_state_" + test + ".yaml");
    std::ifstream in(fixtures::source_file("examples/config_reset.yaml"));
    std::ofstream out(path);
    // The colon belongs to the key: without it "VCHRDY" would also match the line of VCHRDYBUCK
    // and give it the wrong setting.
    const std::pair<const char*, const char*> edits[] = {
        {"VOVDIS:", "VOVDIS: 2.9"}, {"VCHRDY:", "VCHRDY: 3.3"}, {"VCHRDYBUCK:", "VCHRDYBUCK: 3.2"}};
    for (std::string line; std::getline(in, line);) {
        for (const auto& [key, edited] : edits)
            if (line.rfind(key, 0) == 0) line = edited;
        out << line << "\n";
    }
    // Both streams close as the function returns, so the file is complete before a command reads
    // it.
    return path.string();
}

// A failed ASSERT leaves only this helper, not the test that called it; callers go on to their own
// checks.
void write_edited_configuration() {
    const auto written = run_vyrctl({"write", "--port", "SIM", edited_configuration()});
    ASSERT_EQ(written.status, 0) << written.err;
}

}  // namespace

TEST(SimulatedKitState, AReadAfterAWriteShowsWhatWasWritten) {
    const std::string file = edited_configuration();
    // The image is what the configuration should put into the registers, worked out by a command
    // that is given no port, so it serves as the reference for the read further down.
    const auto image = hex_list(run_vyrctl({"image", file}).out);
    ASSERT_EQ(image.size(), 49u);
    // Shows that the kit starts at its reset value; otherwise the 0x1B below could be left over
    // from earlier.
    EXPECT_EQ(read_vovdis(), "0x06\n");

    ASSERT_EQ(run_vyrctl({"write", "--port", "SIM", file}).status, 0);
    const auto read = run_vyrctl({"read", "--port", "SIM"});
    ASSERT_EQ(read.status, 0) << read.err;
    const auto registers = hex_list(read.out);
    ASSERT_EQ(registers.size(), 49u);
    for (const auto& r : vyri2c::VYR58641B::get().REG().get_register_list()) {
        // The position in both lists is the register's address. Registers that cannot be written
        // may differ from the image, and an address of 49 or more would index past the end of both
        // lists.
        if (!r.writable() || r.address >= 49) continue;
        EXPECT_EQ(registers[r.address], image[r.address]) << r.name;
    }
    EXPECT_EQ(registers[vovdis_address()], 0x1B);

    // Replaced at once, never half-written: no temporary file is left beside the state.
    const auto folder = vyrsim::kit_state_path().parent_path();
    // stem() strips only the last extension, so a leftover with something like ".12.tmp" added to
    // the state file's name still has a different stem and is caught.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().stem(), "simulated_kit_state") << entry.path();
}

TEST(SimulatedKitState, WhileAnotherProgramHasTheKitItIsBusy) {
    auto ports = vyrserial::port_catalogue();
    vyrsim::add_simulated_kit(ports);
    {
        // Holds the kit until the end of this block. The commands inside the block must find it
        // busy, and the read after the block must find it free.
        vyri2c::SC18IM704PWJ other_program(81, ports, vyrsim::SIM_PORT_NAME);
        other_program.write_register(vovdis_address(), 0x1B);

        const auto read = run_vyrctl({"read", "--port", "SIM"});
        EXPECT_EQ(read.status, 1);
        EXPECT_EQ(read.out, "");
        // Another program's hold is no question of the USB connection.
        EXPECT_EQ(read.err, "Port SIM is busy: another program is using it.\n");

        const auto power_cycle = run_vyr_sim("--power-cycle");
        EXPECT_EQ(power_cycle.status, 1);
        EXPECT_EQ(power_cycle.out, "vyr-sim: Port SIM is busy: another program is using it.\n");
    }
    EXPECT_EQ(read_vovdis(), "0x1B\n") << "the other program's write, once it let go";
}

TEST(SimulatedKitState, VyrSimPowerCycleBringsTheKitBackToItsResetValues) {
    write_edited_configuration();
    // Without this check the 0x06 after the power cycle would prove nothing, as a kit that was
    // never written reads the same.
    ASSERT_EQ(read_vovdis(), "0x1B\n");

    const auto power_cycle = run_vyr_sim("--power-cycle");
    EXPECT_EQ(power_cycle.status, 0) << power_cycle.out;
    EXPECT_EQ(power_cycle.out,
              "The simulated kit on port SIM was switched off and on: it is back at its reset values.\n");
    EXPECT_EQ(read_vovdis(), "0x06\n");
}

TEST(SimulatedKitState, ADamagedStateFilePowersTheKitUpFreshWithAWarning) {
    write_edited_configuration();
    const auto path = vyrsim::kit_state_path();
    std::string text;
    {
        // The inner block closes the file before it is rewritten. Only the tick line changes, so
        // the warning can be traced to that one value.
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            text += (line.rfind("tick ", 0) == 0 ? "tick twelve" : line) + "\n";
    }
    // The temporary stream is closed at the end of this statement, which puts the damaged text on
    // disk before the next command loads it.
    std::ofstream(path) << text;

    testing::internal::CaptureStderr();
    const std::string vovdis = read_vovdis();
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_EQ(vovdis, "0x06\n");
    EXPECT_EQ(warning, "warning: the simulated kit's saved state cannot be used (" + path.string() +
                           ": the line tick has the value \"twelve\"); the kit powers up fresh\n");

    // The first read has already saved a fresh state, so a second one must be silent; a repeated
    // warning would mean the damaged file was still in place.
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_vovdis(), "0x06\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the fresh kit's state replaced the damaged one";
}
