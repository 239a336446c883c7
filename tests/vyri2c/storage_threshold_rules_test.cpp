/*
 * Checks the ordering rules between the storage thresholds and the function that gathers their
 * messages. Each rule returns nullopt while the order holds and a fixed message once it is broken;
 * storage_threshold_messages applies them to one set of values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyri2c/config/storage_threshold_rules.hpp"

using namespace vyri2c;

TEST(StorageThresholdRules, EachRuleFailsOnEqualOrHigherValuesOnly) {
    EXPECT_EQ(overdischarge_rule(2.55, 2.55),
              "Vovdis should be at least 100mV below Vchrdy.\n\n"
              "It is forbidden to have Vovdis superior or even equal to Vchrdy.");
    EXPECT_EQ(overdischarge_rule(2.6, 2.55), VOVDIS_VCHRDY_MESSAGE);
    // The message asks for 100 mV of distance, but the rule compares order alone: 1 mV below
    // already passes.
    EXPECT_EQ(overdischarge_rule(2.549, 2.55), std::nullopt);

    EXPECT_EQ(buck_charge_ready_rule(2.4, 3.3, 3.3),
              "Vovdis and Vload should be at least 100mV below Vchrdybuck.\n\n"
              "It is forbidden to have Vovdis superior or even equal to Vchrdybuck.");
    // Either of the first two arguments reaching the third is enough; here the first does while
    // the second is 0.
    EXPECT_EQ(buck_charge_ready_rule(3.3, 0.0, 3.3), VOVDIS_VLOAD_VCHRDYBUCK_MESSAGE);
    EXPECT_EQ(buck_charge_ready_rule(3.2, 3.2999, 3.3), std::nullopt);

    EXPECT_EQ(overcharge_rule(3.8, 3.788),
              "Vchrdy should be at least 100mV below Vovch\n\n"
              "It is forbidden to have Vchrdy superior or even equal to Vovch.");
    EXPECT_EQ(overcharge_rule(3.787, 3.788), std::nullopt);
}

TEST(StorageThresholdRules, MessagesComeInTheInterlocksOrder) {
    // Reset values: all in order.
    EXPECT_TRUE(storage_threshold_messages({2.513, 2.55, 3.788, 2.55, 0.0}).empty());
    // All three orders are broken here: 4.0 against 3.9, 4.0 against 2.0, and 3.9 against 3.8. In
    // the next set only 3.9 against 3.8 fails.
    EXPECT_EQ(storage_threshold_messages({4.0, 3.9, 3.8, 2.0, 1.0}),
              (std::vector<std::string>{VOVDIS_VCHRDY_MESSAGE, VOVDIS_VLOAD_VCHRDYBUCK_MESSAGE,
                                        VCHRDY_VOVCH_MESSAGE}));
    EXPECT_EQ(storage_threshold_messages({2.5, 3.9, 3.8, 4.0, 1.0}),
              std::vector<std::string>{VCHRDY_VOVCH_MESSAGE});
}
