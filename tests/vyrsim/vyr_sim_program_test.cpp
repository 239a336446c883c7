// vyr-sim as a user runs it: its exit status and what it prints.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vyri2c/core/version.hpp"

namespace {

// Text without a newline comes back whole, as find then gives npos.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// A file that cannot be opened reads as empty, which ServedKit relies on while the child has not
// yet created its output file.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program started with the arguments, its standard output and error in files of the test.
class Program {
public:
    explicit Program(std::vector<std::string> args) {
        const auto folder = std::filesystem::path(testing::TempDir());
        // The process id keeps parallel test runs apart, and the counter keeps apart the programs
        // of one run.
        const std::string name = "vyr_sim_" + std::to_string(::getpid()) + "_" + std::to_string(count_++);
        out_ = folder / (name + ".out");
        err_ = folder / (name + ".err");
        args.insert(args.begin(), VYR_SIM_PROGRAM);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            // argv points into the strings of args, which must stay unchanged until execv; the
            // list has to end in a null pointer. execv returns only on failure, and _exit(127)
            // then ends the child without running the test process's exit handlers or its
            // remaining tests.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    // The check on pid_ matters after a failed fork: kill with -1 would signal every process the
    // user may signal. A program already waited for is not signalled, as its id may belong to
    // another process by then.
    ~Program() {
        if (pid_ > 0 && !exited_) stop();
        std::filesystem::remove(out_);
        std::filesystem::remove(err_);
    }

    // Blocks until the program ends and reaps it, so call it once per program, either directly or
    // through stop(). A program killed by a signal gives -1, which tells it from a regular exit.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The exit status after SIGTERM, as after Ctrl-C.
    int stop() {
        ::kill(pid_, SIGTERM);
        // The status is 0 only if the program handles SIGTERM and exits by itself; death by the
        // signal gives -1.
        return wait();
    }
    // Reads the file afresh on each call, so it also works while the program runs, but the text is
    // complete only after wait() or stop().
    std::string out() const { return read_file(out_); }
    std::string err() const { return read_file(err_); }

private:
    static inline int count_ = 0;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::filesystem::path out_, err_;
};

// A kit served on a pseudo-terminal, talked to in the bridge's bytes.
class ServedKit {
public:
    explicit ServedKit(std::vector<std::string> options) : program_(with_pty(std::move(options))) {
        // The program prints its port name as its first output line. Polling takes up to 500 * 10
        // ms, about 5 s.
        for (int tries = 0; tries < 500 && port_.empty(); ++tries) {
            port_ = first_line(program_.out());
            if (port_.empty()) ::usleep(10'000);
        }
        // When the program refused its options, its error text ends up in the exception. program_
        // is already built here, so its destructor still cleans up the child and its files.
        if (port_.rfind("pts/", 0) != 0) throw std::runtime_error("no port name; stderr: " + program_.err());
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal. A
        // failed open leaves fd_ negative, which tests check through port_open().
        fd_ = ::open(("/dev/" + port_).c_str(), O_RDWR | O_NOCTTY);
    }
    // The port closes first; program_ is destroyed after this body and then stops the child.
    ~ServedKit() {
        if (fd_ >= 0) ::close(fd_);
    }

    bool port_open() const { return fd_ >= 0; }
    // Sends a frame and returns up to count reply bytes (fewer when none come for 5 s).
    std::vector<std::uint8_t> exchange(const std::vector<std::uint8_t>& frame, std::size_t count) {
        std::vector<std::uint8_t> reply(count);
        if (::write(fd_, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return {};
        std::size_t got = 0;
        pollfd wait{fd_, POLLIN, 0};
        // A reply may arrive in pieces, so reads add up until count is reached. The 5 s apply to
        // each wait, not to the whole reply. A count of 0 only sends and returns at once.
        while (got < count && ::poll(&wait, 1, 5'000) > 0) {
            const ssize_t n = ::read(fd_, reply.data() + got, count - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        reply.resize(got);
        return reply;
    }
    Program& program() { return program_; }

private:
    // Static because it runs before any member of ServedKit exists.
    static std::vector<std::string> with_pty(std::vector<std::string> options) {
        options.insert(options.begin(), "--pty");
        return options;
    }

    Program program_;
    std::string port_;
    int fd_ = -1;
};

using Bytes = std::vector<std::uint8_t>;
// Answered by the bridge itself, so it works even when the chip is absent or its data is
// corrupted.
const Bytes READ_BAUD_RATE{'R', 0x00, 0x01, 'P'};

}  // namespace

TEST(VyrSimProgram, CommandLinesItCannotTakeAreNamedInOneLineWithStatus2) {
    // Shows that a huge value is cut in the message: 77 characters and three dots make 80.
    const std::string long_value(100'000, '7');
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const std::string usage_hint = "Run 'vyr-sim --help' for the options.";
    const Case cases[] = {
        {{"--version"}, 0, std::string("vyr-sim ") + vyri2c::PROGRAM_VERSION, ""},
        {{"--bogus"}, 2, "", "vyr-sim: unknown option '--bogus'"},
        {{"--pty", "--lat", "5"}, 2, "", "vyr-sim: unknown option '--lat'; did you mean '--late'?"},
        {{"--pty", "--corrupt", "2"}, 2, "", "vyr-sim: --corrupt: 2 must be a number from 0 to 1"},
        {{"--pty", "--stuck-register", "0x100"}, 2, "",
         "vyr-sim: --stuck-register: 0x100 must be a register address from 0 to 255 (or 0x00 to 0xFF)"},
        {{"--pty", "--corrupt-chip", long_value}, 2, "",
         "vyr-sim: --corrupt-chip: " + long_value.substr(0, 77) + "... must be a number from 0 to 1"},
        {{"--pty", "--power-cycle"}, 2, "", "vyr-sim: give one of --pty and --power-cycle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back().substr(0, 20));
        Program program(c.args);
        // Waiting first makes sure both files are complete before they are read.
        EXPECT_EQ(program.wait(), c.status);
        const std::string out = program.out();
        const std::string err = program.err();
        EXPECT_EQ(first_line(out), c.out);
        EXPECT_EQ(first_line(err), c.err);
        // Compares the whole error text, so that nothing but the message and the hint may be
        // printed.
        if (c.status == 2) {
            EXPECT_EQ(err, c.err + "\n" + usage_hint + "\n");
        }
    }
}

// 1e10 s is more nanoseconds than the clock counts: the kit is never unplugged, and serves.
TEST(VyrSimProgram, AnUnplugTimeBeyondTheClockIsNever) {
    ServedKit kit({"--unplug-after", "1e10"});
    ASSERT_TRUE(kit.port_open()) << "the port is gone";
    EXPECT_EQ(kit.exchange(READ_BAUD_RATE, 2), (Bytes{0xF0, 0x02}));
    EXPECT_EQ(kit.program().stop(), 0);
    EXPECT_EQ(kit.program().err().rfind("vyr-sim: stopped after ", 0), 0u) << kit.program().err();
}

TEST(VyrSimProgram, TheChipFaultOptionsReachTheKit) {
    // Writes the register number, then reads one byte after a repeated start. 0xA2 and 0xA3 are
    // the same 7-bit address, 0x51, with the read bit clear and set.
    const Bytes read_pn0{'S', 0xA2, 0x01, 0xE0, 'S', 0xA3, 0x01, 'P'};  // PN0 (224), '1'
    {
        ServedKit kit({"--corrupt-chip", "1"});
        ASSERT_TRUE(kit.port_open());
        // The bridge's own answer stays right even at a corruption rate of 1; only the chip's data
        // changes.
        EXPECT_EQ(kit.exchange(READ_BAUD_RATE, 2), (Bytes{0xF0, 0x02}));
        const auto pn0 = kit.exchange(read_pn0, 1);
        ASSERT_EQ(pn0.size(), 1u);
        EXPECT_NE(pn0[0], '1');
    }
    {
        ServedKit kit({"--stuck-register", "0x05"});
        ASSERT_TRUE(kit.port_open());
        // Tries to change the stuck register to 0x09; the read that follows has to find 0x06 still
        // there. PN0 then shows that other registers read as usual.
        kit.exchange({'S', 0xA2, 0x02, 0x05, 0x09, 'P'}, 0);
        EXPECT_EQ(kit.exchange({'S', 0xA2, 0x01, 0x05, 'S', 0xA3, 0x01, 'P'}, 1), Bytes{0x06})
            << "VOVDIS kept its reset code";
        EXPECT_EQ(kit.exchange(read_pn0, 1), Bytes{'1'});
    }
}

// At 200 model seconds per second, one second moves the drifting temperature by several degrees;
// --steady holds it.
TEST(VyrSimProgram, SteadyHoldsTheTemperature) {
    const Bytes read_temp{'S', 0xA2, 0x01, 40, 'S', 0xA3, 0x01, 'P'};  // TEMP (40)
    for (const bool steady : {true, false}) {
        SCOPED_TRACE(steady ? "--steady" : "drifting");
        std::vector<std::string> options{"--speed", "200"};
        if (steady) options.push_back("--steady");
        ServedKit kit(options);
        ASSERT_TRUE(kit.port_open());
        const auto before = kit.exchange(read_temp, 1);
        ::usleep(1'000'000);
        const auto after = kit.exchange(read_temp, 1);
        ASSERT_EQ(before.size(), 1u);
        EXPECT_EQ(before == after, steady) << int(before[0]) << " then " << (after.empty() ? -1 : int(after[0]));
    }
}

// Both ends of a pty session read alike: the frames decoded as vyrctl --trace shows them, after
// the model time.
TEST(VyrSimProgram, TraceShowsEachFrameAndReplyDecodedAfterTheModelTime) {
    ServedKit kit({"--trace", "--absent"});
    ASSERT_TRUE(kit.port_open());
    EXPECT_EQ(kit.exchange(READ_BAUD_RATE, 2), (Bytes{0xF0, 0x02}));
    // The length 0x02 counts the register number and one data byte, hence "W 1 byte" in the trace.
    // With the chip absent the transfer ends in the NACK line.
    kit.exchange({'S', 0xA2, 0x02, 0x05, 0x09, 'P'}, 0);
    EXPECT_EQ(kit.program().stop(), 0);

    std::vector<std::string> bodies;
    std::istringstream lines(kit.program().err());
    // The closing "vyr-sim:" message ends the trace. In each line the model time fills the first
    // 10 characters and " s  " the next four; only the text from 14 on is compared, as the times
    // vary from run to run.
    for (std::string line; std::getline(lines, line) && !line.starts_with("vyr-sim:");) {
        ASSERT_EQ(line.substr(10, 4), " s  ") << line;
        bodies.push_back(line.substr(14));
    }
    const std::vector<std::string> expected{
        "→  52 00 01 50  R bridge 0x00 0x01 P (alignment check)",
        "←  F0 02  R bridge 0x00 0x01 → F0 02 (alignment check)",
        "→  53 A2 02 05 09 50  S 0xA2 W 1 byte from 0x05: VOVDIS=0x09 P",
        "!  NACK on address: no slave acknowledged the address of the last transfer",
    };
    EXPECT_EQ(bodies, expected);
}
