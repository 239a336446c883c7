#include <gtest/gtest.h>

#include <vector>

#include "vyrserial/ports.hpp"

using vyrserial::PortInfo;

TEST(SelectPorts, KeepsOnlyTheKitsConverterUnlessAllAreAsked) {
    const std::vector<PortInfo> ports{
        {"ttyS0", std::nullopt, std::nullopt},
        {"ttyUSB0", 1027, 24577},
        {"ttyUSB1", 1027, 24592},  // same vendor, another converter
        {"ttyACM0", 9025, 24577},  // same product id, another vendor
        {"ttyUSB2", 1027, 24577},
    };
    EXPECT_EQ(vyrserial::select_ports(ports, false),
              (std::vector<PortInfo>{{"ttyUSB0", 1027, 24577}, {"ttyUSB2", 1027, 24577}}));
    EXPECT_EQ(vyrserial::select_ports(ports, true), ports);
}
