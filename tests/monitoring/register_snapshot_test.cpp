/*
 * Takes a register snapshot of a simulated chip over the bridge and checks both its result and its
 * bus traffic. Two registers are given known values first, then an observer records the frames
 * while the snapshot runs. Names, values and frames are compared index by index, so all three must
 * follow the order of SNAPSHOT_REGISTERS.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vyr_monitoring/data_log.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/sim_link.hpp"

using namespace vyr_monitoring;

TEST(RegisterSnapshot, ReadsTheTwentyOneRegistersOneByOneInOrder) {
    const auto& chip = vyri2c::VYR58641B::get();
    auto clock = std::make_shared<vyri2c::VirtualClock>();
    auto kit = std::make_shared<vyrsim::Kit>(clock);
    vyri2c::SC18IM704PWJ bridge(chip.I2C_ADDR(), std::make_unique<vyrsim::SimLink>(kit));
    bridge.write_register(chip.REG()["APM"].address, 0x1F);
    bridge.write_register(chip.REG()["VOVDIS"].address, 12);
    std::vector<std::vector<std::uint8_t>> frames;
    // Set only after the two writes above, so frames holds the snapshot's own traffic and
    // frames[i] belongs to register i.
    kit->set_frame_observer([&frames](auto frame, auto) { frames.emplace_back(frame.begin(), frame.end()); });

    const auto snapshot = register_snapshot(bridge, chip);

    ASSERT_TRUE(snapshot.is_map());
    ASSERT_EQ(snapshot.as_map().size(), SNAPSHOT_REGISTERS.size());
    ASSERT_EQ(frames.size(), SNAPSHOT_REGISTERS.size());
    for (std::size_t i = 0; i < SNAPSHOT_REGISTERS.size(); ++i) {
        const char* name = SNAPSHOT_REGISTERS[i];
        const int address = chip.REG()[name].address;
        EXPECT_EQ(snapshot.as_map()[i].key.repr(), "'" + std::string(name) + "'");
        EXPECT_EQ(snapshot.as_map()[i].value.repr(), std::to_string(kit->chip().peek(address))) << name;
        // Only the fourth byte, the register's address, changes from frame to frame; a read of
        // several registers at once would fail here.
        const std::vector<std::uint8_t> one_register_read{0x53, 0xA2, 0x01, std::uint8_t(address),
                                                          0x53, 0xA3, 0x01, 0x50};
        EXPECT_EQ(frames[i], one_register_read) << name;
    }
    EXPECT_EQ(*snapshot.find("APM"), vyri2c::Value(0x1F));
    EXPECT_EQ(*snapshot.find("VOVDIS"), vyri2c::Value(12));
}
