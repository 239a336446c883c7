/*
 * Checks the advice given for a serial port that the user may not open. The first tests pass in a
 * probe with scripted answers, so each wording is tested without a device and the path that is
 * looked up can be recorded. The later ones let the system answer for real files. The last runs in
 * a child process that gives up root, because root may open a file whatever its mode.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "vyri2c/bridges/port_access.hpp"

using vyri2c::DeviceAccess;
using vyri2c::port_access_fix;
using vyri2c::port_access_note;

namespace {

// A file of the test's own, so that parallel test programs never share one.
std::filesystem::path own_file(const std::string& name) {
    const auto path = std::filesystem::path(testing::TempDir()) /
                      (std::string("vyr_port_access_") + testing::UnitTest::GetInstance()->current_test_info()->name() +
                       "_" + name);
    // Creates the file empty, or empties one left behind; the temporary stream closes it at once.
    std::ofstream(path) << "";
    return path;
}

}  // namespace

TEST(PortAccess, ADeniedPortNamesTheFixWithItsGroup) {
    struct Case {
        const char* what;
        std::optional<DeviceAccess> access;
        std::optional<std::string> note;
    };
    // A port without a device file gets no note, just like a usable one. When the group has access
    // but its name is unknown, the advice falls back to dialout; when the group has no access
    // either, no name is made up.
    const Case cases[] = {
        {"no device file (the simulated kit)", std::nullopt, std::nullopt},
        {"usable", DeviceAccess{true, "", true}, std::nullopt},
        {"the usual group", DeviceAccess{false, "dialout", true},
         "no permission: add yourself to the group dialout and log in again"},
        {"another system's group", DeviceAccess{false, "uucp", true},
         "no permission: add yourself to the group uucp and log in again"},
        {"group not known", DeviceAccess{false, "", true},
         "no permission: add yourself to the group dialout and log in again"},
        {"the group may not use it either", DeviceAccess{false, "tty", false},
         "no permission: ask the administrator for read and write access (not even its group tty has them)"},
        {"neither, group not known", DeviceAccess{false, "", false},
         "no permission: ask the administrator for read and write access (not even its group has them)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        const auto probe = [&](const std::string& path) {
            asked.push_back(path);
            return c.access;
        };
        EXPECT_EQ(port_access_note("ttyUSB0", probe), c.note) << c.what;
        // The short name is completed to a path under /dev, and the probe is asked exactly once in
        // each case.
        EXPECT_EQ(asked, std::vector<std::string>{"/dev/ttyUSB0"}) << c.what;
    }
}

TEST(PortAccess, TheFixIsTheNoteWithoutItsMark) {
    const auto denied = [](const std::string&) { return DeviceAccess{false, "dialout", true}; };
    // A full path is used as it is, and the result lacks the leading "no permission: ".
    EXPECT_EQ(port_access_fix("/dev/pts/4", denied), "add yourself to the group dialout and log in again");
    std::string asked;
    port_access_note("pts/4", [&asked](const std::string& path) {
        asked = path;
        return std::optional<DeviceAccess>();
    });
    // A name with a slash inside is still relative, so it gets /dev/ in front too.
    EXPECT_EQ(asked, "/dev/pts/4");
}

TEST(PortAccess, TheSystemMarksNeitherAFileThatOpensNorOneThatIsNotThere) {
    const auto file = own_file("usable");
    const auto access = vyri2c::system_device_access(file.string());
    ASSERT_TRUE(access.has_value());
    EXPECT_TRUE(access->usable);
    EXPECT_EQ(port_access_fix(file.string()), std::nullopt);
    // A missing device gives an empty result, which differs from one that exists but cannot be
    // used.
    EXPECT_EQ(vyri2c::system_device_access("/dev/vyr_no_such_port"), std::nullopt);
    EXPECT_EQ(port_access_note("vyr_no_such_port"), std::nullopt);
    std::filesystem::remove(file);
}

// As a user without rights on the file: root's rights are dropped in the child that asks.
TEST(PortAccess, TheSystemNamesTheGroupOfAFileTheUserMayNotOpen) {
    if (geteuid() != 0) GTEST_SKIP() << "a user's own file opens for them: run as root, which the child gives up";
    // In this style the child starts the program afresh and runs this test again up to the
    // EXPECT_EXIT, so it creates the file and sets its mode while still root.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        mode_t mode;
        std::string fix;
    };
    // The advice is expected to name the group that this process gives to files it creates.
    const std::string group = getgrgid(getegid())->gr_name;
    // With 0660 joining the group helps; with 0600 the group has no access, so only the
    // administrator can. The parentheses are escaped because the text is used as a regular
    // expression.
    const Case cases[] = {
        {0660, "add yourself to the group " + group + " and log in again"},
        {0600, "ask the administrator for read and write access \\(not even its group " + group + " has them\\)"},
    };
    for (const auto& c : cases) {
        const auto file = own_file(std::to_string(c.mode));
        // Sets the mode outright, since the one given at creation depends on the process's umask.
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        // The group is given up first, because setgid would be refused once the user is no longer
        // root. If either call fails the child exits with 2, which fails the expectation. The
        // answer goes to the error output, the stream that EXPECT_EXIT matches.
        EXPECT_EXIT(
            {
                if (setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(2);
                std::cerr << port_access_fix(file.string()).value_or("not marked");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "^" + c.fix + "$");
        std::filesystem::remove(file);
    }
}
