/*
 * Runs the diff command on pairs of configuration files and checks exit status, stdout and stderr
 * together. Status 0 with no output means that both files give the same registers, 1 comes with a
 * line for each setting that differs, and 2 means that a file was unreadable or refused. Variants
 * of the example are built from lists of key changes, so a case spells out just the keys that
 * matter to it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "config_variant.hpp"
#include "vyrctl_runner.hpp"

// vyrctl diff compares what two files make of the chip's registers, without a chip.

namespace {

using fixtures::config_variant;
using fixtures::example_config;
using fixtures::run_vyrctl;

// The inner quotes belong to the YAML text. With these changes SRC1REGU0 is 0x02 and SRC1REGU1 is
// 0x0C, the starting bytes of the cases that build on them.
const fixtures::ConfigChanges CONSTANT_VOLTAGE = {{"SRC1_MODE", "\"Constant Voltage\""}, {"SRC1_LVL", "1.2"}};

// The first change of a key counts.
fixtures::ConfigChanges with(const fixtures::ConfigChanges& changes, fixtures::ConfigChanges first) {
    // Puts the old changes behind the new ones: adding SRC1_LVL 2.5 to CONSTANT_VOLTAGE gives
    // SRC1_LVL 2.5, SRC1_MODE, SRC1_LVL 1.2, and 2.5 wins.
    first.insert(first.end(), changes.begin(), changes.end());
    return first;
}

}  // namespace

TEST(VyrctlDiff, NamesTheSettingsWhoseRegisterFieldsDiffer) {
    struct Case {
        const char* name;
        fixtures::ConfigChanges first;
        fixtures::ConfigChanges second;
        int status;
        std::string out;
    };
    // The bytes in brackets are whole registers, not single fields: BUCK_VLOAD and BUCK_TMULT both
    // show 0x30 -> 0x55 because they share BUCKCFG. A register is listed only when its byte
    // changes: SRC1_LVL 1.245 moves SRC1REGU0 from 0x02 to 0x08 but leaves SRC1REGU1 at 0x0C, so
    // one pair is expected.
    const Case cases[] = {
        {"the same file", {}, {}, 0, ""},
        // Both are stored as the same step.
        {"2.5 and 2.494", {{"VOVDIS", "2.5"}}, {{"VOVDIS", "2.494"}}, 0, ""},
        {"keys of an unselected mode", CONSTANT_VOLTAGE,
         with(CONSTANT_VOLTAGE, {{"SRC1_MPPT_RATIO", "80"}, {"SRC1_MPPT_PERIOD", ""}}), 0, ""},
        {"one setting", {}, {{"VOVCH", "4.1"}}, 1, "VOVCH: 3.788 -> 4.1 (VOVCH 0x3A -> 0x4B)\n"},
        {"a word", {}, {{"APM_MODE", "\"power\""}}, 1, "APM_MODE: \"counter\" -> \"power\" (APM 0x00 -> 0x10)\n"},
        {"a setting of two registers", CONSTANT_VOLTAGE, with(CONSTANT_VOLTAGE, {{"SRC1_LVL", "2.5"}}), 1,
         "SRC1_LVL: 1.2 -> 2.5 (SRC1REGU0 0x02 -> 0x06, SRC1REGU1 0x0C -> 0x13)\n"},
        {"one register of a setting of two", CONSTANT_VOLTAGE, with(CONSTANT_VOLTAGE, {{"SRC1_LVL", "1.245"}}), 1,
         "SRC1_LVL: 1.2 -> 1.245 (SRC1REGU0 0x02 -> 0x08)\n"},
        {"two settings of one register", {}, {{"BUCK_VLOAD", "1.8"}, {"BUCK_TMULT", "8"}}, 1,
         "BUCK_VLOAD: \"OFF\" -> 1.8 (BUCKCFG 0x30 -> 0x55)\nBUCK_TMULT: 4 -> 8 (BUCKCFG 0x30 -> 0x55)\n"},
        {"a source mode", {}, CONSTANT_VOLTAGE, 1,
         "SRC1_MODE: \"MPPT\" -> \"Constant Voltage\" (SRC1REGU0 0x01 -> 0x02)\n"
         "SRC1_LVL: (not used) -> 1.2 (SRC1REGU0 0x01 -> 0x02, SRC1REGU1 0x00 -> 0x0C)\n"
         "SRC1_MPPT_RATIO: 35 -> (not used) (SRC1REGU0 0x01 -> 0x02)\n"
         "SRC1_MPPT_PERIOD: 116 -> (not used) (SRC1REGU1 0x00 -> 0x0C)\n"
         "SRC1_MPPT_WAIT: 1.8 -> (not used) (SRC1REGU1 0x00 -> 0x0C)\n"},
        // The same temperatures in degrees are other codes with another thermistor.
        {"a thermistor network", {}, {{"RTH0", "4700"}}, 1,
         "TEMP_COLD_CHARGE: -24.9 -> -24.9 (TEMPCOLDCH 0xD1 -> 0xAD)\n"
         "TEMP_HOT_CHARGE: 69.8 -> 69.8 (TEMPHOTCH 0x18 -> 0x0C)\n"
         "TEMP_COLD_DISCHARGE: -24.9 -> -24.9 (TEMPCOLDDIS 0xD1 -> 0xAD)\n"
         "TEMP_HOT_DISCHARGE: 69.8 -> 69.8 (TEMPHOTDIS 0x18 -> 0x0C)\n"
         "RTH0: 10000 -> 4700 (the thermistor network of the temperature limits)\n"},
    };
    for (const auto& c : cases) {
        const auto diff = run_vyrctl({"diff", config_variant(c.first), config_variant(c.second)});
        EXPECT_EQ(diff.status, c.status) << c.name << ": " << diff.err;
        EXPECT_EQ(diff.out, c.out) << c.name;
        // Stays empty even for VOVDIS 2.5, which is stored as 2.494: diff prints no note about
        // rounding.
        EXPECT_EQ(diff.err, "") << c.name;
    }
}

TEST(VyrctlDiff, AFileThatCannotBeReadOrTakenExitsTwoNamingIt) {
    // 3 lies within 2.4 to 3.581; it is refused because the decimal point is lacking.
    const std::string refused = config_variant({{"VOVDIS", "3"}});
    const std::string missing = fixtures::test_file("missing.yaml");
    const std::string broken = fixtures::test_file("broken.yaml");
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the command reads it. The open bracket is the ninth character, hence column 9 in the
    // expected message.
    std::ofstream(broken) << "VOVDIS: [2.5\n";
    struct Case {
        std::string first;
        std::string second;
        std::string err;
    };
    const Case cases[] = {
        {example_config(), refused,
         refused + ": VOVDIS: 3 is not accepted; choose 2.4 to 3.581 V, with a decimal point\n"},
        {missing, example_config(), "cannot open " + missing + ": No such file or directory\n"},
        // Both files are told of.
        {broken, refused,
         "" + broken +
             ", line 2, column 1: did not find expected ',' or ']' (while parsing a flow sequence at line 1, "
             "column 9)\n" +
             refused + ": VOVDIS: 3 is not accepted; choose 2.4 to 3.581 V, with a decimal point\n"},
    };
    for (const auto& c : cases) {
        const auto diff = run_vyrctl({"diff", c.first, c.second});
        EXPECT_EQ(diff.status, 2) << c.err;
        EXPECT_EQ(diff.err, c.err);
        EXPECT_EQ(diff.out, "");
    }
}

TEST(VyrctlDiff, WarningsNameTheirFileAndTheComparisonGoesOn) {
    const std::string first = config_variant({});
    const std::string second = config_variant({{"VOVCH", "4.1"}});
    // Appended once config_variant has written the file. The misspelt key has to be warned of and
    // must not appear in the comparison.
    std::ofstream(second, std::ios::app) << "VOVDSI: 2.6\n";
    const auto diff = run_vyrctl({"diff", first, second});
    // The status comes from the VOVCH difference; the warning does not turn it into 2.
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(diff.out, "VOVCH: 3.788 -> 4.1 (VOVCH 0x3A -> 0x4B)\n");
    // rfind limited to position 0 is a prefix test, so the warning has to be the first thing on
    // stderr.
    EXPECT_EQ(diff.err.rfind("warning: " + second + ": ", 0), 0u) << diff.err;
    EXPECT_NE(diff.err.find("VOVDSI"), std::string::npos) << diff.err;
}
