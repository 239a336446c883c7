/*
 * Exercises the YAML reader from single scalars up to whole files: typing by the YAML 1.1 rules,
 * explicit tags, key equality, duplicates, merges, error positions and limits. Most tests are
 * tables of a document and its expected repr or message, run through one loop that prints the
 * input on failure. same adds the strictness that plain equality lacks, and value_of reads a
 * scalar as the value of a one-key document.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "yaml_error.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;

namespace {

const double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Same kind and value; floats bit for bit (sign of zero, NaN).
::testing::AssertionResult same(const Value& got, const Value& want) {
    // Kinds are compared first because equality alone would accept 1 for 1.0.
    bool ok = got.kind() == want.kind();
    if (ok && got.is_float()) {
        double a = got.as_float(), b = want.as_float();
        // 0.0 == -0.0 holds, so the sign bit is compared as well; any two NaNs count as the same.
        ok = (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
    } else if (ok) {
        ok = got == want;
    }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.repr() << ", want " << want.repr();
}

// The value is copied out before the temporary document is destroyed at the end of the statement.
// A parse error passes through to the caller, which the tests of refused tags rely on.
Value value_of(const std::string& plain) { return *parse_yaml("v: " + plain).find("v"); }

using fixtures::error_of;

}  // namespace

TEST(YamlScalars, PlainScalarsAreTypedByTheYaml11Rules) {
    // Near misses stand beside the accepted forms. 017 is octal, 8 + 7 = 15, but 08 has no octal
    // reading and stays text. 12:30:45 is 12 * 3600 + 30 * 60 + 45 = 45045, while 1:60 stays text
    // because a group must be below 60. Floats too large become infinity, and 2.5e-324 rounds up
    // to the smallest subnormal.
    const std::pair<const char*, Value> cases[] = {
        // booleans: three case forms of six words, nothing else
        {"yes", true}, {"Yes", true}, {"YES", true}, {"no", false}, {"No", false}, {"NO", false},
        {"true", true}, {"True", true}, {"TRUE", true}, {"false", false}, {"FALSE", false},
        {"on", true}, {"On", true}, {"ON", true}, {"off", false}, {"Off", false}, {"OFF", false},
        {"yEs", "yEs"}, {"tRUE", "tRUE"}, {"y", "y"}, {"n", "n"},
        // absent values
        {"", Value()}, {"~", Value()}, {"null", Value()}, {"Null", Value()}, {"NULL", Value()},
        {"nULL", "nULL"},
        // integers
        {"0", 0}, {"-0", 0}, {"+12", 12}, {"-12", -12}, {"1_000", 1000}, {"1_", 1}, {"1__2", 12},
        {"0b1010", 10}, {"-0b11", -3}, {"0b_1", 1}, {"017", 15}, {"-017", -15}, {"0_17", 15},
        {"00", 0}, {"0x1F", 31}, {"0x_1f", 31}, {"-0xff", -255}, {"+0x10", 16},
        {"1:30", 90}, {"-1:30", -90}, {"12:30:45", 45045}, {"1:5_:9", "1:5_:9"},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"08", "08"}, {"0x", "0x"}, {"0b", "0b"}, {"0o17", "0o17"}, {"1:60", "1:60"},
        {"01:30", "01:30"}, {"1,000", "1,000"}, {"_1", "_1"},
        // floats need a point; an exponent needs a sign
        {"1.0", 1.0}, {"-1.5", -1.5}, {"+1.5", 1.5}, {"1.", 1.0}, {".5", 0.5}, {"-0.0", -0.0},
        {"1.5e+3", 1500.0}, {"1.5E-3", 0.0015}, {"1.e+3", 1000.0}, {".5e+1", 5.0},
        {"1_0.5", 10.5}, {"1_000.000_1", 1000.0001}, {"0.1", 0.1}, {"3.0", 3.0},
        {"1:30.5", 90.5}, {"-1:30.5", -90.5}, {"0:30.5", 30.5}, {"190:20:30.15", 685230.15},
        {"1.0e+400", INF}, {"1.7976931348623159e+308", INF}, {"2.5e-324", 4.9406564584124654e-324},
        {"1.0e-400", 0.0},
        {".inf", INF}, {"-.inf", -INF}, {"+.inf", INF}, {".Inf", INF}, {".INF", INF},
        {".nan", NaN}, {".NaN", NaN}, {".NAN", NaN},
        {"1e3", "1e3"}, {"1.0e3", "1.0e3"}, {"1e+3", "1e+3"}, {"1.5e3", "1.5e3"},
        {".iNf", ".iNf"}, {"-.nan", "-.nan"}, {"-.5", "-.5"}, {".", "."}, {"1.2.3", "1.2.3"},
        // dates stay texts; quoted scalars are texts whatever they hold
        {"2001-12-14", "2001-12-14"}, {"'true'", "true"}, {"\"12\"", "12"}, {"\"~\"", "~"},
        {"'OFF'", "OFF"}, {"\"\"", ""},
    };
    for (const auto& [text, want] : cases) EXPECT_TRUE(same(value_of(text), want)) << text;
}

TEST(YamlScalars, ExplicitTagsBuildOnlyPlainData) {
    // A tag can widen what is accepted: yEs and 1e3 are plain texts but read as a truth value and
    // a float when tagged. A lone \"!\" applies the plain rules even to a quoted scalar, so '12'
    // becomes an integer.
    const std::pair<const char*, Value> cases[] = {
        {"!!str 12", "12"}, {"!!str", ""}, {"!!int '0x1F'", 31}, {"!!int ' 12'", 12},
        {"!!float 1e3", 1000.0}, {"!!float '12'", 12.0}, {"!!bool yEs", true},
        {"!!null x", Value()}, {"! 12", 12}, {"! '12'", 12},
        {"!<tag:yaml.org,2002:str> 3", "3"},
    };
    for (const auto& [text, want] : cases) EXPECT_TRUE(same(value_of(text), want)) << text;

    // Besides unknown tags, this covers known tags on the wrong content or node type, and the
    // special scalars = and << standing as values.
    const char* rejected[] = {"!!python/object:os.system x", "!foo x", "!!binary aGVsbG8=",
                              "!!timestamp 2001-12-14", "!!set {a: null}", "!!int abc",
                              "!!bool maybe", "!!str [1]", "!!seq {}", "!!map [1]", "=", "<<"};
    for (const char* text : rejected) EXPECT_THROW(value_of(text), YamlError) << text;
}

TEST(YamlStructure, MappingsKeepTheirOrderAndTheLastValueOfARepeatedKey) {
    Value doc = parse_yaml("b: 1\na: [x, {c: 2}]\nb: 3\n1: one\ntrue: two\n1.0: three\n");
    // 1, true and 1.0 are equal as keys, so they share one entry that keeps the first key and its
    // position but takes the last value. In the same way b stays first and ends as 3.
    EXPECT_EQ(doc.repr(), "{'b': 3, 'a': ['x', {'c': 2}], 1: 'three'}");
    EXPECT_TRUE(same(doc.as_map()[2].key, 1));
}

TEST(YamlStructure, KeysAreOneKeyExactlyWhenTheirValuesAreEqual) {
    // Integers and floats are compared exactly: 9223372036854775807 would round to 2^63 as a
    // double, yet stays apart from that float. Zero, -0.0 and false form one key, the text '0'
    // another, and NaN matches itself here although it does not as a number.
    const std::pair<const char*, const char*> cases[] = {
        {"9007199254740993: a\n9007199254740992.0: b\n",
         "{9007199254740993: 'a', 9007199254740992.0: 'b'}"},
        {"9007199254740992: a\n9007199254740992.0: b\n", "{9007199254740992: 'b'}"},
        {"9223372036854775807: a\n9223372036854775808.0: b\n",
         "{9223372036854775807: 'a', 9.223372036854776e+18: 'b'}"},
        {"-9223372036854775808: a\n-9223372036854775808.0: b\n", "{-9223372036854775808: 'b'}"},
        {".nan: a\n.NaN: b\n.inf: c\n", "{nan: 'b', inf: 'c'}"},
        {"0: a\n-0.0: b\nfalse: c\n~: d\nnull: e\n'0': f\n", "{0: 'c', None: 'e', '0': 'f'}"},
        {"1.5: a\n1: b\n2: c\n1.5: d\n", "{1.5: 'd', 1: 'b', 2: 'c'}"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(parse_yaml(text).repr(), want) << text;
}

TEST(YamlStructure, RepeatedKeysAreReportedWithTheLineThatCounts) {
    const char* doc =
        "SRC1_MODE: MPPT\n"
        "VOVDIS: 2.5\n"
        "nested: {a: 1, b: 2,\n"
        "  a: 3}\n"
        "SRC1_MODE: ZMPP\n"
        "1: one\n"
        "VOVDIS: 3.0\n"
        "1.0: uno\n"
        "SRC1_MODE: OFF\n"
        "base: &b {x: 1}\n"
        "merged: {<<: *b, x: 2}\n";
    // Starts with an entry left over from elsewhere, which the call must clear and not append to.
    std::vector<DuplicateKey> duplicates{{"stale", 1, 1}};
    Value read = parse_yaml(doc, "t.yaml", duplicates);
    EXPECT_EQ(read.repr(), parse_yaml(doc).repr());
    EXPECT_EQ(read.repr(), "{'SRC1_MODE': False, 'VOVDIS': 3.0, 'nested': {'a': 3, 'b': 2}, "
                           "1: 'uno', 'base': {'x': 1}, 'merged': {'x': 2}}");
    const std::vector<DuplicateKey> want = {
        {"SRC1_MODE", 9, 1}, {"VOVDIS", 7, 2}, {"a", 4, 3}, {"SRC1_MODE", 9, 5}, {"1", 8, 6}};
    EXPECT_EQ(duplicates, want);

    // A key used again in a nested mapping is not a duplicate, and the earlier findings must be
    // gone.
    parse_yaml("a: 1\nb: {a: 2}\n", "t.yaml", duplicates);
    EXPECT_TRUE(duplicates.empty());
}

TEST(YamlStructure, MergeKeysAndAliasesCopyPlainData) {
    Value doc = parse_yaml(
        "base: &b {a: 1, c: 6}\n"
        "other: &o {c: 7, d: 8}\n"
        "one: {<<: *b, b: 2, a: 3}\n"
        "many: {a: 0, <<: [*b, *o]}\n"
        "copy: *b\n"
        "text: {'<<': 5, =: 6}\n");
    // Merged keys come first and the mapping's own keys override them in place: a stays in front
    // with 3, and b follows.
    EXPECT_EQ(doc.find("one")->repr(), "{'a': 3, 'c': 6, 'b': 2}");
    // The first mapping in the list wins, so c is 6 from *b and not 7 from *o. The order is as if
    // *o were laid down first, then *b, then the mapping's own a.
    EXPECT_EQ(doc.find("many")->repr(), "{'c': 6, 'd': 8, 'a': 0}");
    EXPECT_EQ(doc.find("copy")->repr(), "{'a': 1, 'c': 6}");
    // Quoted, << is an ordinary key and merges nothing; = is accepted as a key although it is
    // refused as a value.
    EXPECT_EQ(doc.find("text")->repr(), "{'<<': 5, '=': 6}");
}

TEST(YamlStructure, EmptyStreamsGiveNone) {
    for (const char* text : {"", "# only a comment\n", "---\n", "--- ~\n...\n"})
        EXPECT_TRUE(parse_yaml(text).is_none()) << text;
}

TEST(YamlErrors, NameTheSourceLineAndColumn) {
    // Lines and columns count from 1: in the second case column 4 is the colon after two spaces
    // and the b. Texts are prefixes, so wording after them is left open.
    const std::pair<const char*, const char*> cases[] = {
        {"a: 1\nb: [1, 2\nc: 3\n", "t.yaml, line 3, column 2: did not find expected ',' or ']'"},
        {"a: 1\n  b: 2\n", "t.yaml, line 2, column 4: mapping values are not allowed"},
        {"--- 1\n--- 2\n", "t.yaml, line 2, column 1: expected a single document"},
        {"a: *nowhere\n", "t.yaml, line 1, column 4: found undefined alias *nowhere"},
        {"- &a 1\n- &a 2\n", "t.yaml, line 2, column 3: found duplicate anchor &a"},
        {"a: &x [*x]\n", "t.yaml, line 1, column 8: the alias *x refers to a node that contains it"},
        {"? [1, 2]\n: v\n", "t.yaml, line 1, column 3: found unhashable key"},
        {"<<: 5\n", "t.yaml, line 1, column 5: expected a mapping or list of mappings for merging"},
        {"a: 9223372036854775808\n", "t.yaml, line 1, column 4: the integer 9223372036854775808 does not fit"},
        {"a: 0b_\n", "t.yaml, line 1, column 4: cannot read '0b_' as an integer"},
        {"a: !!python/name:os.system x\n", "t.yaml, line 1, column 4: the tag tag:yaml.org,2002:python/name:os.system builds no plain data"},
        {"a: \x01\n", "t.yaml, line 1, column 4: control characters are not allowed"},
    };
    // Cuts the actual message to the length of the expected prefix; a shorter message still fails
    // the comparison.
    for (const auto& [text, message] : cases)
        EXPECT_EQ(error_of(text).substr(0, std::string(message).size()), message) << text;
}

TEST(YamlErrors, ATabThatIndentsSaysSo) {
    // The column is that of the tab itself, so two spaces before it give column 3. A byte order
    // mark takes up no column, and neither CRLF line ends nor multi-byte characters shift the
    // position.
    const std::pair<const char*, const char*> cases[] = {
        {"a:\n\tb: 1\n", "t.yaml, line 2, column 1: tabs cannot indent YAML; use spaces"},
        {"a: 1\n\tb: 2\n", "t.yaml, line 2, column 1: tabs cannot indent YAML; use spaces"},
        {"a:\n  b: 1\n  \tc: 2\n", "t.yaml, line 3, column 3: tabs cannot indent YAML; use spaces"},
        {"a:\n\t- 1\n", "t.yaml, line 2, column 1: tabs cannot indent YAML; use spaces"},
        {"a: 1\r\n\r\n\tb: 2\r\n", "t.yaml, line 3, column 1: tabs cannot indent YAML; use spaces"},
        {"\xEF\xBB\xBF\ta: 1\n", "t.yaml, line 1, column 1: tabs cannot indent YAML; use spaces"},
        {"\xC3\xA4: 1\n\tb: 2\n", "t.yaml, line 2, column 1: tabs cannot indent YAML; use spaces"},
        // Tabs elsewhere are no indentation; other mistakes keep libyaml's words.
        {"a: 1\t# note\nb:\t2\n", "no error"},
        {"a: [1,\n\t2]\n", "no error"},
        {"a:\n  b: @\n", "t.yaml, line 2, column 6: found character that cannot start any token"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(error_of(text).substr(0, std::string(message).size()), message) << text;
}

TEST(YamlErrors, AliasExpansionAndNestingAreBounded) {
    // Ten scalars, then nine levels that each repeat the one before six times: 10 * 6^9 is about
    // 100 million scalars from a document of a few hundred bytes.
    std::string laughs = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    for (char c = 'b'; c <= 'j'; ++c)
        laughs += std::string(1, c) + ": &" + c + " [*" + char(c - 1) + ", *" + char(c - 1) + ", *" +
                  char(c - 1) + ", *" + char(c - 1) + ", *" + char(c - 1) + ", *" + char(c - 1) + "]\n";
    EXPECT_NE(error_of(laughs).find("expands to more than"), std::string::npos);
    // 5000 open brackets must end in an error and not exhaust the stack, while 500 levels are
    // still accepted.
    EXPECT_NE(error_of(std::string(5000, '[')).find("nested too deeply"), std::string::npos);
    EXPECT_NO_THROW(parse_yaml(std::string(500, '[') + std::string(500, ']')));
}

TEST(YamlFiles, ReadsAFileAndReportsOneThatCannotBeRead) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "yaml_files";
    std::filesystem::create_directories(dir);
    // The leading byte order mark must be skipped and not become part of the first key. OFF
    // without quotes reads as False, while the quoted MPPT stays text.
    std::ofstream(dir / "ok.yaml") << "\xEF\xBB\xBFSRC1_MODE: \"MPPT\"\nVOVDIS: 2.5\nBUCK_VLOAD: OFF\n";
    Value doc = read_yaml_file(dir / "ok.yaml");
    EXPECT_EQ(doc.repr(), "{'SRC1_MODE': 'MPPT', 'VOVDIS': 2.5, 'BUCK_VLOAD': False}");
    std::ofstream(dir / "twice.yaml") << "VOVDIS: 2.5\nVOVDIS: 3.0\n";
    std::vector<DuplicateKey> duplicates;
    EXPECT_EQ(read_yaml_file(dir / "twice.yaml", duplicates).repr(), "{'VOVDIS': 3.0}");
    EXPECT_EQ(duplicates, (std::vector<DuplicateKey>{{"VOVDIS", 2, 1}}));
    EXPECT_THROW(read_yaml_file(dir / "missing.yaml"), FileError);
    // A directory may open like a file on some platforms and fail only when read; it must give the
    // same error type as a missing file.
    EXPECT_THROW(read_yaml_file(dir), FileError);
}

TEST(YamlNodes, ACommandLineTextIsOneValue) {
    // The text is parsed as a bare value without a key, under the same typing rules as in a
    // document, so OFF needs its quotes to remain text.
    EXPECT_TRUE(same(parse_yaml_node("2.5"), 2.5));
    EXPECT_TRUE(same(parse_yaml_node("MPPT"), "MPPT"));
    EXPECT_TRUE(same(parse_yaml_node("\"OFF\""), "OFF"));
    EXPECT_EQ(parse_yaml_node("[APMDONE, TEMPDONE]").repr(), "['APMDONE', 'TEMPDONE']");
    EXPECT_THROW(parse_yaml_node("[1, 2"), YamlError);
}
