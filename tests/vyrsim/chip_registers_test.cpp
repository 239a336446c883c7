/*
 * Checks the simulated chip's registers from the host side: power-on contents, burst addressing,
 * read-only protection, loading through CTRL and flags that clear on reading. Each test builds its
 * own SimBench, so none inherits register values or clock time from another. Traffic through
 * sim.bridge and sim.read() has the side effects of a bus read, such as clearing flags, while
 * chip().peek() looks at a register without a bus transfer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sim_bench.hpp"

using vyri2c::VYR58641B;

TEST(ChipRegisters, PowerOnImageHoldsTheMapDefaultsAndThePartNumber) {
    SimBench sim;
    const auto image = sim.bridge.read_n_registers(0, 44);
    for (const auto& r : VYR58641B::get().REG().get_register_list()) {
        // Only writable registers are compared, since what the read-only ones hold need not be the
        // map's default.
        if (r.writable()) {
            EXPECT_EQ(image[r.address], r.default_value) << r.name;
        }
    }

    const auto pn = sim.bridge.read_n_registers(addr("PN0"), 5);
    EXPECT_EQ(vyri2c::invoke("PNx_to_VYR_name", {pn[0], pn[1], pn[2], pn[3], pn[4]}), vyri2c::Value("VYR58641B"));
    const int version = image[addr("VERSION")];
    EXPECT_GE(version >> 4, 1) << "a silicon version has a major number";
}

TEST(ChipRegisters, BurstsAutoIncrementAndUnmappedAddressesReadZero) {
    SimBench sim;
    const std::vector<int> thresholds{10, 20, 70};
    sim.bridge.write_n_registers(addr("VOVDIS"), thresholds);
    EXPECT_EQ(sim.bridge.read_n_registers(addr("VOVDIS"), 3), thresholds);
    EXPECT_EQ(sim.read("VCHRDY"), 20);

    // Across the end of the measurement block into addresses the map does not hold.
    const auto tail = sim.bridge.read_n_registers(addr("SRC2") - 1, 6);
    EXPECT_EQ(std::vector<int>(tail.begin() + 2, tail.end()), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(sim.bridge.read_register(200), 0);
}

TEST(ChipRegisters, WritesToReadOnlyRegistersAreIgnored) {
    SimBench sim;
    for (const char* name : {"VERSION", "STO", "TEMP", "STATUS0", "APM0SRC1", "PN0", "PN4"}) {
        const int before = sim.read(name);
        // XOR with a nonzero mask gives a value that differs from the present one, so an accepted
        // write could not go unnoticed.
        sim.write(name, before ^ 0x5A);
        EXPECT_EQ(sim.read(name), before) << name;
    }
    // A burst that runs from writable into read-only registers.
    const int status0 = sim.kit->chip().peek(addr("STATUS0"));
    // The last byte differs from the present STATUS0 whatever that holds, because 0x77 is not
    // zero.
    sim.bridge.write_n_registers(addr("APMACC"), {3, 0, 0, 0, 0x77, 0x77, 0x77 ^ status0});
    EXPECT_EQ(sim.read("APMACC"), 3);
    EXPECT_EQ(sim.kit->chip().peek(addr("STATUS0")), status0);
}

TEST(ChipRegisters, ConfigurationTakesEffectOnlyWhenCtrlIsWritten1) {
    SimBench sim;
    sim.write("BUCKCFG", encode("BUCKCFG_setter", {1.8, 4}));
    EXPECT_EQ(sim.read("BUCKCFG"), encode("BUCKCFG_setter", {1.8, 4})) << "reads show the written value";
    EXPECT_FALSE(sim.kit->chip().config().buck_v.has_value());
    // Writing 2 must leave the new BUCKCFG waiting; the load comes with the 1 below.
    sim.write("CTRL", 2);
    EXPECT_FALSE(sim.kit->chip().config().buck_v.has_value());
    sim.write("CTRL", 1);
    ASSERT_TRUE(sim.kit->chip().config().buck_v.has_value());
    EXPECT_DOUBLE_EQ(*sim.kit->chip().config().buck_v, 1.8);
    EXPECT_EQ(sim.read("CTRL"), 1);
}

TEST(ChipRegisters, FlagsClearWhenReadAndTheLineFollowsTheEnabledOnes) {
    SimBench sim;
    EXPECT_TRUE(sim.interrupt()) << "I2CRDY is flagged and enabled at power-on";
    EXPECT_EQ(sim.read("IRQFLG0") & 0x01, 0x01);
    // The first read cleared the flag, so the same bit now gives 0 and the line drops with it.
    EXPECT_EQ(sim.read("IRQFLG0") & 0x01, 0x00);
    EXPECT_FALSE(sim.interrupt());

    // Measurement flags are set but not enabled: the line stays low until they are.
    sim.advance_ms(150);
    EXPECT_FALSE(sim.interrupt());
    sim.bridge.write_n_registers(addr("IRQEN0"), irq_enables({"STODONE"}));
    EXPECT_FALSE(sim.interrupt()) << "enables load with CTRL";
    sim.write("CTRL", 1);
    EXPECT_TRUE(sim.interrupt());
    // A burst that covers the flag registers clears them too.
    sim.bridge.read_n_registers(0, 44);
    EXPECT_FALSE(sim.interrupt());
}
