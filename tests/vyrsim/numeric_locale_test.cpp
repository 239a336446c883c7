// The simulated kit reads the chip model's number texts the same whatever the locale.
#include <gtest/gtest.h>

#include "scoped_locale.hpp"
#include "sim_bench.hpp"

TEST(SimNumericLocale, BuckVoltageReadsTheSameUnderACommaDecimalLocale) {
    fixtures::ScopedLocale german(fixtures::COMMA_DECIMAL_LOCALE);
    SKIP_UNLESS_ACTIVE(german);
    SimBench sim;
    sim.write("BUCKCFG", encode("BUCKCFG_setter", {1.8, 4}));
    sim.write("CTRL", 1);
    ASSERT_TRUE(sim.kit->chip().config().buck_v.has_value());
    EXPECT_DOUBLE_EQ(*sim.kit->chip().config().buck_v, 1.8);
}
