/*
 * Checks the list of threshold temperatures offered for a thermistor network against the chip's
 * own codecs. The expected values are not written out: they come from decoding register codes, so
 * list and chip must agree to the last bit. Taken together, the tests ask for entries that are in
 * range, ascending, free of duplicates and storable, with no code left out, and for an empty list
 * when the network makes no sense.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "vyr_panels/temperatures.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

using vyr_panels::temperatures_from_config;
using vyri2c::Value;
using vyri2c::VYR072x;

namespace {

struct Network {
    double rdiv, rth0, beta, t0;
};

constexpr Network KIT{22000, 10000, 3380, 298.15};

// Compares exactly, without a tolerance: a listed temperature must be the very double that the
// decoder returns.
bool contains(const std::vector<double>& list, double t) {
    return std::find(list.begin(), list.end(), t) != list.end();
}

}  // namespace

TEST(TemperaturesFromConfig, TheKitNetworkOffersTheResetThresholds) {
    auto list = temperatures_from_config(KIT.rdiv, KIT.rth0, KIT.beta, KIT.t0);
    const auto& chip = vyri2c::VYR58641B::get();
    for (const char* name : {"TEMPCOLDCH", "TEMPHOTCH", "TEMPCOLDDIS", "TEMPHOTDIS"}) {
        int code = chip.REG()[name].default_value;
        // The default thermistor is used here, so the list above finds these values only if KIT
        // describes the same network. One decoder serves all four registers.
        double t = chip.TEMPCOLDCH_to_temperature(code, vyri2c::Thermistor{}).as_float();
        EXPECT_TRUE(contains(list, t)) << name << " " << t;
    }
    // At 25 °C the thermistor has its nominal 10000 ohm, and 256 x 10000 / (10000 + 22000) = 80.
    EXPECT_TRUE(contains(list, 25.0)) << "code 80 is R0 itself";
}

// Every entry is a temperature the chip stores exactly: it encodes to a code that decodes to it.
TEST(TemperaturesFromConfig, EntriesRoundTripThroughTheChipCodecsInAscendingOrder) {
    for (Network n : {KIT, Network{47000, 100000, 4250, 298.15}, Network{10000, 10000, 3950, 298.15},
                      Network{1000, 470, 3000, 273.15}}) {
        SCOPED_TRACE(testing::Message() << n.rdiv << " " << n.rth0 << " " << n.beta << " " << n.t0);
        auto list = temperatures_from_config(n.rdiv, n.rth0, n.beta, n.t0);
        // Keeps the loop below from passing on an empty or nearly empty list.
        ASSERT_GT(list.size(), 50u);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        // A sorted list without equal neighbours has no duplicates at all.
        EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
        for (double t : list) {
            EXPECT_GE(t, vyr_panels::THRESHOLD_MIN_C);
            EXPECT_LE(t, vyr_panels::THRESHOLD_MAX_C);
            // Encoding and decoding must use the same network as the list, or the round trip would
            // land on another temperature.
            Value code = VYR072x::TEMPxxxxxx_setter_base(t, vyri2c::Thermistor{n.beta, n.rth0, n.rdiv, n.t0});
            EXPECT_EQ(VYR072x::TEMP_to_temperature(code, vyri2c::Thermistor{n.beta, n.rth0, n.rdiv, n.t0}).as_float(), t);
        }
    }
}

// All codes whose temperature is in range are offered, not just some of them.
TEST(TemperaturesFromConfig, OffersEveryCodeWithinTheRange) {
    auto list = temperatures_from_config(KIT.rdiv, KIT.rth0, KIT.beta, KIT.t0);
    std::size_t in_range = 0;
    for (int code = 1; code <= 255; ++code) {
        double t = VYR072x::TEMP_to_temperature(code, vyri2c::Thermistor{KIT.beta, KIT.rth0, KIT.rdiv, KIT.t0}).as_float();
        if (t >= vyr_panels::THRESHOLD_MIN_C && t <= vyr_panels::THRESHOLD_MAX_C) ++in_range;
    }
    // With the range and the absence of duplicates checked above, equal counts mean that no code
    // was left out.
    EXPECT_EQ(list.size(), in_range);
}

TEST(TemperaturesFromConfig, NonPhysicalNetworksGiveAnEmptyList) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and infinity need their own cases: NaN fails every comparison, and infinity passes a
    // test for being positive. Each bad value stands in for one argument at a time, the others
    // staying those of the kit.
    for (double bad : {0.0, -1.0, -22000.0, nan, inf}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(temperatures_from_config(bad, KIT.rth0, KIT.beta, KIT.t0).empty());
        EXPECT_TRUE(temperatures_from_config(KIT.rdiv, bad, KIT.beta, KIT.t0).empty());
        EXPECT_TRUE(temperatures_from_config(KIT.rdiv, KIT.rth0, bad, KIT.t0).empty());
        EXPECT_TRUE(temperatures_from_config(KIT.rdiv, KIT.rth0, KIT.beta, bad).empty());
    }
}
