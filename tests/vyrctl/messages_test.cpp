/*
 * Checks the exact text, stream and exit status with which the image, write, sweep, read and calc
 * commands refuse, warn or succeed. The file-based tests edit a copy of the example configuration,
 * run a command on it and compare the whole of stderr, so the wording and order of messages are
 * part of what is fixed here. Refusals are tried with the simulated port SIM and with a port that
 * does not exist: the same message from both shows that the check comes before the port is opened.
 * Reading a register back from the simulated kit shows whether a write took place.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "source_tree.hpp"
#include "vyrctl_runner.hpp"

namespace {

using fixtures::Outcome;
using fixtures::run_vyrctl;

// One change to the example: the key and the YAML text to put after it. Without text the key's
// line is removed. The text is written as it stands, so a quoted word needs its quotes in it.
struct Edit {
    std::string key;
    std::optional<std::string> yaml;
};

// A copy of the example with the key lines edited as a user would: replaced by "KEY: yaml",
// dropped without text, added at the end when the example lacks the key. Named after the
// running test, since CTest runs test programs as parallel processes.
std::string edited_file(const std::vector<Edit>& edits) {
    // Keeps the names apart when one test makes several files, as the loop over refused
    // configurations does.
    static int files = 0;
    std::ifstream in(fixtures::source_file("examples/config_reset.yaml"));
    std::string path = testing::TempDir() + "/vyrctl_messages_" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                       std::to_string(++files) + ".yaml";
    std::ofstream out(path);
    // Marks the edits that met a line of the example; those left over are appended after the copy.
    std::vector<bool> used(edits.size(), false);
    for (std::string line; std::getline(in, line);) {
        bool replaced = false;
        // Stops at the first edit that fits the line. A second edit of the same key would
        // therefore stay unused and be appended at the end, giving the file a repeated key.
        for (std::size_t i = 0; i < edits.size() && !replaced; ++i) {
            // The colon and the match at position 0 demand the whole key: an edit of VCHRDY leaves
            // a line starting with VCHRDYBUCK alone, and so are indented or commented lines.
            if (line.rfind(edits[i].key + ":", 0) != 0) continue;
            if (edits[i].yaml) out << edits[i].key << ": " << *edits[i].yaml << "\n";
            // Set for a removed line too; otherwise the line would be copied after all.
            used[i] = replaced = true;
        }
        if (!replaced) out << line << "\n";
    }
    // Removing a key that the example lacks does nothing.
    for (std::size_t i = 0; i < edits.size(); ++i)
        if (!used[i] && edits[i].yaml) out << edits[i].key << ": " << *edits[i].yaml << "\n";
    // The output stream closes as the function returns, so the caller gets the path of a complete
    // file.
    return path;
}

const char* NO_PORT = "no-such-port-here";

}  // namespace

// The configuration is checked before any port is opened: with a port that does not exist, the
// refusal comes instead of the connection error, so nothing can have reached a chip.
TEST(VyrctlMessages, ARefusedConfigurationIsOneLineInEveryCommandAndOpensNoPort) {
    // The first five cases break one value each. The last renames VOVCH to VOVHC, which is two
    // faults at once: an unknown key, warned of with a suggestion, and a missing key, which is
    // what stops the command.
    const std::pair<std::vector<Edit>, std::string> cases[] = {
        {{{"VOVDIS", "9.9"}}, "VOVDIS: 9.9 is not accepted; choose 2.4 to 3.581 V\n"},
        {{{"VOVDIS", "abc"}}, "VOVDIS: abc is not accepted; choose 2.4 to 3.581 V\n"},
        {{{"SRC1_MPPT_RATIO", "36"}},
         "SRC1_MPPT_RATIO: 36 is not accepted; choose 35, 50, 65, 70, 75, 80 or 85 %, or \"ZMPP\"\n"},
        {{{"BOOST1_ENABLE", "1"}}, "BOOST1_ENABLE: 1 is not accepted; choose True or False\n"},
        {{{"APMACC_COUNT", "0"}}, "APMACC_COUNT: 0 is not accepted; choose 1 to 256\n"},
        {{{"VOVCH", std::nullopt}, {"VOVHC", "3.788"}},
         "warning: unknown key VOVHC is ignored; did you mean VOVCH?\n"
         "missing key VOVCH; the file has VOVHC\n"},
    };
    for (const auto& [edits, err] : cases) {
        std::string file = edited_file(edits);
        // SIM is a port that would open, so that run shows that the refusal does not depend on the
        // port being bad.
        for (const auto& args : {std::vector<std::string>{"image", file},
                                 std::vector<std::string>{"write", "--port", NO_PORT, file},
                                 std::vector<std::string>{"write", "--port", "SIM", file},
                                 std::vector<std::string>{"sweep", "--port", NO_PORT, file}}) {
            // The newline is there for sweep, which waits for ENTER after a step.
            auto outcome = run_vyrctl(args, "\n");
            EXPECT_EQ(outcome.status, 1) << args[0] << " " << err;
            EXPECT_EQ(outcome.out, "") << args[0];
            EXPECT_EQ(outcome.err, err) << args[0];
        }
    }
}

TEST(VyrctlMessages, WarningsGoToStderrAndTheCommandGoesOn) {
    // SRC2_MODE differs from an accepted word only in the small v, and the hot limit of 10 lies
    // below the cold limit of 20. Both are warned of, not refused.
    std::string file = edited_file({{"SRC2_MODE", "\"Constant voltage\""},
                                    {"TEMP_HOT_CHARGE", "10"},
                                    {"TEMP_COLD_CHARGE", "20"},
                                    {"VOVDIS", "2.5"},
                                    {"FUTURE_KEY", "1"}});
    // The order is fixed: the unknown key first, then the doubtful values, then the note about
    // rounding, although FUTURE_KEY stands last in the edits.
    const std::string warnings =
        "warning: unknown key FUTURE_KEY is ignored\n"
        "warning: SRC2_MODE: Constant voltage is not \"Constant Voltage\", \"MPPT\" or \"ZMPP\"; it is taken as MPPT\n"
        "warning: TEMP_HOT_CHARGE: 10 is below TEMP_COLD_CHARGE: 20; no temperature is within these limits\n"
        "note: VOVDIS 2.5 V is stored as 2.494 V\n";

    auto image = run_vyrctl({"image", file});
    EXPECT_EQ(image.status, 0);
    EXPECT_EQ(image.err, warnings);
    // Each of the 49 bytes takes four characters, as in 0x05, and two for the separator. The last
    // byte has no separator but a newline follows: 294 - 2 + 1 = 293.
    EXPECT_EQ(image.out.size(), 49 * 6 - 2 + 1u);

    auto written = run_vyrctl({"write", "--port", "SIM", file});
    EXPECT_EQ(written.status, 0);
    // The same text as for image: what is said about a file does not depend on the command.
    EXPECT_EQ(written.err, warnings);
    EXPECT_EQ(written.out, "Registers written successfully.\n");
}

namespace {

// The register's byte on the simulated kit.
std::string sim_register(int address) {
    // Goes through the read command, so the result is its printed text with the newline, such as
    // "0x05\n", not a number. A write made by an earlier run is seen here, which the forced write
    // below relies on.
    return run_vyrctl({"read", "--port", "SIM", "--start", std::to_string(address), "--count", "1"}).out;
}

}  // namespace

// What the window's interlocks refuse reaches no chip, and no port is opened for it, unless the
// command is told to force it.
TEST(VyrctlMessages, AConfigurationTheInterlocksRefuseIsWrittenOnlyWhenForced) {
    const int vchrdy = 6;
    const std::string power_on = sim_register(vchrdy);
    // The test needs this starting byte: it differs from the 0x48 that the forced write leaves, so
    // a refused write that got through would show.
    ASSERT_EQ(power_on, "0x05\n");
    // At or above the overcharge threshold, 3.788 V.
    const std::string file = edited_file({{"VCHRDY", "3.8"}, {"SRC1_MODE", "\"Constant Voltage\""},
                                          {"SRC1_LOW", "0.3"}});
    // Both broken rules are reported, not just the first, and each line starts with the file's
    // path.
    const std::string breaks =
        file + ": SRC1_LOW: in constant voltage mode, Source low voltage threshold must be 0.113 V.\n" + file +
        ": Vchrdy should be at least 100mV below Vovch It is forbidden to have Vchrdy superior or even equal to "
        "Vovch.\n";
    const std::string refused = "The window's interlocks refuse " + file + ": ";
    // Only the ending differs between commands, as each names what it did not do and what --force
    // would do.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"write", "--port", "SIM", file}, "nothing was written to the chip; --force writes it anyway.\n"},
        {{"write", "--port", NO_PORT, file}, "nothing was written to the chip; --force writes it anyway.\n"},
        {{"sweep", "--port", NO_PORT, file}, "nothing was written; --force sweeps it anyway.\n"},
        {{"image", file}, "no image is printed; --force prints it anyway.\n"},
    };
    for (const auto& [args, last] : cases) {
        auto outcome = run_vyrctl(args, "\n");
        EXPECT_EQ(outcome.status, 1) << args[0] << " " << args[2];
        EXPECT_EQ(outcome.out, "") << args[0];
        EXPECT_EQ(outcome.err, breaks + refused + last) << args[0];
    }
    // Read after all the refused runs, the one on SIM among them.
    EXPECT_EQ(sim_register(vchrdy), power_on) << "the refused write reached the kit";

    // With --force the same two lines appear, now marked as warnings, and the closing refusal is
    // gone.
    const std::string forced_breaks =
        "warning: " + file + ": SRC1_LOW: in constant voltage mode, Source low voltage threshold must be 0.113 V.\n" +
        "warning: " + file +
        ": Vchrdy should be at least 100mV below Vovch It is forbidden to have Vchrdy superior or even equal to "
        "Vovch.\n";
    auto forced = run_vyrctl({"write", "--port", "SIM", "--force", file});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // The rounding note comes only in the forced run; the refused runs above end without it.
    EXPECT_EQ(forced.err, forced_breaks + "note: VCHRDY 3.8 V is stored as 3.806 V\n");
    EXPECT_EQ(forced.out, "Registers written successfully.\n");
    // 0x48 is code 72, the step stored for 3.806 V.
    EXPECT_EQ(sim_register(vchrdy), "0x48\n");

    auto image = run_vyrctl({"image", "--force", file});
    EXPECT_EQ(image.status, 0) << image.err;
    EXPECT_EQ(image.out.size(), 49 * 6 - 2 + 1u);

    // The option has to be found in the help of each command whose refusal names it.
    for (const char* command : {"write", "sweep", "image"})
        EXPECT_NE(run_vyrctl({command, "--help"}).out.find("--force"), std::string::npos) << command;
}

TEST(VyrctlMessages, ASweepIsRefusedAtTheFirstStepThatBreaksARuleBeforeThePortOpens) {
    // Neither value breaks a rule with the other key at its first value: only their combination.
    const std::string file =
        edited_file({{"VOVDIS", "[2.5, 2.6]"}, {"VCHRDY", "[2.7, 2.55]"}, {"VCHRDYBUCK", "2.7"}});
    // The two lists give 2 x 2 steps. VOVDIS 2.5 with VCHRDY 2.55 passes although they are only 50
    // mV apart, so what refuses step 4 is 2.6 not being below 2.55, not the 100 mV that the
    // message advises.
    const std::string step = file + ": step 4 of 4 (VOVDIS 2.6, VCHRDY 2.55): Vovdis should be at least 100mV below "
                                    "Vchrdy. It is forbidden to have Vovdis superior or even equal to Vchrdy.\n";
    // One newline for each of the four steps, though none should be used: stdout has to stay
    // empty, without even the three steps that break no rule.
    auto sweep = run_vyrctl({"sweep", "--port", NO_PORT, file}, "\n\n\n\n");
    EXPECT_EQ(sweep.status, 1);
    EXPECT_EQ(sweep.out, "");
    EXPECT_EQ(sweep.err, step + "The window's interlocks refuse " + file +
                             ": nothing was written; --force sweeps it anyway.\n");

    auto forced = run_vyrctl({"sweep", "--port", "SIM", "--force", file}, "\n\n\n\n");
    EXPECT_EQ(forced.status, 0) << forced.err;
    // The forced sweep warns once, for the step that breaks the rule, and the three others go
    // without a message.
    EXPECT_EQ(forced.err, "warning: " + step);
    EXPECT_NE(forced.out.find("step 3 of 4 applied (press ENTER to switch to next step):\n"), std::string::npos)
        << forced.out;
    // The last step has its own prompt, and "Done !" must follow its values directly.
    EXPECT_NE(forced.out.find("step 4 of 4 applied; that was the last step (press ENTER to finish):\n"
                              "\tVOVDIS                        : 2.6\n"
                              "\tVCHRDY                        : 2.55\nDone !\n"),
              std::string::npos)
        << forced.out;
}

TEST(VyrctlMessages, ARepeatedKeyIsNamedWithTheLineWhoseValueCounts) {
    const std::string path = edited_file({{"FUTURE_KEY", "1"}});
    // Counts the lines before the append, so the expected line number holds even if the example
    // grows or shrinks.
    int lines = 0;
    {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) ++lines;
    }
    // edited_file ends every line with a newline, so these become lines + 1 and lines + 2. The
    // later one counts, which the missing rounding note confirms: 2.5 would be noted as stored as
    // 2.494.
    std::ofstream(path, std::ios::app) << "VOVDIS: 2.5\nVOVDIS: 2.4\n";

    auto image = run_vyrctl({"image", path});
    EXPECT_EQ(image.status, 0);
    EXPECT_EQ(image.err, "warning: key VOVDIS is given more than once; the value on line " +
                             std::to_string(lines + 2) + " counts\n"
                             "warning: unknown key FUTURE_KEY is ignored\n");
}

TEST(VyrctlMessages, ASweepStopsBeforeItsFirstCombinationWhenALaterValueIsRefused) {
    // The refused value belongs to the second combination.
    std::string file = edited_file({{"SRC1_MPPT_RATIO", "[35, 36, 50]"}});
    for (const char* port : {"SIM", NO_PORT}) {
        auto sweep = run_vyrctl({"sweep", "--port", port, file}, "\n\n\n");
        EXPECT_EQ(sweep.status, 1) << port;
        EXPECT_EQ(sweep.out, "") << port;
        EXPECT_EQ(sweep.err,
                  "SRC1_MPPT_RATIO: 36 is not accepted; choose 35, 50, 65, 70, 75, 80 or 85 %, or \"ZMPP\"\n")
            << port;
    }

    // An empty list would write nothing at all.
    std::string empty = edited_file({{"SRC1_MPPT_RATIO", "[]"}});
    for (const char* port : {"SIM", NO_PORT}) {
        auto sweep = run_vyrctl({"sweep", "--port", port, empty}, "\n");
        EXPECT_EQ(sweep.status, 1) << port;
        EXPECT_EQ(sweep.out, "") << port;
        EXPECT_EQ(sweep.err, "SRC1_MPPT_RATIO: the list of values to sweep is empty\n") << port;
    }

    // The shipped example has to run without a single warning. Its three combinations take the
    // three newlines.
    auto shipped = run_vyrctl({"sweep", "--port", "SIM", fixtures::source_file("examples/sweep.yaml").string()},
                              "\n\n\n");
    EXPECT_EQ(shipped.status, 0) << shipped.err;
    EXPECT_EQ(shipped.err, "");
    EXPECT_NE(shipped.out.find("-> 3 combinations"), std::string::npos) << shipped.out;
    EXPECT_NE(shipped.out.find("SRC1_MPPT_RATIO               : 65\n"), std::string::npos) << shipped.out;

    auto help = run_vyrctl({"sweep", "--help"});
    EXPECT_NE(help.out.find("complete configuration"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("examples/sweep.yaml"), std::string::npos) << help.out;
}

TEST(VyrctlMessages, CalcExplainsARefusalWithWhatTheArgumentAccepts) {
    // The first word is the conversion to call, the others are its arguments, by position or as
    // name=value in any order, as reg2 before reg1 shows. Unlike refusals of a file, these
    // messages carry no key in front. SRCx_to_voltage shows two kinds: 300 gets the list of
    // accepted codes, while 58, in the gap between 57 and 104, gets the conversion's own reason.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"VOVDIS_setter", "9.9"}, "9.9 is not accepted; choose 2.4 to 3.581 V\n"},
        {{"SRC1REGUx_MPPT_setter", "36", "116", "1.8"},
         "36 is not accepted; choose 35, 50, 65, 70, 75, 80 or 85 %, or \"ZMPP\"\n"},
        {{"BSTxCFG_setter", "icfg=4", "en=1", "hpen=true"},
         "1 is not accepted; choose True or False\n"},
        {{"APMACC_setter", "0"}, "0 is not accepted; choose 1 to 256\n"},
        // An encoder's own words are kept, with the range after them.
        {{"SRCxREGUx_LVL_setter", "5.0"},
         "The SRC level specified in the Yaml file is out of range; choose 0.0 to 4.455 V\n"},
        {{"TEMPHOTCH_setter", "-95"},
         "The temperature is outside the range the thermistor divider can encode; "
         "choose -81.8 °C or more\n"},
        // A decoder names the codes that its field holds, within the register's byte.
        {{"VOVDIS_to_voltage", "300"}, "300 is not accepted; choose 0 to 63\n"},
        {{"VOVDIS_to_voltage", "64"}, "64 is not accepted; choose 0 to 63\n"},
        {{"VOVDIS_to_voltage", "6.0"},
         "6.0 is not accepted; choose 0 to 63, without a decimal point\n"},
        {{"VCHRDY_to_voltage", "100"}, "100 is not accepted; choose 0 to 99\n"},
        {{"VOVCH_to_voltage", "-1"}, "-1 is not accepted; choose 0 to 127\n"},
        {{"STO_to_voltage", "256"}, "256 is not accepted; choose 0 to 255\n"},
        {{"BUCKCFG_to_buck_voltage", "\"7\""}, "\"7\" is not accepted; choose 0 to 255, without quotes\n"},
        {{"APMxSRCx_to_counter_data", "1", "reg2=1000", "reg1=2"},
         "1000 is not accepted; choose 0 to 255\n"},
        {{"SRCx_to_voltage", "300"},
         "300 is not accepted; choose 0 to 57, 104 to 121 or 159 to 185\n"},
        {{"TEMP_to_temperature", "256", "3380", "10000", "22000", "298.15"},
         "256 is not accepted; choose 0 to 255\n"},
        // Refusals that no single argument explains: their own reason, or a plain one, never a class name.
        {{"IRQENx_setter", "[NOTHING]"}, "a value is outside what the chip's conversions accept\n"},
        {{"LUT_index_to_value", "[1]", "3"}, "a value is outside what the chip's conversions accept\n"},
        {{"TEMP_to_temperature", "80", "3380", "0", "22000", "298.15"},
         "The thermistor network cannot convert a temperature with RTH0 or T0 at 0\n"},
        {{"SRCx_to_voltage", "58"}, "The register value is not within the authorized values\n"},
    };
    for (const auto& [words, err] : cases) {
        // The table leaves out the command name, since it is the same for every case.
        std::vector<std::string> args{"calc"};
        args.insert(args.end(), words.begin(), words.end());
        auto outcome = run_vyrctl(args);
        EXPECT_EQ(outcome.status, 1) << words[0];
        // A refused conversion must print no partial result on stdout.
        EXPECT_EQ(outcome.out, "") << words[0];
        EXPECT_EQ(outcome.err, err) << words[0];
    }
}
