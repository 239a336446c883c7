#include <gtest/gtest.h>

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
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
            std::cerr << cause_of([&] { QtSerialLink link(path); });
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "Permission denied on /dev/pts/[0-9]+: the user must be in the group that owns the serial ports "
        "\\(dialout on Debian\\)\\.");
}
