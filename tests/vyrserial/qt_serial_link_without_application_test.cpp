#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>

#include "pseudo_terminal.hpp"
#include "vyrserial/qt_serial_link.hpp"

using namespace std::chrono_literals;

// Programs that never create an application object, and never run an event loop, still talk to the kit.
TEST(QtSerialLinkWithoutApplication, WritesReadsTimesOutAndDiscards) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    PseudoTerminal kit;
    vyrserial::QtSerialLink link(kit.device_path());

    link.write(std::vector<std::uint8_t>{0x49, 0x50}, 2s);
    EXPECT_EQ(kit.read_exactly(2), (std::vector<std::uint8_t>{0x49, 0x50}));

    kit.write({0xFE, 0x01});
    EXPECT_EQ(link.read_byte(2s), std::optional<std::uint8_t>(0xFE));
    link.discard_input();
    EXPECT_EQ(link.read_byte(50ms), std::nullopt);
    kit.write({0x42});
    EXPECT_EQ(link.read_byte(2s), std::optional<std::uint8_t>(0x42));
}
