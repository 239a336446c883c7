// How many combinations a sweep steps through.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "vyri2c/config/sweep_combinations.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyri2c;

// Each list multiplies the count by its length and a plain value counts as one, so lists of 2 and
// 3 beside the 5 give 6. A nested list is a single choice, and one empty list makes the product 0.
TEST(SweepCombinations, AreTheProductOfTheListLengths) {
    const std::pair<Map, std::uint64_t> cases[] = {
        // Without a list the configuration is written once.
        {Map{{"A", 1}, {"B", true}}, 1},
        {Map{}, 1},
        {Map{{"A", List{1, 2}}, {"B", 5}, {"C", List{"x", "y", "z"}}}, 6},
        {Map{{"A", List{List{1, 2}}}}, 1},
        {Map{{"A", List{1, 2}}, {"B", List{}}}, 0},
    };
    for (const auto& [entries, combinations] : cases)
        EXPECT_EQ(sweep_combinations(entries), combinations) << Value(entries).repr();
}

TEST(SweepCombinations, MoreThanAnyoneStepsThroughAreRefused) {
    const List thousand(1000, Value(1));
    // 1000 times 1000 is exactly the limit and still allowed; the extra factor of 2 goes past it.
    EXPECT_EQ(sweep_combinations(Map{{"A", thousand}, {"B", thousand}}), MAX_SWEEP_COMBINATIONS);
    EXPECT_THROW(sweep_combinations(Map{{"A", thousand}, {"B", thousand}, {"C", List{1, 2}}}), ValueError);
}
