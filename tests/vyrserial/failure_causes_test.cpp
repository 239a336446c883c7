#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "connection_cause.hpp"
#include "pseudo_terminal.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyrserial/qt_serial_link.hpp"

using namespace std::chrono_literals;
using vyrserial::QtSerialLink;

namespace {

using fixtures::cause_of;

class FailureCauses : public ::testing::Test {
protected:
    void SetUp() override { ensure_core_application(); }
    PseudoTerminal kit;
};

}  // namespace

TEST_F(FailureCauses, ThePortTellsWhatWentWrong) {
    const std::string path = kit.device_path();
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string cause;
    };
    const Case cases[] = {
        {"no such port", [] { QtSerialLink("/dev/ttyVYRMISSING"); }, "No such port: /dev/ttyVYRMISSING."},
        {"busy",
         [&] {
             QtSerialLink holder(path);
             QtSerialLink second(path);
         },
         "Port " + path + " is busy: another program is using it."},
        {"write not taken",
         [&] { QtSerialLink(path).write(std::vector<std::uint8_t>(1 << 20, 0x55), 200ms); },
         "Port " + path + " took no data within 200 ms."},
    };
    for (const auto& c : cases) EXPECT_EQ(cause_of(c.call), c.cause) << c.what;

    // A hung-up terminal fails an ioctl, which Qt does not name; its node is gone, as the port is.
    const auto hung_up = cause_of([&] {
        QtSerialLink link(path);
        kit.close_master();
        link.read_byte(2s);
    });
    EXPECT_EQ(hung_up, "Port " + path + " is gone: was the converter unplugged?");
}

// Run as a user without rights on the port (root's rights are dropped in the child that tries).
TEST_F(FailureCauses, NoAccessRightsNameTheGroupToJoin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = kit.device_path();
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    const std::string group = getgrgid(status.st_gid)->gr_name;
    const std::pair<mode_t, std::string> cases[] = {
        {0660, "add yourself to the group " + group + " and log in again\\."},
        // Joining the group would not help.
        {0, "ask the administrator for read and write access \\(not even its group " + group + " has them\\)\\."},
    };
    for (const auto& [mode, fix] : cases) {
        // Without root's rights to drop, the test runs as the terminal's owner, whom only mode 0 shuts out.
        if (geteuid() != 0 && mode != 0) continue;
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        EXPECT_EXIT(
            {
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
                std::cerr << cause_of([&] { QtSerialLink link(path); });
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "^Permission denied on /dev/pts/[0-9]+: " + fix + "$");
    }
}
