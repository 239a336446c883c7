/*
 * Checks the two printed forms of a bus entry, a padded text line and a JSON object, against exact
 * strings.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "vyri2c/bus_trace/bus_entry_text.hpp"

using namespace vyri2c;

TEST(BusEntryText, LinesAndJsonLinesCarryTimeDirectionBytesAndMeaning) {
    struct Case {
        BusEntry entry;
        std::string line;
        std::string json;
    };
    // Times are rounded to three decimals: 12.3456 becomes 12.346. The line pads them to ten
    // characters, while JSON holds a number, so 0.500 appears as 0.5.
    const Case cases[] = {
        {{12.3456, BusDirection::SENT, {0x52, 0x00, 0x01, 0x50}, "R bridge 0x00 0x01 P (alignment check)"},
         "    12.346 ms  →  52 00 01 50  R bridge 0x00 0x01 P (alignment check)",
         R"j({"time_ms":12.346,"direction":"sent","bytes":"52 00 01 50","meaning":"R bridge 0x00 0x01 P (alignment check)"})j"},
        {{0.5, BusDirection::RECEIVED, {0x04}, "GPIO read → 0x04"},
         "     0.500 ms  ←  04  GPIO read → 0x04",
         R"j({"time_ms":0.5,"direction":"received","bytes":"04","meaning":"GPIO read → 0x04"})j"},
        // An event carries no bytes; a quote in a message stays one value in JSON.
        {{2004.0, BusDirection::EVENT, {}, "port \"pts/3\" is gone"},
         "  2004.000 ms  !  port \"pts/3\" is gone",
         R"j({"time_ms":2004.0,"direction":"event","bytes":"","meaning":"port \"pts/3\" is gone"})j"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entry_line(c.entry), c.line);
        // Comparing text also fixes the order of the keys, which nlohmann's default object type
        // would sort by name.
        EXPECT_EQ(entry_json(c.entry), c.json);
        // Parsing the text back shows that quotes in a message are escaped properly.
        EXPECT_EQ(nlohmann::json::parse(entry_json(c.entry))["meaning"], c.entry.meaning);
    }
}
