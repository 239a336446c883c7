#include <gtest/gtest.h>

#include "vyri2c/bus_trace/register_filter.hpp"

using namespace vyri2c;

TEST(RegisterFilter, FindsRegistersByTheBeginningOfTheirNameInAnyCase) {
    const BusEntry write{0, BusDirection::SENT, {}, "S 0xA2 W 2 bytes from 0x0A: BUCKCFG=0x30 VCHRDYBUCK=0x05 P"};
    struct Case {
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"", true},          {"BUCKCFG", true}, {"vchrdy", true}, {"VCHRDYBUCK", true},
        {"BUCK", true},      {"VOVDIS", false},
        // Inside a name is no match: CFG is not a register of this entry.
        {"CFG", false},      {"VCHRDYBUCKX", false},
    };
    for (const auto& c : cases) EXPECT_EQ(mentions_register(write, c.text), c.found) << c.text;
}
