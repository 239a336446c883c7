// Texts from the user as messages repeat them.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "vyri2c/config/accepted_values.hpp"
#include "vyri2c/core/echoed_text.hpp"

using namespace vyri2c;

// The limit counts bytes: 80 pass unchanged, while 81 are cut to 77 so that the three dots bring
// the result back to 80.
TEST(EchoedText, ALongTextIsCutToEightyCharactersAtACharacterBoundary) {
    std::string accents;
    // Each letter takes two bytes, so these 50 letters make 100 bytes and are cut.
    for (int i = 0; i < 50; ++i) accents += "\xC3\xA9";
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {std::string(80, 'x'), std::string(80, 'x')},
        {std::string(81, 'x'), std::string(77, 'x') + "..."},
        {std::string(1'000'000, 'x'), std::string(77, 'x') + "..."},
        // 77 bytes would end inside the 39th two-byte letter.
        {accents, accents.substr(0, 76) + "..."},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(echoed(text), shown) << text.size();
}

TEST(EchoedText, ValuesInMessagesAreEchoed) {
    EXPECT_EQ(value_text(Value(std::string(200, 'v'))), std::string(77, 'v') + "...");
    // Quotes in the value must not push the result past the limit, however they are written out.
    EXPECT_EQ(value_text(Value(std::string(200, '"'))).size(), 80u);
    // The bracket and 25 repeats of "1, " make 76 characters, so the cut at 77 falls right after
    // the 26th 1.
    std::string listed = "[";
    for (int i = 0; i < 30; ++i) listed += "1, ";
    EXPECT_EQ(value_text(Value(List(100, Value(1)))), listed.substr(0, 77) + "...");
    EXPECT_EQ(value_text(Value("2.5")), "\"2.5\"");
}
