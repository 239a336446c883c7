/*
 * Checks how a port catalogue lists and opens ports, with injected functions in place of the
 * system's port scan and serial opener, so no device is touched. A Machine ties the two together:
 * its listing function returns a vector the test can change, and its opener notes the path and
 * hands out a RecordingLink on a shared Wire. Links added by name must bypass that opener, which
 * shows as an empty list of opened paths.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recording_link.hpp"
#include "vyri2c/bridges/port_catalogue.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyri2c;

namespace {

// The tests pick entries by index, so the order matters. Entries 1 and 4 carry the pair 1027 and
// 24577; entries 2 and 3 share just one of the two numbers, which shows that both have to match.
const std::vector<PortInfo> MACHINE_PORTS{
    {"ttyS0", std::nullopt, std::nullopt, "n/a"},
    {"ttyUSB0", 1027, 24577, "FT232R USB UART"},
    {"ttyUSB1", 1027, 24592, "another converter"},  // same vendor, another product
    {"ttyACM0", 9025, 24577, "Arduino"},           // same product id, another vendor
    {"ttyUSB2", 1027, 24577, "FT232R USB UART"},
};

// A catalogue over the ports above whose opener records the device paths it is asked for.
struct Machine {
    std::vector<PortInfo> ports = MACHINE_PORTS;
    std::vector<std::string> opened;
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    // Both functions capture this, so a Machine has to stay where it was built. The ports are
    // copied out at each call, which lets a test add one later.
    PortCatalogue catalogue{[this] { return ports; },
                            [this](const std::string& path) -> std::unique_ptr<SerialLink> {
                                opened.push_back(path);
                                return std::make_unique<RecordingLink>(wire);
                            }};
};

// Gives the text of the SerialError, or a marker when the open succeeds. Other exceptions pass
// through and fail the test.
std::string message_of_open_failure(const PortCatalogue& catalogue, const std::string& name) {
    try {
        catalogue.open(name);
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
        {"\\\\.\\COM10", "\\\\.\\COM10"},
#else
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"pts/4", "/dev/pts/4"},
        {"cu.usbserial-A1", "/dev/cu.usbserial-A1"},
        // The full path that users copy from the system is taken as it is.
        {"/dev/ttyS0", "/dev/ttyS0"},
        {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
#endif
    };
    for (auto [name, path] : cases) EXPECT_EQ(port_device_path(name), path);
}

TEST(PortCatalogue, ListsTheKitsConvertersUnlessAllAreAskedThenTheAddedLinks) {
    Machine machine;
    const PortInfo sim{"SIM", std::nullopt, std::nullopt, "Simulated evaluation kit"};
    EXPECT_EQ(machine.catalogue.list(), (std::vector<PortInfo>{MACHINE_PORTS[1], MACHINE_PORTS[4]}));
    EXPECT_EQ(machine.catalogue.list(true), MACHINE_PORTS);

    machine.catalogue.add_link(sim, [] { return std::make_unique<RecordingLink>(std::make_shared<Wire>()); });
    EXPECT_EQ(machine.catalogue.list(), (std::vector<PortInfo>{MACHINE_PORTS[1], MACHINE_PORTS[4], sim}));
    EXPECT_EQ(machine.catalogue.list(true).back(), sim);

    // Converters plugged in later show up on the next listing.
    machine.ports.push_back({"ttyUSB3", 1027, 24577, ""});
    EXPECT_EQ(machine.catalogue.list().size(), 4u);
    // Added links follow the system's ports, so the order is now ttyUSB0, ttyUSB2, ttyUSB3, SIM.
    EXPECT_EQ(machine.catalogue.list()[2].name, "ttyUSB3");
}

TEST(PortCatalogue, SerialPortsOpenByDevicePathListedOrNot) {
    Machine machine;
    EXPECT_NE(machine.catalogue.open("ttyUSB0"), nullptr);
    // This name is not in the table: opening does not depend on the listing.
    EXPECT_NE(machine.catalogue.open("pts/7"), nullptr);
    EXPECT_EQ(machine.opened, (std::vector<std::string>{port_device_path("ttyUSB0"), port_device_path("pts/7")}));
}

TEST(PortCatalogue, AddedLinkOpensWithItsOwnOpenerAndNeverAsASerialPort) {
    Machine machine;
    auto sim_wire = std::make_shared<Wire>();
    machine.catalogue.add_link({"SIM", std::nullopt, std::nullopt, ""},
                               [sim_wire] { return std::make_unique<RecordingLink>(sim_wire); });
    SC18IM704PWJ bridge(81, machine.catalogue, "SIM");
    bridge.write_register(1, 2);
    EXPECT_EQ(sim_wire->frames.size(), 1u);
    EXPECT_TRUE(machine.opened.empty());

    // The name SIM is already taken, and a second link under it must be refused.
    EXPECT_THROW(machine.catalogue.add_link({"SIM", std::nullopt, std::nullopt, ""}, [] { return nullptr; }),
                 AssertionError);
}

TEST(PortCatalogue, OpenFailuresReachTheCallerAsSerialErrors) {
    PortCatalogue refusing([] { return std::vector<PortInfo>{}; },
                           [](const std::string& path) -> std::unique_ptr<SerialLink> {
                               throw SerialError("could not open port " + path + ": Permission denied");
                           });
    EXPECT_NE(message_of_open_failure(refusing, "ttyS0").find("Permission denied"), std::string::npos);
    // The constructor opens the port itself, so the opener's error has to leave it unchanged in
    // type.
    EXPECT_THROW(SC18IM704PWJ(81, refusing, "ttyUSB7"), SerialError);

    // An opener may also return a null link without throwing; the catalogue must turn that into a
    // SerialError that names the device path.
    PortCatalogue empty_handed([] { return std::vector<PortInfo>{}; },
                               [](const std::string&) { return std::unique_ptr<SerialLink>(); });
    EXPECT_NE(message_of_open_failure(empty_handed, "ttyS0").find(port_device_path("ttyS0")), std::string::npos);
}
