/*
 * Checks the one-line causes shown for a failed connection and how they are taken from an error.
 * The texts are compared first, then errors built by hand, and last an error raised by a real
 * bridge object on a recorded link that never answers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "recording_link.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"

using namespace vyri2c;
using namespace std::chrono_literals;

TEST(ConnectionFailureCause, EachCauseHasItsLine) {
    const std::pair<std::string, std::string> cases[] = {
        {no_such_port("/dev/ttyUSB0"), "No such port: /dev/ttyUSB0."},
        {permission_denied("/dev/ttyUSB0", "add yourself to the group dialout and log in again"),
         "Permission denied on /dev/ttyUSB0: add yourself to the group dialout and log in again."},
        {port_busy("COM5"), "Port COM5 is busy: another program is using it."},
        {port_lost("SIM"), "Port SIM is gone: was the converter unplugged?"},
        {write_not_taken("/dev/ttyUSB0", 2000ms), "Port /dev/ttyUSB0 took no data within 2 s."},
        {write_not_taken("/dev/ttyUSB0", 250ms), "Port /dev/ttyUSB0 took no data within 250 ms."},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

TEST(ConnectionFailureCause, ComesFromTheErrorWithoutAnotherWordToTheKit) {
    // The error carries its own cause next to the technical message, and the cause wins. A plain
    // SerialError has none, so its message is used as it stands.
    EXPECT_EQ(connection_failure_cause(SerialPortError("could not open port /dev/ttyUSB0: Permission error while "
                                                       "locking the device",
                                                       port_busy("/dev/ttyUSB0"))),
              "Port /dev/ttyUSB0 is busy: another program is using it.");
    EXPECT_EQ(connection_failure_cause(SerialError("Unknown OS")), "Unknown OS");
    // The last argument, true by default, decides whether the error counts as a USB link problem.
    EXPECT_FALSE(concerns_usb_link(SerialPortError("locked", port_busy("SIM"), false)));
    EXPECT_TRUE(concerns_usb_link(SerialPortError("gone", port_lost("SIM"))));

    auto wire = std::make_shared<Wire>();
    SC18IM704PWJ bridge(81, std::make_unique<RecordingLink>(wire));
    try {
        bridge.read_n_registers(0, 3);
        FAIL() << "a silent kit answered";
    } catch (const BridgeError& e) {
        EXPECT_EQ(connection_failure_cause(e), bridge_silent());
        EXPECT_TRUE(concerns_usb_link(e));
    }
    // Counted after the cause was asked for, so a third frame would show that finding the cause
    // had sent something.
    EXPECT_EQ(wire->frames.size(), 2u) << "the read frame, then the request of the bridge's I2C status";
}
