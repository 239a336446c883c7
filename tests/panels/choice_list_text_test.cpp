#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyr_panels/choice_list_text.hpp"

using vyr_panels::choice_list_text;

namespace {

// n choices "1.00", "1.01", ...: each shows as 6 characters and counts 8 with its ", ".
vyri2c::List numbers(int n) {
    vyri2c::List choices;
    for (int i = 0; i < n; ++i) choices.emplace_back("1.0" + std::to_string(i % 10));
    return choices;
}

// Items i to j-1 of numbers() as one line would show them.
std::string run(int i, int j) {
    std::string text;
    for (int k = i; k < j; ++k) text += (k > i ? ", " : "") + numbers(j)[static_cast<std::size_t>(k)].repr();
    return text;
}

}  // namespace

TEST(ChoiceListText, ShortListsStayOnOneLine) {
    using vyri2c::Value;
    EXPECT_EQ(choice_list_text({Value("MPPT"), Value("Constant Voltage")}, true), "['MPPT', 'Constant Voltage']");
    EXPECT_EQ(choice_list_text({Value("Disable"), Value("Enable")}, true), "[True, False]");
    EXPECT_EQ(choice_list_text({Value("Disable"), Value("Enable")}, false), "['Disable', 'Enable']");
    EXPECT_EQ(choice_list_text({Value(true), Value(false)}, false), "[True, False]");
    EXPECT_EQ(choice_list_text(numbers(10), true), "[" + run(0, 10) + "]") << "exactly 80 characters";
}

TEST(ChoiceListText, LongListsBreakAfterACommaWithinEightyCharacters) {
    // Ten items fill a line of 80; the closing line holds at most 79.
    EXPECT_EQ(choice_list_text(numbers(25), true),
              "[" + run(0, 10) + ",\n " + run(10, 20) + ",\n " + run(20, 25) + "]");
    EXPECT_EQ(choice_list_text(numbers(20), true), "[" + run(0, 10) + ",\n " + run(10, 19) + ",\n " + run(19, 20) + "]");
    EXPECT_EQ(choice_list_text(numbers(11), true), "[" + run(0, 10) + ",\n " + run(10, 11) + "]");
}
