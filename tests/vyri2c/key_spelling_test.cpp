/*
 * Checks the edit distance between two keys, and the choice of a likely intended key from a list
 * that builds on such closeness.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyri2c/config/key_spelling.hpp"

using namespace vyri2c;

TEST(KeySpelling, CountsSwapsOfNeighboursAsOneEditAndIgnoresCase) {
    // "CA" to "ABC" costs 3: swapping the letters and then putting B between them would take 2,
    // but a swapped pair may not be edited again.
    const std::tuple<const char*, const char*, std::size_t> cases[] = {
        {"VOVCH", "VOVHC", 1}, {"VOVCH", "vovch", 0}, {"VOVDIS", "VOVDS", 1},
        {"APMACC_COUNT", "APMACC_CNT", 2}, {"CA", "ABC", 3}, {"", "T0", 2}, {"T0", "TO", 1},
    };
    for (const auto& [a, b, d] : cases) {
        EXPECT_EQ(spelling_distance(a, b), d) << a << " " << b;
        // The distance must not depend on which key comes first.
        EXPECT_EQ(spelling_distance(b, a), d) << b << " " << a;
    }
}

TEST(KeySpelling, SuggestsOnlyAKeyCloseEnoughToBeAMisspelling) {
    const std::vector<std::string> file{"FOO", "VOVHC", "VCHRDY_BUCK", "TO"};
    EXPECT_EQ(similar_key("VOVCH", file), "VOVHC");
    EXPECT_EQ(similar_key("VCHRDYBUCK", file), "VCHRDY_BUCK");
    EXPECT_EQ(similar_key("T0", file), "TO");
    // Short keys allow one edit, longer ones two.
    EXPECT_EQ(similar_key("RDIV", {"RDV", "DIVR"}), "RDV");
    // Two edits are too many for the four letters of RDIV, while VOVDIS may differ by two, as VODS
    // does, but not by three.
    EXPECT_EQ(similar_key("RDIV", {"RD"}), "");
    EXPECT_EQ(similar_key("VOVDIS", {"VODS"}), "VODS");
    EXPECT_EQ(similar_key("VOVDIS", {"VOD"}), "");
    // The nearest wins; the first of equals.
    EXPECT_EQ(similar_key("SRC1_LOW", {"SRC2_LOW", "SRC1_LOW_", "SRC1_LOX"}), "SRC2_LOW");
    EXPECT_EQ(similar_key("VOVCH", {}), "");
}
