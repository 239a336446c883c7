#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "pseudo_terminal.hpp"
#include "vyrserial/ports.hpp"

using namespace std::chrono_literals;

// The machine's ports are whatever it has; what matters is that the catalogue shows the system's
// list through the kit filter and opens a name it was never shown.
TEST(QtPortCatalogue, ListsTheSystemsPortsAndOpensAnyByName) {
    ensure_core_application();
    const auto ports = vyrserial::port_catalogue();
    const auto system = vyrserial::system_ports();
    EXPECT_EQ(ports.list(true), system);
    for (const auto& port : ports.list())
        EXPECT_TRUE(port.vendor_id == vyri2c::KIT_VENDOR_ID && port.product_id == vyri2c::KIT_PRODUCT_ID) << port.name;

    PseudoTerminal kit;
    auto link = ports.open(kit.port_name());
    kit.write({0x42});
    EXPECT_EQ(link->read_byte(2s), std::optional<std::uint8_t>(0x42));
}

// Begun before the application object exists, as the window's start-up does; every call after
// the first lists anew instead of asking the spent worker again.
TEST(QtPortCatalogue, EarlyListingGivesTheSystemsPortsOnEveryCall) {
    const auto early = vyrserial::early_system_ports();
    ensure_core_application();
    const auto system = vyrserial::system_ports();
    EXPECT_EQ(early(), system);
    EXPECT_EQ(early(), system);
}
