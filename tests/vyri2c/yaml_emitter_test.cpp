/*
 * Checks that emitted YAML has the exact expected text and reads back through the project's own
 * reader with the same values and kinds. The round trip matters because YAML 1.1 types plain
 * words: a text or float written carelessly would return as something else.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_emitter.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;

TEST(YamlEmitter, WritesABlockMappingInInsertionOrder) {
    // The third field of the first entry asks for double quotes. OFF and 12 get single quotes
    // because plain they would read back as false and an integer. 1e-06 becomes 1.0e-06, since the
    // reader takes an exponent without a point as text.
    std::vector<YamlEntry> entries = {
        {"TIMESTAMP_AT_START", "2024-03-05 09:07:01", true},
        {"SRC1_ALPHA", 1e-06},
        {"RTH0", 10000.0},
        {"T0", 298.15},
        {"BIG", 1e16},
        {"MODE", "MPPT"},
        {"BUCK", "OFF"},
        {"NUMBER_TEXT", "12"},
        {"EN", true},
        {"COUNT", 7},
        {"NOTHING", Value()},
        {"INF", std::numeric_limits<double>::infinity()},
        {"LIST", List{1, "a"}},
    };
    const char* expected =
        "TIMESTAMP_AT_START: \"2024-03-05 09:07:01\"\n"
        "SRC1_ALPHA: 1.0e-06\n"
        "RTH0: 10000.0\n"
        "T0: 298.15\n"
        "BIG: 1.0e+16\n"
        "MODE: MPPT\n"
        "BUCK: 'OFF'\n"
        "NUMBER_TEXT: '12'\n"
        "EN: true\n"
        "COUNT: 7\n"
        "NOTHING: null\n"
        "INF: .inf\n"
        "LIST:\n"
        "- 1\n"
        "- a\n";
    std::string text = emit_yaml_mapping(entries);
    EXPECT_EQ(text, expected);

    Value back = parse_yaml(text);
    ASSERT_TRUE(back.is_map());
    // Must hold before the loop indexes the map by the position of each entry.
    ASSERT_EQ(back.as_map().size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back.as_map()[i].key, Value(entries[i].key));
        EXPECT_EQ(back.as_map()[i].value, entries[i].value) << entries[i].key;
        // Equality lets 10000 match 10000.0, so only the kind shows a float that came back as an
        // integer.
        EXPECT_EQ(back.as_map()[i].value.kind(), entries[i].value.kind()) << entries[i].key;
    }
}

TEST(YamlEmitter, FloatTextsReadBackAsTheSameFloat) {
    const std::pair<double, const char*> cases[] = {
        {2.0, "2.0"}, {0.113, "0.113"}, {1e-05, "1.0e-05"}, {1.5e-07, "1.5e-07"},
        {0.0001, "0.0001"}, {-2.5e300, "-2.5e+300"}, {0.1 + 0.2, "0.30000000000000004"},
        {-std::numeric_limits<double>::infinity(), "-.inf"},
        {std::numeric_limits<double>::quiet_NaN(), ".nan"},
    };
    for (auto [value, text] : cases) {
        EXPECT_EQ(yaml_float_text(value), text);
        Value back = parse_yaml_node(text);
        ASSERT_TRUE(back.is_float()) << text;
        // NaN is unequal to itself; for it the kind check above has to do.
        if (!std::isnan(value)) {
            EXPECT_EQ(back.as_float(), value) << text;
        }
    }
}

TEST(YamlEmitter, RefusesTextThatIsNotUtf8) {
    // 0xFF occurs in no UTF-8 text, and 0xC3 opens a two-byte sequence that nothing completes.
    // Keys are checked as well as values.
    EXPECT_THROW(emit_yaml_mapping({{"KEY", "\xFF\xFE"}}), FormatError);
    EXPECT_THROW(emit_yaml_mapping({{"\xC3", 1}}), FormatError);
}
