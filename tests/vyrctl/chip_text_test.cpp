/*
 * Checks the vyrctl commands that show the chip's registers as settings, change them and compare
 * them with a file. The usual path is a round trip: a configuration is written to the simulated
 * chip, a command reads it back as text, and that is compared with expected strings or with the
 * bytes from read and image. The chip keeps its registers from one command to the next, so the
 * order of calls matters, and some loops write the example configuration again before each case.
 * The last tests use a kit whose clock stands still, with chosen measurement and flag bytes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config_variant.hpp"
#include "simulator_process.hpp"
#include "vyrctl_runner.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyrserial/ports.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/sim_link.hpp"

// The chip as text on the simulated kit: read --decode, dump, set and verify. Each test has a kit
// of its own at its power-on values (its own configuration folder holds the kit's state).

namespace {

using fixtures::config_variant;
using fixtures::example_config;
using fixtures::run_vyrctl;

// Far from the power-on values in every frame: source 1 at a constant voltage, source 2 in MPPT,
// storage and buck thresholds, the buck on, temperature limits, the monitor in power mode,
// interrupts.
const fixtures::ConfigChanges CUSTOM = {
    {"SRC1_MODE", "\"Constant Voltage\""}, {"SRC1_LVL", "1.2"},       {"SRC2_MPPT_RATIO", "80"},
    {"SRC2_MPPT_PERIOD", "1862"},          {"SRC2_MPPT_WAIT", "7.3"}, {"SRC2_LOW", "0.3"},
    {"VOVDIS", "2.9"},                     {"VCHRDY", "3.3"},         {"VOVCH", "4.1"},
    {"VCHRDYBUCK", "3.2"},                 {"BUCK_VLOAD", "1.8"},     {"BUCK_TMULT", "8"},
    {"BOOST2_HP_EN", "False"},             {"BOOST1_TMULT", "6"},     {"TEMP_COLD_CHARGE", "0.0"},
    {"TEMP_HOT_CHARGE", "45.0"},           {"TEMP_HOT_DISCHARGE", "60.0"}, {"APM_SRC1_ENABLE", "True"},
    {"APM_MODE", "\"power\""},             {"APM_WINDOW", "116"},     {"APMACC_COUNT", "10"},
    {"CHG5V_CVEN", "True"},                {"CHG5V_THRESH", "4.1"},   {"IRQ_APMDONE_ENABLE", "True"},
    {"IRQ_VOVDIS_ENABLE", "True"},
};

// stoi skips the space after a comma, accepts the 0x prefix in base 16 and stops at the line end:
// "0x06, 0x05, 0x3A\n" gives 6, 5, 58. Empty text gives an empty list, and a word without a number
// throws.
std::vector<int> hex_list(const std::string& text) {
    std::vector<int> values;
    std::istringstream words(text);
    for (std::string word; std::getline(words, word, ',');) values.push_back(std::stoi(word, nullptr, 16));
    return values;
}

// The registers that hold settings: addresses 1 to 22 (CTRL, 23, is a command).
std::vector<int> chip_setting_registers() {
    // Address 0 is VERSION, which is read-only, so the range starts at 1. Element i of the result
    // is therefore register i + 1.
    const auto read = run_vyrctl({"read", "--port", "SIM", "--start", "1", "--count", "22"});
    EXPECT_EQ(read.status, 0) << read.err;
    return hex_list(read.out);
}

std::vector<int> image_setting_registers(const std::string& file) {
    const auto image = run_vyrctl({"image", file});
    EXPECT_EQ(image.status, 0) << image.err;
    const auto values = hex_list(image.out);
    // The image lists 49 bytes from address 0, so elements 1 to 22 are the registers that
    // chip_setting_registers() returns and the two lists compare directly. A list of another
    // length is returned whole, which shows as a mismatch instead of running past its end.
    return values.size() == 49 ? std::vector<int>(values.begin() + 1, values.begin() + 23) : values;
}

// Returns void because ASSERT_EQ requires it. A failed write leaves this function but not the test
// that called it, which goes on with the chip as it was.
void write_config(const std::string& file) {
    const auto written = run_vyrctl({"write", "--port", "SIM", file});
    ASSERT_EQ(written.status, 0) << written.err;
}

std::string hex_byte(int value) {
    // Room for a byte such as "0x1B" and its terminating null; the digits are in upper case, as
    // vyrctl prints them.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// "0x05  VOVDIS       0x1B" and its line end, as read --decode prints it.
std::string register_line(const nlohmann::json& reg) {
    std::string name = reg.at("name");
    // Pads the name to its column of 11 characters; a longer name would be cut.
    name.resize(11, ' ');
    return hex_byte(reg.at("address")) + "  " + name + "  " + hex_byte(reg.at("value")) + "\n";
}

std::string slurp(const std::string& path) {
    // A file that cannot be opened gives an empty string, so it shows later, as a failed
    // comparison.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string line_of(const std::string& text, const std::string& key) {
    // With the newline before and the colon after, VCHRDY does not find VCHRDYBUCK, and a key
    // inside a comment does not count. A key on the very first line is not found either. An absent
    // key gives an empty string.
    const auto at = text.find("\n" + key + ":");
    if (at == std::string::npos) return {};
    // at is the newline before the line, so the text starts at at + 1. For a last line without a
    // newline the count becomes very large and substr stops at the end of the text.
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// A line's key (or the whole of a comment or title line) and its comment: the file's layout
// without the values.
std::vector<std::string> layout_of(const std::string& text) {
    std::vector<std::string> layout;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        // Blank lines, comments and lines without a colon have no value to leave out and are kept
        // whole.
        if (line.empty() || line[0] == '#' || colon == std::string::npos) {
            layout.push_back(line);
            continue;
        }
        // Finds the space right before the #, so the padding that lines up the comments is dropped
        // with the value: "RTH0: 4700.5      # ohm" becomes "RTH0 | # ohm". Values of different
        // widths then give the same layout.
        const auto comment = line.find(" #", colon);
        layout.push_back(line.substr(0, colon) + " |" + (comment == std::string::npos ? "" : line.substr(comment)));
    }
    return layout;
}

}  // namespace

// The round trip is closed on bytes rather than on text: dump turns the chip into a file, image
// turns the file into bytes, and these must equal what read returns from the chip.
TEST(VyrctlDump, TheDumpedFileGivesBackTheChipsRegisters) {
    struct Case {
        const char* name;
        fixtures::ConfigChanges written;
        std::vector<std::string> options;
    };
    // The order matters: the first case writes nothing and needs the chip at its power-on values.
    // In the last case the chip holds temperature codes, not degrees, so dump must be given the
    // same RTH0 and BETA as the file that was written.
    const Case cases[] = {
        {"power-on values", {}, {}},
        {"custom settings", CUSTOM, {}},
        {"another thermistor network",
         {{"RTH0", "4700.5"}, {"BETA", "3950"}, {"TEMP_COLD_CHARGE", "5.0"}, {"TEMP_HOT_DISCHARGE", "55.0"}},
         {"--rth0", "4700.5", "--beta", "3950"}},
    };
    for (const auto& c : cases) {
        std::string source;
        if (!c.written.empty()) {
            source = config_variant(c.written);
            write_config(source);
        }
        const std::string file = fixtures::test_file(std::string(c.name) + ".yaml");
        std::vector<std::string> args{"dump", "--port", "SIM", file};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto dump = run_vyrctl(args);
        EXPECT_EQ(dump.status, 0) << c.name << ": " << dump.err;
        EXPECT_EQ(dump.err, "") << c.name;
        EXPECT_EQ(dump.out, "The chip's configuration is in " + file + ".\n") << c.name;
        EXPECT_EQ(image_setting_registers(file), chip_setting_registers()) << c.name;
        if (!source.empty()) {
            // Where a source file was written, it and the dumped file must also agree as settings.
            // The first case has no source to compare with.
            const auto diff = run_vyrctl({"diff", source, file});
            EXPECT_EQ(diff.status, 0) << c.name << ": " << diff.out << diff.err;
        }
    }
    // Read after the loop: this is the file of the last case, so the name here has to follow the
    // name given there.
    const auto network = slurp(fixtures::test_file("another thermistor network.yaml"));
    EXPECT_EQ(line_of(network, "RTH0"), "RTH0: 4700.5             # ohm, thermistor resistance at T0");
    // 5.0 is stored as the nearest code, whose temperature is 5.1 with this network.
    EXPECT_EQ(line_of(network, "TEMP_COLD_CHARGE"), "TEMP_COLD_CHARGE: 5.1    # degC, lowest temperature for charging");
}

TEST(VyrctlDump, WritesTheWindowsLayoutToStdoutWithTheModesUnusedKeysAtTheirPowerOnValues) {
    const auto reset = run_vyrctl({"dump", "--port", "SIM"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    // Keys, their order and their comments must match the example file. The values are left out
    // here and checked line by line below.
    EXPECT_EQ(layout_of(reset.out), layout_of(slurp(example_config())));
    EXPECT_EQ(line_of(reset.out, "SRC1_MODE"), "SRC1_MODE: \"MPPT\"        # \"Constant Voltage\" or \"MPPT\"");

    // Source 1 at a constant voltage: its MPPT keys hold the power-on values, not what the
    // level's bits would decode to.
    write_config(config_variant(CUSTOM));
    const auto custom = run_vyrctl({"dump", "--port", "SIM"});
    ASSERT_EQ(custom.status, 0) << custom.err;
    // For this chip, read --decode shows a ratio of 50 % for source 1, from bits that belong to
    // its level, while the dump must give the power-on 35. Source 2 is in MPPT mode, so there the
    // level is the unused key and comes out as 0.000.
    const std::pair<const char*, const char*> lines[] = {
        {"SRC1_MODE", "SRC1_MODE: \"Constant Voltage\" # \"Constant Voltage\" or \"MPPT\""},
        {"SRC1_LVL", "SRC1_LVL: 1.200          # V, 0.0 to 4.455 (constant-voltage level)"},
        {"SRC1_MPPT_RATIO", "SRC1_MPPT_RATIO: 35      # %: 35, 50, 65, 70, 75, 80, 85 or \"ZMPP\""},
        {"SRC1_MPPT_PERIOD", "SRC1_MPPT_PERIOD: 116    # ms: 116, 233, 465, 931, 1862, 3724, 7447, 14895"},
        {"SRC2_LVL", "SRC2_LVL: 0.000          # V, 0.0 to 4.455 (constant-voltage level)"},
        {"SRC2_MPPT_RATIO", "SRC2_MPPT_RATIO: 80      # %: 35, 50, 65, 70, 75, 80, 85, 100"},
        {"BUCK_VLOAD", "BUCK_VLOAD: 1.8          # V: \"OFF\", 0.6, 0.9, 1.2, 1.5, 1.8, 2.2, 2.5, 2.8, 3.0, 3.3"},
        {"APM_MODE", "APM_MODE: \"power\"        # \"counter\" or \"power\""},
        {"IRQ_APMDONE_ENABLE", "IRQ_APMDONE_ENABLE: True "},
    };
    for (const auto& [key, line] : lines) EXPECT_EQ(line_of(custom.out, key), line);
}

TEST(VyrctlDump, ACodeThatNoChoiceGivesIsNamedAndCommentedAndExitsThree) {
    struct Case {
        // Register and byte for the set command, which writes raw codes that no configuration file
        // would give.
        std::vector<std::string> set;
        // The register whose byte the dumped file does not give back.
        int address;
        std::string err;
        // The key whose line carries the comment, and that line; none for bits of no setting.
        std::string key;
        std::string line;
    };
    // In the third case, 0x0A is level code 5 above the mode bit: 5 << 1 = 10, with bit 0 clear
    // for constant voltage. In the last case the odd bits belong to no setting, so stderr names
    // the register itself and there is no line in the file to check.
    const Case cases[] = {
        // The buck's unused output codes decode as "OFF", which encodes as 0.
        {{"BUCKCFG", "0x3B"},
         10,
         "BUCK_VLOAD: the chip holds BUCKCFG 0x3B, which no choice gives; written as \"OFF\"\n",
         "BUCK_VLOAD",
         "BUCK_VLOAD: \"OFF\"        # V: \"OFF\", 0.6, 0.9, 1.2, 1.5, 1.8, 2.2, 2.5, 2.8, 3.0, 3.3; the chip holds "
         "BUCKCFG 0x3B, which no choice gives"},
        // A code the chip model cannot decode: the power-on value.
        {{"VOVDIS", "0x46"},
         5,
         "VOVDIS: the chip holds VOVDIS 0x46, which no choice gives; written as 2.513\n",
         "VOVDIS",
         "VOVDIS: 2.513            # V, overdischarge: 2.4 to 3.581; the chip holds VOVDIS 0x46, which no choice "
         "gives"},
        // Constant voltage at level code 5, one of the codes that all mean 0 V: a setting of two
        // registers, named with both.
        {{"SRC1REGU0", "0x0A"},
         1,
         "SRC1_LVL: the chip holds SRC1REGU0 0x0A, SRC1REGU1 0x00, which no choice gives; written as 0.000\n",
         "SRC1_LVL",
         "SRC1_LVL: 0.000          # V, 0.0 to 4.455 (constant-voltage level); the chip holds SRC1REGU0 0x0A, "
         "SRC1REGU1 0x00, which no choice gives"},
        // A divider code beyond the offered temperatures: the nearest one.
        {{"TEMPCOLDCH", "0xFE"},
         13,
         "TEMP_COLD_CHARGE: the chip holds TEMPCOLDCH 0xFE, which no choice gives; written as -39.9\n",
         "TEMP_COLD_CHARGE",
         "TEMP_COLD_CHARGE: -39.9  # degC, lowest temperature for charging; the chip holds TEMPCOLDCH 0xFE, which no "
         "choice gives"},
        // Bits above the MPPT period and wait time, which no setting shows.
        {{"SRC1REGU1", "0xE0"}, 2, "SRC1REGU1 (0x02): the chip holds 0xE0, with bits that no setting gives\n", "", ""},
    };
    for (const auto& c : cases) {
        // Takes the chip back to known registers; otherwise the odd byte of the case before would
        // be reported as well.
        write_config(example_config());
        std::vector<std::string> set{"set", "--port", "SIM"};
        set.insert(set.end(), c.set.begin(), c.set.end());
        ASSERT_EQ(run_vyrctl(set).status, 0) << c.set[0];
        const auto dump = run_vyrctl({"dump", "--port", "SIM"});
        // Exit 3 still comes with the whole configuration on stdout, which is loaded again below.
        EXPECT_EQ(dump.status, 3) << c.set[0];
        EXPECT_EQ(dump.err, c.err);
        if (!c.key.empty()) {
            EXPECT_EQ(line_of(dump.out, c.key), c.line);
        }

        // Everything else is in the file as the chip holds it.
        const std::string file = fixtures::test_file(c.set[0] + ".yaml");
        // The temporary stream closes at the end of the statement, so the image command finds the
        // complete file.
        std::ofstream(file) << dump.out;
        const auto chip = chip_setting_registers();
        const auto image = image_setting_registers(file);
        // Fatal, because the loop indexes both lists with one counter.
        ASSERT_EQ(image.size(), chip.size());
        for (std::size_t i = 0; i < chip.size(); ++i) {
            // i counts from 0 and the list starts at register 1, so i + 1 is the address: BUCKCFG,
            // at 10, is element 9. That byte has to differ, since the file holds the replacement,
            // and the other 21 have to be equal.
            if (static_cast<int>(i) + 1 == c.address)
                EXPECT_NE(image[i], chip[i]) << c.set[0];
            else
                EXPECT_EQ(image[i], chip[i]) << c.set[0] << " at " << i + 1;
        }
    }
}

TEST(VyrctlSet, WritesRegistersByNameOrAddressInTheRawTabsForms) {
    struct Case {
        std::vector<std::string> pairs;
        std::string out;
        // The registers 1 to 22 afterwards, where they differ from the power-on values.
        std::vector<std::pair<int, int>> held;
    };
    // Registers are given by name or address, values in hexadecimal, binary or decimal, and spaces
    // around them are accepted: " 200 " is written as 0xC8. APMACC is already 0 at power-on, so
    // held does not list it, and CTRL lies outside registers 1 to 22.
    const Case cases[] = {
        {{"VOVDIS", "0x1F"}, "Register 0x05 (VOVDIS): written 0x1F, read back 0x1F\n", {{5, 0x1F}}},
        {{"0x05", "0b101"}, "Register 0x05 (VOVDIS): written 0x05, read back 0x05\n", {{5, 5}}},
        {{"9", " 200 ", "APMACC", "0"},
         "Register 0x09 (BST2CFG): written 0xC8, read back 0xC8\n"
         "Register 0x14 (APMACC): written 0x00, read back 0x00\n",
         {{9, 200}}},
        // CTRL makes the chip load its configuration; it keeps nothing to compare.
        {{"CTRL", "1"}, "Register 0x17 (CTRL): written 0x01, not read back\n", {}},
    };
    // Read from the untouched kit before the loop. Writing the example configuration must bring
    // these same values back, or the expected lists would not hold from the second case on.
    const auto power_on = chip_setting_registers();
    for (const auto& c : cases) {
        write_config(example_config());
        std::vector<std::string> args{"set", "--port", "SIM"};
        args.insert(args.end(), c.pairs.begin(), c.pairs.end());
        const auto set = run_vyrctl(args);
        EXPECT_EQ(set.status, 0) << c.pairs[0] << ": " << set.err;
        EXPECT_EQ(set.out, c.out);
        auto expected = power_on;
        // The list starts at register 1, so address 5 is element 4.
        for (const auto& [address, value] : c.held) expected[static_cast<std::size_t>(address - 1)] = value;
        EXPECT_EQ(chip_setting_registers(), expected) << c.pairs[0];
    }
}

TEST(VyrctlSet, RefusesEveryPairBeforeWritingAny) {
    const std::string help = "Run 'vyrctl set --help' for the options.\n";
    // Several cases put a good pair, VOVDIS 0x1F, before the bad one. A command that wrote pair by
    // pair would leave 0x1F in register 5 and fail the comparison below. 256 and -1 lie just
    // outside a byte, a capital 0X is not taken as a prefix, and 0x30 is an address without a
    // register.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"VOVDIS", "0x1F", "VERSION", "1"}, "VERSION (0x00) is read-only\n"},
        {{"VOVDIS", "0x1F", "0x18", "0"}, "IRQFLG0 (0x18) is read-only\n"},
        {{"VOVDIS", "256"}, "Value out of range: must be in range 0x00 - 0xFF (0 to 255) (register 0x05)\n"},
        {{"VOVDIS", "0x1F", "VCHRDY", "-1"},
         "Value out of range: must be in range 0x00 - 0xFF (0 to 255) (register 0x06)\n"},
        {{"VOVDIS", "0X1F"}, "Wrong value: 0X1F (register 0x05)\n"},
        {{"VOVDIS", "0x"}, "Wrong value: 0x (register 0x05)\n"},
        {{"VOVDSI", "1"}, "no register 'VOVDSI'; did you mean 'VOVDIS'?\n"},
        {{"0x30", "1"}, "no register '0x30'\n"},
        {{"VOVDIS", "0x1F", "VCHRDY"}, "register 'VCHRDY' has no value\n"},
    };
    // One reading serves all cases, since none of them may change the chip.
    const auto power_on = chip_setting_registers();
    for (const auto& [pairs, message] : cases) {
        std::vector<std::string> args{"set", "--port", "SIM"};
        args.insert(args.end(), pairs.begin(), pairs.end());
        const auto set = run_vyrctl(args);
        EXPECT_EQ(set.status, 2) << pairs[0];
        EXPECT_EQ(set.err, message + help);
        EXPECT_EQ(set.out, "");
        // The exit code alone would not show a partial write, so the registers are read again
        // after each refusal.
        EXPECT_EQ(chip_setting_registers(), power_on) << "nothing written: " << message;
    }
}

TEST(VyrctlSet, ARegisterThatDoesNotKeepItsByteStopsTheCommandWithExitThree) {
    // VCHRDY (register 6) ignores writes.
    fixtures::SimulatorProcess sim({"--stuck-register", "6"});
    // Each register is read back before the next one is written. VOVDIS passes and is reported on
    // stdout, VCHRDY still reads 0x05 and stops the command, and VOVCH is never reached.
    const auto set = run_vyrctl({"set", "--port", sim.port(), "VOVDIS", "0x10", "VCHRDY", "0x20", "VOVCH", "0x30"});
    EXPECT_EQ(set.status, 3);
    EXPECT_EQ(set.out, "Register 0x05 (VOVDIS): written 0x10, read back 0x10\n");
    EXPECT_EQ(set.err, "Register 0x06 (VCHRDY): wrote 0x20, read back 0x05.\n");
    // Register 7 is VOVCH: it still holds 0x3A, not the 0x30 that was asked for.
    const auto vovch = run_vyrctl({"read", "--port", sim.port(), "--start", "7", "--count", "1"});
    EXPECT_EQ(vovch.out, "0x3A\n") << "the registers after it are not written";
}

TEST(VyrctlVerify, TellsWhetherTheChipHoldsTheFileInSettings) {
    const std::string custom = config_variant(CUSTOM);
    write_config(custom);
    const auto holds = run_vyrctl({"verify", "--port", "SIM", custom});
    EXPECT_EQ(holds.status, 0) << holds.err;
    EXPECT_EQ(holds.out, "The chip holds " + custom + ".\n");
    EXPECT_EQ(holds.err, "");

    // Changes one register after the file was written, so that one setting differs. The message
    // gives the file's byte first and then the chip's, 0x1B / 0x06, and adds 2.906 V because the
    // chip cannot store 2.9 V exactly.
    ASSERT_EQ(run_vyrctl({"set", "--port", "SIM", "VOVDIS", "0x06"}).status, 0);
    const auto differs = run_vyrctl({"verify", "--port", "SIM", custom});
    EXPECT_EQ(differs.status, 3) << differs.err;
    EXPECT_EQ(differs.out, "The chip does not hold what " + custom + " asks:\n"
                           "  VOVDIS: the file asks 2.9 V (2.906 V as the chip stores it), the chip holds 2.513 V "
                           "(0x1B / 0x06)\n");

    // A mode, a value the chip stores as the file gives it, and bits that no setting shows.
    // The keys of the MPPT branch, which the file does not select, are not told.
    const int src2regu1 = hex_list(run_vyrctl({"read", "--port", "SIM", "--start", "4", "--count", "1"}).out).at(0);
    // VOVDIS goes back to the file's 0x1B and drops out of the report. SRC1REGU0 0x01 selects MPPT
    // and clears the level bit that 0x02 had set, which lowers the level by one step, from 1.200
    // to 1.185 V. OR with 0xE0 sets just the three top bits of SRC2REGU1, and set accepts the
    // decimal text of to_string.
    ASSERT_EQ(run_vyrctl({"set", "--port", "SIM", "VOVDIS", "0x1B", "SRC1REGU0", "0x01", "SRC1REGU1", "0xEC",
                          "SRC2REGU1", std::to_string(src2regu1 | 0xE0)})
                  .status,
              0);
    const auto others = run_vyrctl({"verify", "--port", "SIM", custom});
    EXPECT_EQ(others.status, 3) << others.err;
    // The level is still compared although the chip is now in MPPT mode, because the file selects
    // constant voltage. It spans two registers, so two bytes stand on each side of the slash.
    EXPECT_EQ(others.out, "The chip does not hold what " + custom + " asks:\n"
                          "  SRC1_MODE: the file asks Constant Voltage, the chip holds MPPT (0x02 / 0x01)\n"
                          "  SRC1_LVL: the file asks 1.200 V, the chip holds 1.185 V (0x02 0x0C / 0x01 0xEC)\n"
                          "  SRC2REGU1 (0x04): the file's image has " + hex_byte(src2regu1) + ", the chip holds " +
                          hex_byte(src2regu1 | 0xE0) + "\n");
}

TEST(VyrctlVerify, ARefusedFileExitsTwoBeforeThePortIsOpenedAndAMissingKitOne) {
    // 3 lies within 2.4 to 3.581 V but is refused because it has no decimal point.
    const std::string refused = config_variant({{"VOVDIS", "3"}});
    const std::string missing = fixtures::test_file("missing.yaml");
    const std::string not_connected =
        "Could not write/read VYR registers.\nIs the EVK connected to the USB to I2C converter ?\n"
        "No such port: /dev/no-such-port-here. " + fixtures::kit_ports_hint() + "\n";
    struct Case {
        std::string file;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {refused, 2, refused + ": VOVDIS: 3 is not accepted; choose 2.4 to 3.581 V, with a decimal point\n"},
        {missing, 2, "cannot open " + missing + ": No such file or directory\n"},
        {example_config(), 1, not_connected},
    };
    // The port does not exist in any case. A bad or missing file still gives its own message and
    // exit 2, which shows that the file is checked first; the good file gets as far as the port
    // and exits with 1.
    for (const auto& c : cases) {
        const auto verify = run_vyrctl({"verify", "--port", "no-such-port-here", c.file});
        EXPECT_EQ(verify.status, c.status) << c.file;
        EXPECT_EQ(verify.err, c.err);
        EXPECT_EQ(verify.out, "");
    }
}

TEST(VyrctlReadDecode, ShowsEachRegisterWithTheSettingsItHolds) {
    write_config(config_variant(CUSTOM));
    const auto read = run_vyrctl({"read", "--port", "SIM", "--decode"});
    ASSERT_EQ(read.status, 0) << read.err;
    // Excerpts of several lines also fix the order of those lines. Those that end in 0x leave the
    // byte open.
    const std::string excerpts[] = {
        // As the read tab, every setting of a register, whichever mode the chip is in.
        "0x01  SRC1REGU0    0x02\n"
        "      SRC1_MODE                   Constant Voltage\n"
        "      SRC1_LVL                    1.200 V  (SRC1REGU0 + SRC1REGU1)\n"
        "      SRC1_MPPT_RATIO             50 %\n"
        "0x02  SRC1REGU1    0x0C\n",
        "0x05  VOVDIS       0x1B\n      VOVDIS                      2.906 V\n",
        "0x0A  BUCKCFG      0x55\n      BUCK_VLOAD                  1.8 V\n      BUCK_TMULT                  8\n",
        "0x0D  TEMPCOLDCH   0x",
        "      TEMP_COLD_CHARGE            -0.0 °C\n",
        "      APM_MODE                    Power\n",
        // On/off settings in the panel's words, flags as set or clear.
        "      IRQ_APMDONE_ENABLE          Enable\n",
        "      IRQ_APMERR_ENABLE           Disable\n",
        "0x17  CTRL         0x",
        // The part number at its own addresses, not the bytes after 0x2B.
        "0xE0  PN0          0x31\n"
        "      PART_NUMBER                 VYR58641B  (PN0 + PN1 + PN2 + PN3 + PN4)\n"
        "0xE1  PN1          0x34\n0xE2  PN2          0x36\n0xE3  PN3          0x38\n0xE4  PN4          0x35\n",
    };
    for (const auto& excerpt : excerpts) EXPECT_NE(read.out.find(excerpt), std::string::npos) << excerpt;
    // Equal first and last positions mean a single occurrence; that there is one at all follows
    // from the first excerpt.
    EXPECT_EQ(read.out.find("SRC1_LVL"), read.out.rfind("SRC1_LVL")) << "a setting of two registers comes once";

    // Another thermistor network turns the same codes into other temperatures.
    const auto ntc = run_vyrctl({"read", "--port", "SIM", "--decode", "--rth0", "4700", "--beta", "3950"});
    ASSERT_EQ(ntc.status, 0) << ntc.err;
    EXPECT_EQ(ntc.out.find("      TEMP_COLD_CHARGE            -0.0 °C\n"), std::string::npos);
}

TEST(VyrctlReadDecode, TheJsonObjectHoldsTheSameAsTheLines) {
    write_config(config_variant(CUSTOM));
    // Two separate reads of the same chip, one for each form, so values that move with time can
    // differ between them.
    const auto lines = run_vyrctl({"read", "--port", "SIM", "--decode"});
    const auto json = run_vyrctl({"read", "--port", "SIM", "--decode", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto document = nlohmann::json::parse(json.out);
    const auto& registers = document.at("registers");
    // 44 registers from 0x00 to 0x2B and the five of the part number. The first 44 stand at the
    // index of their address, which registers.at(1) below relies on.
    ASSERT_EQ(registers.size(), 49u);
    for (const auto& reg : registers) {
        EXPECT_EQ(reg.at("hex"), hex_byte(reg.at("value")));
        // Measurements, status and interrupt flags move between the two reads.
        const std::string name = reg.at("name");
        // Compares the writable registers, VERSION and the part number, which stay put between the
        // reads, and skips the other read-only ones.
        if (reg.at("access") != "rw" && name != "VERSION" && !name.starts_with("PN")) continue;
        EXPECT_NE(lines.out.find(register_line(reg)), std::string::npos) << register_line(reg);
    }
    const auto& settings = document.at("settings");
    // The whole object is compared, so a field too many or too few fails as well as a wrong value.
    const auto vovdis = nlohmann::json::parse(
        R"json({"label": "Overdischarge threshold VOVDIS (V)", "registers": ["VOVDIS"], "value": 2.906,
                   "shown": "2.906", "unit": "V"})json");
    EXPECT_EQ(settings.at("VOVDIS"), vovdis);
    EXPECT_EQ(settings.at("SRC1_LVL").at("registers"), nlohmann::json::parse(R"(["SRC1REGU0", "SRC1REGU1"])"));
    EXPECT_EQ(settings.at("APM_MODE").at("value"), "power");
    EXPECT_EQ(settings.at("APM_MODE").at("shown"), "Power");
    EXPECT_EQ(settings.at("IRQ_APMDONE_ENABLE").at("value"), true);
    EXPECT_EQ(settings.at("IRQ_APMDONE_ENABLE").at("shown"), "Enable");
    EXPECT_EQ(settings.at("IRQ_APMDONE_ENABLE").at("unit"), "");
    // SRC1_LVL is shared with SRC1REGU1, and SRC1REGU0 lists it among its own settings.
    EXPECT_EQ(registers.at(1).at("settings"), nlohmann::json::parse(R"(["SRC1_MODE", "SRC1_LVL", "SRC1_MPPT_RATIO"])"));
}

TEST(VyrctlReadDecode, OptionsOfTheOtherFormAreRefused) {
    const std::string help = "Run 'vyrctl read --help' for the options.\n";
    // An option of the other form and a value out of range are both wrong use, exit 2. beta has to
    // be above 0, as the conversion to a temperature divides by it.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"read", "--port", "SIM", "--decode", "--count", "3"}, "--count does not apply with --decode\n"},
        {{"read", "--port", "SIM", "--format", "json"}, "--format applies only with --decode\n"},
        {{"read", "--port", "SIM", "--rth0", "4700"}, "--rth0 applies only with --decode\n"},
        {{"read", "--port", "SIM", "--decode", "--beta", "0"}, "--beta: '0' is not a number above 0\n"},
        {{"read", "--port", "SIM", "--decode", "--format", "xml"}, "--format: xml not in {text,json}\n"},
    };
    for (const auto& [args, message] : cases) {
        const auto read = run_vyrctl(args);
        EXPECT_EQ(read.status, 2) << message;
        EXPECT_EQ(read.err, message + help);
        EXPECT_EQ(read.out, "");
    }
}

namespace {

// The simulated kit on a virtual clock that stands still, holding the given registers: its
// measurements and flags stay as given while they are read.
struct StillKit {
    // Declared before the kit, which is built with it.
    std::shared_ptr<vyri2c::VirtualClock> clock = std::make_shared<vyri2c::VirtualClock>();
    std::shared_ptr<vyrsim::Kit> kit = std::make_shared<vyrsim::Kit>(clock);
    vyri2c::PortCatalogue ports = vyrserial::port_catalogue();

    // Takes the kit's state, puts the given bytes at their addresses and restores it at time zero.
    // The addresses index the register array directly, and registers that are not given keep their
    // values.
    explicit StillKit(const std::vector<std::pair<int, int>>& registers) {
        vyrsim::KitState state = kit->state();
        for (const auto& [address, value] : registers)
            state.chip.registers[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(value);
        kit->restore(state, vyri2c::Nanos{0});
        vyrsim::add_simulated_kit(ports, kit);
    }

    fixtures::Outcome read(std::vector<std::string> options) {
        std::vector<std::string> args{"read", "--port", "SIM", "--decode"};
        args.insert(args.end(), options.begin(), options.end());
        // Uses this kit's ports and clock; without them run_vyrctl() would not reach the prepared
        // registers.
        return run_vyrctl(args, ports, *clock);
    }
};

// Source 1's monitor result bytes 0x10, 0x00, 0x18: 16 << 3 = 128 in power format, 0x180010 as a
// counter.
const std::vector<std::pair<int, int>> READINGS = {
    {0x28, 80},    // TEMP: 25 degC with the kit's thermistor network
    {0x18, 0x81},  // IRQFLG0: I2CRDY and CHG5VCONN
    {0x19, 0xC0},  // IRQFLG1: APMDONE and APMERR
    {0x27, 0x41},  // APMERR: source 1 overflow, 5 V charger current limited
    {0x1C, 0x10}, {0x1D, 0x00}, {0x1E, 0x18},
};

}  // namespace

TEST(VyrctlReadDecode, DecodesTheTemperatureAndTheFlagsBitByBitByName) {
    auto power_mode = READINGS;
    // Register 0x13 holds the monitor's mode, and 0x10 is power mode. READINGS alone leaves the
    // monitor in counter mode, which the next test uses.
    power_mode.emplace_back(0x13, 0x10);
    StillKit kit(power_mode);
    const auto json = kit.read({"--format", "json", "--alpha-src1", "0.5"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const auto document = nlohmann::json::parse(json.out);
    const auto& settings = document.at("settings");

    const auto& temperature = settings.at("TEMPDATA");
    // Code 80 stands for a thermistor of 22000 * 80 / (256 - 80) = 10000 ohm, which is 25 °C with
    // the default network.
    EXPECT_NEAR(temperature.at("value").get<double>(), 25.0, 1e-9);
    EXPECT_EQ(temperature.at("shown"), "25.0");
    EXPECT_EQ(temperature.at("unit"), "°C");
    EXPECT_EQ(temperature.at("registers"), nlohmann::json::parse(R"(["TEMP"])"));

    // Each flag is its bit of the register read; the model may raise others than those given.
    std::map<std::string, int> held;
    for (const auto& reg : document.at("registers"))
        held[reg.at("name").get<std::string>()] = reg.at("value").get<int>();
    EXPECT_EQ(held["IRQFLG0"], 0x81);
    // Masked to the two flags that were given, since others may be set beside them.
    EXPECT_EQ(held["IRQFLG1"] & 0xC0, 0xC0);
    EXPECT_EQ(held["APMERR"], 0x41);
    struct FlagBit {
        const char* key;
        const char* reg;
        int bit;
    };
    const FlagBit flags[] = {
        {"IRQ_I2CRDY_FLAG", "IRQFLG0", 0},        {"IRQ_VOVDIS_FLAG", "IRQFLG0", 1},
        {"IRQ_CHG5VCONN_FLAG", "IRQFLG0", 7},     {"IRQ_SRC1MPPTSTART_FLAG", "IRQFLG1", 0},
        {"IRQ_TEMPDONE_FLAG", "IRQFLG1", 5},      {"IRQ_APMDONE_FLAG", "IRQFLG1", 6},
        {"IRQ_APMERR_FLAG", "IRQFLG1", 7},        {"APMERR_SRC1_OVERFLOW", "APMERR", 0},
        {"APMERR_SRC1_INVALID", "APMERR", 1},     {"APMERR_LOAD_INVALID", "APMERR", 5},
        {"APMERR_CHG5V_LIMITED", "APMERR", 6},    {"STATUS_CHARGE_READY", "STATUS0", 1},
    };
    for (const auto& flag : flags) {
        // The expectation is taken from the byte that the same reply reports, so a flag raised by
        // the model does not fail the test. 0x81 sets bits 0 and 7, for example, and so
        // IRQ_VOVDIS_FLAG, bit 1, has to be clear.
        const bool set = (held[flag.reg] >> flag.bit) & 1;
        EXPECT_EQ(settings.at(flag.key).at("shown"), set ? "set" : "clear") << flag.key;
        EXPECT_EQ(settings.at(flag.key).at("registers"), nlohmann::json::array({flag.reg})) << flag.key;
    }
    // Scripts get the decoders' own results.
    EXPECT_EQ(settings.at("IRQ_APMDONE_FLAG").at("value"), true);
    // An error flag is the number 1, while the interrupt flag above is a boolean.
    EXPECT_EQ(settings.at("APMERR_SRC1_OVERFLOW").at("value"), 1);

    // Power format, in watts with the channel's scale factor only.
    EXPECT_EQ(settings.at("APM_SRC1_RAW").at("value"), 128);
    // 128 * 0.5 = 64, which a double holds exactly. Source 2 was given no factor and therefore
    // gets no watts.
    EXPECT_EQ(settings.at("APM_SRC1_W").at("value"), 64.0);
    EXPECT_EQ(settings.at("APM_SRC1_W").at("unit"), "W");
    EXPECT_FALSE(settings.contains("APM_SRC2_W"));
    EXPECT_EQ(settings.at("PART_NUMBER").at("value"), "VYR58641B");

    // The text lines say the same. The flags were cleared by the first read, and come back as given.
    StillKit again(power_mode);
    const auto lines = again.read({});
    ASSERT_EQ(lines.status, 0) << lines.err;
    for (const char* excerpt : {"0x18  IRQFLG0      0x81\n      IRQ_I2CRDY_FLAG             set\n",
                                "      IRQ_CHG5VCONN_FLAG          set\n0x19  IRQFLG1      0x",
                                "0x28  TEMP         0x50\n      TEMPDATA                    25.0 °C\n",
                                "      APM_SRC1_RAW                128  (APM0SRC1 + APM1SRC1 + APM2SRC1)\n"})
        EXPECT_NE(lines.out.find(excerpt), std::string::npos) << excerpt << lines.out;

    // Another thermistor network, another temperature of the same code.
    StillKit ntc(power_mode);
    const auto other = ntc.read({"--format", "json", "--rth0", "4700", "--beta", "3950"});
    ASSERT_EQ(other.status, 0) << other.err;
    const double t = nlohmann::json::parse(other.out).at("settings").at("TEMPDATA").at("value");
    // The beta equation for the same 10000 ohm, with 4700 ohm at 298.15 K as the reference:
    // ln(10000 / 4700) / 3950 is added to 1 / 298.15, and the inverse less 273.15 is about 8.9 °C.
    EXPECT_NEAR(t, 1.0 / (std::log(22000.0 * 80 / 176 / 4700) / 3950 + 1 / 298.15) - 273.15, 1e-9);
}

TEST(VyrctlReadDecode, TheMonitorsResultsFollowItsModeAndAScaleFactorWithoutWattsIsTold) {
    StillKit kit(READINGS);  // APM 0x00: counter mode
    const auto json = kit.read({"--format", "json", "--alpha-src1", "0.5"});
    ASSERT_EQ(json.status, 0) << json.err;
    // The factor is allowed with --decode, so the command succeeds and the warning goes to stderr,
    // which leaves the JSON on stdout fit to parse.
    EXPECT_EQ(json.err, "warning: --alpha-src1 gives no watts: the chip's power monitor is in counter mode\n");
    const auto settings = nlohmann::json::parse(json.out).at("settings");
    // The three bytes as one number, lowest first: 0x10 + (0x00 << 8) + (0x18 << 16).
    EXPECT_EQ(settings.at("APM_SRC1_RAW").at("value"), 0x180010);
    EXPECT_EQ(settings.at("APM_SRC1_RAW").at("label"), "Source 1 monitor result, counter");
    EXPECT_FALSE(settings.contains("APM_SRC1_W"));

    const auto burst = run_vyrctl({"read", "--port", "SIM", "--alpha-load", "1"});
    EXPECT_EQ(burst.status, 2);
    // rfind from position 0 tests whether the text starts with the message; the help line may
    // follow.
    EXPECT_EQ(burst.err.rfind("--alpha-load applies only with --decode\n", 0), 0u) << burst.err;
}
