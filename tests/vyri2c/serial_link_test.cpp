/*
 * Checks how open_link turns a port name into a link. A name given to register_link goes to its
 * own opener unchanged, while other names pass through port_device_path to the opener set by
 * set_serial_port_opener. The openers here are lambdas, most of which note their target and return
 * a RecordingLink on a new Wire. The serial opener outlasts a single test, so each test that
 * installs one puts nullptr back at its end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recording_link.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/bridges/serial_link.hpp"

using namespace vyri2c;

namespace {

// Remembers which targets the opener was asked for.
LinkOpener recording_opener(std::vector<std::string>& asked) {
    // The list is captured by reference, so it must outlive every call of the returned opener.
    return [&asked](const std::string& target) {
        asked.push_back(target);
        return std::make_unique<RecordingLink>(std::make_shared<Wire>());
    };
}

// Gives "(opened)" when no error is thrown, so an unexpected success fails the text checks below.
// Exceptions other than SerialError pass through.
std::string message_of_open_failure(const std::string& port_name) {
    try {
        open_link(port_name);
    } catch (const SerialError& e) {
        return e.what();
    }
    return "(opened)";
}

}  // namespace

TEST(PortDevicePath, ListedNameBecomesTheSystemsDevicePath) {
    const std::pair<const char*, const char*> cases[] = {
#if defined(_WIN32)
        {"COM5", "COM5"},
#else
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"pts/4", "/dev/pts/4"},
        {"cu.usbserial-A1", "/dev/cu.usbserial-A1"},
#endif
    };
    for (auto [name, path] : cases) EXPECT_EQ(port_device_path(name), path);
}

TEST(OpenLink, RealPortsGoToTheSerialOpenerByDevicePath) {
    std::vector<std::string> asked;
    set_serial_port_opener(recording_opener(asked));
    EXPECT_NE(open_link("ttyUSB0"), nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{port_device_path("ttyUSB0")});
    set_serial_port_opener(nullptr);
}

TEST(OpenLink, RegisteredNameUsesItsOwnOpenerUnchanged) {
    std::vector<std::string> serial_asked, sim_asked;
    set_serial_port_opener(recording_opener(serial_asked));
    register_link("SIMLIKE", recording_opener(sim_asked));
    EXPECT_NE(open_link("SIMLIKE"), nullptr);
    EXPECT_EQ(sim_asked, std::vector<std::string>{"SIMLIKE"});
    EXPECT_TRUE(serial_asked.empty());
    set_serial_port_opener(nullptr);
}

TEST(OpenLink, WithoutSerialSupportAPortCannotBeOpened) {
    set_serial_port_opener(nullptr);
    const auto message = message_of_open_failure("ttyUSB0");
    EXPECT_NE(message.find("ttyUSB0"), std::string::npos) << message;
    EXPECT_NE(message.find("no serial port support"), std::string::npos) << message;
}

TEST(OpenLink, OpenerFailuresReachTheCallerAsSerialErrors) {
    set_serial_port_opener([](const std::string& path) -> std::unique_ptr<SerialLink> {
        throw SerialError("could not open port " + path + ": Permission denied");
    });
    EXPECT_NE(message_of_open_failure("ttyS0").find("Permission denied"), std::string::npos);

    // An opener may also fail by returning a null pointer; open_link must turn that into a
    // SerialError whose text holds the device path.
    set_serial_port_opener([](const std::string&) { return std::unique_ptr<SerialLink>(); });
    EXPECT_NE(message_of_open_failure("ttyS0").find(port_device_path("ttyS0")), std::string::npos);
    set_serial_port_opener(nullptr);
}
