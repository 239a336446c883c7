#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fstream>
#include <sstream>
#include <algorithm>

#include "source_tree.hpp"
#include "vyrctl/cli.hpp"

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run_vyrctl(const std::vector<std::string>& args, const std::string& input = {}) {
    static int argc = 0;
    static QCoreApplication app(argc, nullptr);
    std::ostringstream out, err;
    std::istringstream in(input);
    int status = vyrctl::run(args, out, err, in);
    return {status, out.str(), err.str()};
}

const char* NOT_CONNECTED =
    "Could not write/read VYR registers.\nIs the EVK connected to the USB to I2C converter ?\n";

}  // namespace

TEST(VyrctlCalc, PrintsResultsAndErrorsByTheContract) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"PNx_to_VYR_name", "49", "52", "54", "56", "53"}, 0, "VYR58641B\n", ""},
        {{"VOVDIS_setter", "2.5"}, 0, "5\n", ""},
        {{"VOVDIS_setter", "3"}, 1, "", "AssertionError: 3 is not accepted; choose 2.4 to 3.581 V, with a decimal point\n"},
        {{"VOVDIS_to_voltage", "6"}, 0, "2.513\n", ""},
        {{"BUCKCFG_setter", "1.8", "8"}, 0, "85\n", ""},
        {{"BUCKCFG_setter", "\"OFF\"", "1"}, 0, "0\n", ""},
        {{"BUCKCFG_to_buck_voltage", "0x8A"}, 0, "3.3\n", ""},
        {{"SRCxREGUx_LVL_setter", "1.0"}, 0, "[8, 10]\n", ""},
        {{"SRCxREGUx_LVL_setter", "4.5"}, 1, "",
         "AssertionError: The SRC level specified in the Yaml file is out of range\n"},
        {{"SRCx_to_voltage", "58"}, 1, "", "ValueError: The register value is not within the authorized values\n"},
        {{"SRCLOW_setter"}, 0, "0\n", ""},
        {{"SRCLOW_setter", "thres_src2=0.6", "thres_src1=0.3"}, 0, "59\n", ""},
        {{"SRC1REGU0_to_mppt_ratio", "15"}, 0, "ZMPP\n", ""},
        {{"STO_to_voltage", "128"}, 0, "2.4\n", ""},
        {{"BSTxCFG_setter", "true", "false", "4"}, 0, "13\n", ""},
        {{"BSTxCFG_to_boost_enable", "7"}, 0, "True\n", ""},
        {{"is_8bit_register", "[1, 2, 3.0]"}, 0, "False\n", ""},
        {{"LUT_index_to_value", "[0.113, 'MPPT', true]", "1"}, 0, "MPPT\n", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"calc"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto outcome = run_vyrctl(args);
        EXPECT_EQ(outcome.status, c.status) << c.args[0] << " " << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << c.args[0];
        EXPECT_EQ(outcome.err, c.err) << c.args[0];
    }
}

TEST(VyrctlCalc, UnknownOperationsAndWrongArgumentsPrintTheUsage) {
    const std::vector<std::string> cases[] = {
        {"calc", "NO_SUCH_setter"},
        {"calc", "VOVDIS_setter"},
        {"calc", "VOVDIS_setter", "2.5", "3.0"},
        {"calc", "VOVDIS_setter", "volts=2.5"},
        {"calc", "VOVDIS_setter", "[1,"},
        {"calc"},
    };
    for (const auto& args : cases) {
        auto outcome = run_vyrctl(args);
        EXPECT_EQ(outcome.status, 2) << args.back();
        EXPECT_NE(outcome.err.find("vyrctl calc NAME [ARG ...]"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(VyrctlHelp, EveryCommandHasHelp) {
    for (const char* command : {"ports", "read", "calc", "image", "write", "sweep"}) {
        auto outcome = run_vyrctl({command, "--help"});
        EXPECT_EQ(outcome.status, 0) << command;
        EXPECT_NE(outcome.out.find(command), std::string::npos) << command;
    }
    EXPECT_EQ(run_vyrctl({"--help"}).status, 0);
    EXPECT_EQ(run_vyrctl({}).status, 2);
}

TEST(VyrctlRead, ReadsTheSimulatedKitAndReportsAMissingPort) {
    auto sim = run_vyrctl({"read", "--port", "SIM", "--start", "224", "--count", "5"});
    EXPECT_EQ(sim.status, 0) << sim.err;
    EXPECT_EQ(sim.out, "0x31, 0x34, 0x36, 0x38, 0x35\n");

    auto full = run_vyrctl({"read", "--port", "SIM"});
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.out.size(), 49 * 6 - 2 + 1u);

    auto missing = run_vyrctl({"read", "--port", "no-such-port-here"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, NOT_CONNECTED);
}

TEST(VyrctlRead, OtherBridgesFailWithOneLine) {
    for (const char* bridge : {"rpi", "ad2"}) {
        auto outcome = run_vyrctl({"read", "--bridge", bridge, "--bus", "97"});
        EXPECT_EQ(outcome.status, 1) << bridge;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

namespace {

std::string example_config() { return fixtures::source_file("examples/config_reset.yaml").string(); }

// A copy of the example with some keys given other values (or dropped when the value is empty).
// Named after the running test: CTest runs the tests as parallel processes sharing one temp folder.
std::string config_variant(const std::vector<std::pair<std::string, std::string>>& changes) {
    static int files = 0;
    std::ifstream in(example_config());
    std::string path = testing::TempDir() + "/vyrctl_" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                       std::to_string(++files) + ".yaml";
    std::ofstream out(path);
    for (std::string line; std::getline(in, line);) {
        auto changed = std::find_if(changes.begin(), changes.end(),
                                    [&line](const auto& c) { return line.rfind(c.first + ":", 0) == 0; });
        if (changed == changes.end())
            out << line << "\n";
        else if (!changed->second.empty())
            out << changed->first << ": " << changed->second << "\n";
    }
    return path;
}

}  // namespace

TEST(VyrctlImage, ConvertsTheExampleAndReportsFailingConfigurations) {
    auto image = run_vyrctl({"image", example_config()});
    EXPECT_EQ(image.status, 0) << image.err;
    EXPECT_EQ(image.out.substr(0, 36), "0x00, 0x01, 0x00, 0x01, 0x00, 0x06, ");
    EXPECT_EQ(image.out.size(), 49 * 6 - 2 + 1u);

    auto i2c = run_vyrctl({"image", example_config(), "--format", "i2ctransfer", "--bus", "3"});
    EXPECT_EQ(i2c.out.rfind("i2ctransfer -y 3 w24@0x51 0x01 ", 0), 0u) << i2c.out;

    using Changes = std::vector<std::pair<std::string, std::string>>;
    const std::pair<Changes, std::string> failures[] = {
        {{{"VCHRDYBUCK", ""}}, "missing key VCHRDYBUCK\n"},
        {{{"SRC1_MODE", "\"Constant Voltage\""}, {"SRC1_LVL", "9.5"}},
         "SRC1_LVL: 9.5 is not accepted; choose 0.0 to 4.455 V\n"},
        {{{"VOVDIS", "3"}}, "VOVDIS: 3 is not accepted; choose 2.4 to 3.581 V, with a decimal point\n"},
    };
    for (const auto& [changes, message] : failures) {
        auto outcome = run_vyrctl({"image", config_variant(changes)});
        EXPECT_EQ(outcome.status, 1) << message;
        EXPECT_EQ(outcome.out, "") << message;
        EXPECT_EQ(outcome.err, message);
    }

    auto broken = run_vyrctl({"image", config_variant({{"VOVDIS", "[2.5"}})});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("line"), std::string::npos) << broken.err;
    EXPECT_EQ(run_vyrctl({"image", example_config(), "--format", "xml"}).status, 2);
}

TEST(VyrctlWrite, WritesTheImageAndSweepsOnTheSimulatedKit) {
    auto written = run_vyrctl({"write", "--port", "SIM", config_variant({{"VOVDIS", "2.9"}})});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "Registers written successfully.\n");

    auto missing = run_vyrctl({"write", "--port", "no-such-port-here", example_config()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, NOT_CONNECTED);

    auto sweep = run_vyrctl({"sweep", "--port", "SIM", config_variant({{"SRC1_LOW", "[0.113, 0.3]"}})}, "\n\n");
    EXPECT_EQ(sweep.status, 0) << sweep.err;
    EXPECT_NE(sweep.out.find("-> 2 combinations"), std::string::npos) << sweep.out;
    EXPECT_NE(sweep.out.find("SRC1_LOW                      : 0.3"), std::string::npos) << sweep.out;
    EXPECT_EQ(sweep.out.substr(sweep.out.size() - 7), "Done !\n");
}
