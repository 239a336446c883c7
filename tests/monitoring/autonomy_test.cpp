/*
 * Checks the estimate of how long a storage capacitor takes to fill up or to run down to the point
 * where the load is cut off. The net power comes either from the movement of the storage voltage
 * or from a fallback figure, the estimate turns it into a kind and a time, and text functions word
 * the result. All of these are pure functions, so the tests need no chip and no clock.
 */
#include <gtest/gtest.h>

#include "vyr_monitoring/autonomy.hpp"

using namespace vyr_monitoring;
using Kind = AutonomyEstimate::Kind;

namespace {

// The harvested power is fixed at 2 mW, which makes the 1 % neutral band 20 µW wide on either
// side; the rows with 15 and -19 µW lie just inside it.
AutonomyInputs inputs(std::optional<double> farads, double volts, double net_w) {
    AutonomyInputs in;
    in.capacitance_f = farads;
    in.storage_v = volts;
    in.net = {net_w, false};
    in.harvested_w = 2e-3;
    // The chip's nearest overcharge threshold to 4.0 V, and its default overdischarge one.
    in.vovch_v = 3.994;
    in.vovdis_v = 2.513;
    return in;
}

}  // namespace

TEST(Autonomy, TheTimeToAThresholdIsItsEnergyAtTheNetPower) {
    const struct {
        AutonomyInputs in;
        Kind kind;
        std::optional<double> seconds;
        std::string text;
    } cases[] = {
        // ½ · 0.1 · (3.994² - 3.0²) = 0.3476 J at 1 mW.
        {inputs(0.1, 3.0, 1e-3), Kind::FULL_IN, 0.5 * 0.1 * (3.994 * 3.994 - 9.0) / 1e-3, "full in 6 min"},
        // ½ · 0.1 · (3.0² - 2.513²) = 0.134 J at 0.5 mW: 268 s.
        {inputs(0.1, 3.0, -0.5e-3), Kind::DISCONNECTS_IN, 0.5 * 0.1 * (9.0 - 2.513 * 2.513) / 0.5e-3,
         "load disconnects in 4 min"},
        // Within 1 % of the harvested 2 mW, whatever the capacitance.
        {inputs(0.1, 3.0, 15e-6), Kind::NEUTRAL, std::nullopt, "energy-neutral"},
        {inputs(std::nullopt, 3.0, -19e-6), Kind::NEUTRAL, std::nullopt, "energy-neutral"},
        {inputs(std::nullopt, 3.0, 1e-3), Kind::NO_CAPACITANCE, std::nullopt,
         "enter the storage capacitance to estimate it"},
        {inputs(0.1, 3.994, 1e-3), Kind::FULL, std::nullopt, "full: the storage is at its overcharge threshold"},
        // One STO step below is as close as the chip's reading tells.
        {inputs(0.1, 3.994 - 0.018, 1e-3), Kind::FULL, std::nullopt, "full: the storage is at its overcharge threshold"},
        {inputs(0.1, 2.5, -1e-3), Kind::DISCONNECTED, std::nullopt,
         "load disconnected: the storage is at its overdischarge threshold"},
    };
    // EXPECT checks go on after a failure, and the text added to each one tells which row it was.
    for (const auto& c : cases) {
        const auto estimate = estimate_autonomy(c.in);
        EXPECT_EQ(estimate.kind, c.kind) << c.text;
        EXPECT_EQ(estimate.seconds.has_value(), c.seconds.has_value()) << c.text;
        if (c.seconds) {
            EXPECT_NEAR(*estimate.seconds, *c.seconds, 1e-9) << c.text;
        }
        EXPECT_EQ(autonomy_text(estimate), c.text);
    }
    // A figure worked out by hand, since the table repeats the formula: 0.3476 J at 1 mW is 347.6
    // s, or 5.8 minutes, shown as 6.
    EXPECT_NEAR(*estimate_autonomy(inputs(0.1, 3.0, 1e-3)).seconds, 347.6, 0.1);
}

TEST(Autonomy, TheNetComesFromTheStorageVoltageOnceItMovedFiveSteps) {
    // 5 steps of 18.75 mV over 100 s at 0.1 F.
    const double a = 3.0;
    // b is 3.09375 V, so the storage gained 0.02856 J in 100 s, which is 286 µW.
    const double b = 3.0 + 5 * STORAGE_STEP_V;
    const auto moved = span_net_power(0.1, a, b, 100, 2e-3);
    EXPECT_TRUE(moved.from_storage_voltage);
    EXPECT_NEAR(moved.watts, 0.5 * 0.1 * (b * b - a * a) / 100, 1e-12);
    EXPECT_EQ(net_power_text(moved), "net +286 µW from the storage voltage");

    // One step fewer is too little movement to trust, so the 2 mW passed in comes back unchanged.
    const auto four_steps = span_net_power(0.1, a, a + 4 * STORAGE_STEP_V, 100, 2e-3);
    EXPECT_FALSE(four_steps.from_storage_voltage);
    EXPECT_DOUBLE_EQ(four_steps.watts, 2e-3);
    // Without a capacitance the voltage says nothing about energy, so even five steps give the
    // fallback power.
    EXPECT_EQ(net_power_text(span_net_power(std::nullopt, a, b, 100, -212e-6)), "net -212 µW before converter losses");
}

TEST(Autonomy, DurationsReadAsAnEngineerSaysThem) {
    // At most two units are shown and a zero second unit is dropped: 2 h has no minutes, and 52 h
    // becomes 2 d 4 h.
    EXPECT_EQ(autonomy_duration_text(35), "35 s");
    EXPECT_EQ(autonomy_duration_text(41 * 60), "41 min");
    EXPECT_EQ(autonomy_duration_text(3 * 3600 + 12 * 60), "3 h 12 min");
    EXPECT_EQ(autonomy_duration_text(2 * 3600), "2 h");
    EXPECT_EQ(autonomy_duration_text(52 * 3600), "2 d 4 h");
}
