/*
 * Drives the vyrctl command line with argument lists and compares exit status, standard output and
 * standard error, mostly word for word. Most tests go through run_vyrctl, which hands back the
 * three results as one Outcome; the port tests also pass their own port catalogue and clock, and
 * the output-failure tests call vyrctl::run with their own streams. Throughout, status 0 is
 * success, 1 is a well-formed request that failed, and 2 is a command line that could not be
 * accepted. Expected messages are written out in full in most cases, so a change of wording in the
 * tool has to be repeated here.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fstream>
#include <sstream>
#include <algorithm>

#include "config_variant.hpp"
#include "scoped_locale.hpp"
#include "source_tree.hpp"
#include "vyrctl_runner.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/bridges/port_catalogue.hpp"
#include "vyri2c/core/clock.hpp"
#include "vyri2c/core/version.hpp"

namespace {

using fixtures::Outcome;
using fixtures::run_vyrctl;

// Opens the error text for a port that does not exist; the cause follows on the next line. A busy
// port is reported without it.
const char* NOT_CONNECTED =
    "Could not write/read VYR registers.\nIs the EVK connected to the USB to I2C converter ?\n";

// A port name that names nothing, with the kit's ports that would do.
std::string missing_port(const std::string& name) {
    // The hint comes from the fixture because a kit plugged into the test machine changes the list
    // of ports in it.
    return std::string(NOT_CONNECTED) + "No such port: /dev/" + name + ". " + fixtures::kit_ports_hint() + "\n";
}

}  // namespace

// The contract: a result goes to standard output with status 0, a refused value goes to standard
// error with status 1, and the other stream stays empty.
TEST(VyrctlCalc, PrintsResultsAndErrorsByTheContract) {
    // One calc call without the leading word calc, which the loop adds, and what it must yield.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // Arguments are read as YAML, so 2.5 is accepted for VOVDIS while the integer 3 is refused
    // although it lies between 2.4 and 3.581. The first case takes character codes in reverse: 49,
    // 52, 54, 56, 53 are '1', '4', '6', '8', '5', which gives 58641 in the name. Named arguments
    // may come in any order, as the SRCLOW_setter case with thres_src2 first shows.
    const Case cases[] = {
        {{"PNx_to_VYR_name", "49", "52", "54", "56", "53"}, 0, "VYR58641B\n", ""},
        {{"VOVDIS_setter", "2.5"}, 0, "5\n", ""},
        {{"VOVDIS_setter", "3"}, 1, "", "3 is not accepted; choose 2.4 to 3.581 V, with a decimal point\n"},
        {{"VOVDIS_to_voltage", "6"}, 0, "2.513\n", ""},
        {{"BUCKCFG_setter", "1.8", "8"}, 0, "85\n", ""},
        {{"BUCKCFG_setter", "\"OFF\"", "1"}, 0, "0\n", ""},
        {{"BUCKCFG_to_buck_voltage", "0x8A"}, 0, "3.3\n", ""},
        {{"SRCxREGUx_LVL_setter", "1.0"}, 0, "[8, 10]\n", ""},
        {{"SRCxREGUx_LVL_setter", "4.5"}, 1, "",
         "The SRC level specified in the Yaml file is out of range; choose 0.0 to 4.455 V\n"},
        {{"SRCx_to_voltage", "58"}, 1, "", "The register value is not within the authorized values\n"},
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
        // The error text is added to the failure message, since a wrong status alone would not
        // tell why the call was refused.
        EXPECT_EQ(outcome.status, c.status) << c.args[0] << " " << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << c.args[0];
        EXPECT_EQ(outcome.err, c.err) << c.args[0];
    }
}

// Faults in the call itself give status 2, unlike a value the operation refuses, which gives 1.
TEST(VyrctlCalc, UnknownOperationsAndWrongArgumentsSayWhyAndHowToCall) {
    const std::string help = "'vyrctl calc --help' for the operations and their arguments.\n";
    // Once the operation is known, its signature can be shown; an unknown or absent name gets just
    // the pointer to the help.
    const std::string vovdis = "Usage: vyrctl calc VOVDIS_setter(voltage); run " + help;
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"calc", "zzzzzzzzzz"}, "unknown operation 'zzzzzzzzzz'\nRun " + help},
        {{"calc", "VOVDIS_setter"}, "VOVDIS_setter is missing argument 'voltage'\n" + vovdis},
        {{"calc", "VOVDIS_setter", "2.5", "3.0"}, "VOVDIS_setter takes at most 1 arguments\n" + vovdis},
        {{"calc", "VOVDIS_setter", "volts=2.5"}, "VOVDIS_setter has no argument 'volts'\n" + vovdis},
        {{"calc"}, "an operation NAME is required\nRun " + help},
    };
    for (const auto& [args, err] : cases) {
        auto outcome = run_vyrctl(args);
        EXPECT_EQ(outcome.status, 2) << args.back();
        EXPECT_EQ(outcome.err, err);
        EXPECT_EQ(outcome.out, "");
    }
    auto malformed = run_vyrctl({"calc", "VOVDIS_setter", "[1,"});
    EXPECT_EQ(malformed.status, 2);
    // rfind with position 0 can match at the very start and nowhere else, so it is a starts-with
    // test. The rest of the line is the parser's own reason and is left unchecked.
    EXPECT_EQ(malformed.err.rfind("argument '[1,' is not a YAML value: ", 0), 0u) << malformed.err;
    // Takes what follows the first line. Without a line end, npos + 1 wraps to 0 and the whole
    // text is compared, so the check fails instead of throwing.
    EXPECT_EQ(malformed.err.substr(malformed.err.find('\n') + 1), vovdis);
}

// Reading that recursed once per character or bracket could exhaust the stack on 30,000 of them
// and end the process instead of returning a status.
TEST(VyrctlCalc, LongArgumentsAreReadWithoutDeepRecursion) {
    const std::string word(30'000, 'a');
    const std::string nested(30'000, '[');
    // A long word is a valid YAML string, so it reaches the operation and is refused there with 1.
    // As a name before '=' it is an unknown argument, the brackets are never closed, and as an
    // operation it is unknown: all three give 2.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"calc", "VOVDIS_setter", word}, 1},
        {{"calc", "VOVDIS_setter", "voltage=" + word}, 1},
        {{"calc", "VOVDIS_setter", word + "=2.5"}, 2},
        {{"calc", "VOVDIS_setter", nested}, 2},
        {{"calc", word}, 2},
    };
    for (const auto& [args, status] : cases) {
        auto outcome = run_vyrctl(args);
        // The message is cut to 200 characters to keep a failure report readable if the tool
        // echoes the long argument.
        EXPECT_EQ(outcome.status, status) << outcome.err.substr(0, 200);
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(VyrctlCalc, NamedArgumentsNeedAnIdentifierBeforeTheEqualsSign) {
    // thres_src1 keeps its default of 0.113 here and the result is 56; with thres_src1=0.3 as
    // well, the contract test expects 59.
    EXPECT_EQ(run_vyrctl({"calc", "SRCLOW_setter", "thres_src2=0.6"}).out, "56\n");
    // Not a name: the whole word is one YAML value.
    EXPECT_EQ(run_vyrctl({"calc", "LUT_index_to_value", "['a=1', 'b']", "0"}).out, "a=1\n");
    EXPECT_EQ(run_vyrctl({"calc", "LUT_index_to_value", "[2=3]", "0"}).out, "2=3\n");
}

TEST(VyrctlCalc, AMistypedOperationNamesTheClosestOne) {
    auto outcome = run_vyrctl({"calc", "VOVDIS_seter", "2.5"});
    EXPECT_EQ(outcome.status, 2);
    // Compares the first line alone; the pointer to the help follows it.
    EXPECT_EQ(outcome.err.rfind("unknown operation 'VOVDIS_seter'; did you mean 'VOVDIS_setter'?\n", 0), 0u)
        << outcome.err;
    // The line end straight after the quoted name proves that no suggestion is made when nothing
    // is close.
    EXPECT_EQ(run_vyrctl({"calc", "zzzzzzzzzz"}).err.rfind("unknown operation 'zzzzzzzzzz'\n", 0), 0u);
}

TEST(VyrctlCommands, AMistypedCommandNamesTheClosestOne) {
    // Covers swapped letters, a different case and a surplus letter. "Image" shows that command
    // names are case-sensitive, though the suggestion still finds the right one.
    const std::pair<const char*, const char*> cases[] = {
        {"raed", "unknown command 'raed'; did you mean 'read'?\n"},
        {"prots", "unknown command 'prots'; did you mean 'ports'?\n"},
        {"Image", "unknown command 'Image'; did you mean 'image'?\n"},
        {"monitorx", "unknown command 'monitorx'; did you mean 'monitor'?\n"},
    };
    for (const auto& [typed, message] : cases) {
        // The options after the command are valid for read, yet the unknown command is what gets
        // reported.
        auto outcome = run_vyrctl({typed, "--port", "SIM"});
        EXPECT_EQ(outcome.status, 2) << typed;
        EXPECT_EQ(outcome.err.rfind(message, 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

// Runs against the real ports of the machine, so both outcomes have to be allowed for. Finding no
// kit is an answer and not a failure, hence status 0 either way.
TEST(VyrctlPorts, FindingNoKitSaysSoWithAHint) {
    auto ports = run_vyrctl({"ports"});
    EXPECT_EQ(ports.status, 0);
    // SIM is listed even without hardware; when it stands alone, no real kit was found and the
    // hint must appear on standard error, leaving standard output as a plain list.
    if (ports.out == "SIM\n") {
        EXPECT_EQ(ports.err,
                  "No evaluation kit found (USB-serial converter 0403:6001).\n"
                  "'vyrctl ports --all' lists every serial port; the port SIM is the simulated kit.\n");
    } else {
        EXPECT_EQ(ports.err, "") << "a kit is plugged in";
    }
}

TEST(VyrctlPorts, AWrongPortNameGetsTheKitPortsThatPortsLists) {
    // A port counts as a kit by its vendor and product ids, not by its name; the second port has
    // neither id and must stay out of the hint.
    const vyri2c::PortInfo kit{"ttyUSB7", vyri2c::KIT_VENDOR_ID, vyri2c::KIT_PRODUCT_ID, ""};
    const vyri2c::PortInfo other{"ttyS0", std::nullopt, std::nullopt, ""};
    const std::string all = " ('vyrctl ports --all' lists every port).";
    // The serial ports to report, whether SIM is added to them, and the hint expected for that
    // mix.
    struct Case {
        std::vector<vyri2c::PortInfo> serial;
        bool simulated_kit;
        std::string hint;
    };
    const Case cases[] = {
        {{other, kit}, true, "Kit ports found: ttyUSB7, SIM" + all},
        {{kit}, false, "Kit ports found: ttyUSB7" + all},
        {{other}, false, "No kit port found: plug in the kit's USB-serial converter (0403:6001)" + all},
    };
    for (const auto& c : cases) {
        // The catalogue takes one function that lists ports and one that opens them. The lister
        // refers to the loop variable, which is fine because the catalogue does not outlive the
        // iteration.
        vyri2c::PortCatalogue ports([&c] { return c.serial; },
                                    [](const std::string& path) -> std::unique_ptr<vyri2c::SerialLink> {
                                        // The busy port is there; any other is not.
                                        if (path == "/dev/ttyUSB7")
                                            throw vyri2c::SerialPortError("busy", vyri2c::port_busy(path), false);
                                        // The missing port leaves the last argument at its
                                        // default, while the busy one passes false; the expected
                                        // texts differ accordingly, with the connection question
                                        // and port list for the missing port alone.
                                        throw vyri2c::SerialPortError("missing", vyri2c::no_such_port(path));
                                    });
        // The factory may return a null link because SIM is listed in this test but never opened.
        // It comes after the serial ports in the hint.
        if (c.simulated_kit)
            ports.add_link({"SIM", std::nullopt, std::nullopt, ""},
                           [] { return std::unique_ptr<vyri2c::SerialLink>(); });
        auto clock = vyri2c::real_clock();
        const auto missing = run_vyrctl({"read", "--port", "COM3"}, ports, *clock);
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.err, std::string(NOT_CONNECTED) + "No such port: /dev/COM3. " + c.hint + "\n");
        // Only a port that is not there gets the list.
        const auto busy = run_vyrctl({"write", "--port", "ttyUSB7", fixtures::example_config()}, ports, *clock);
        // In the last case ttyUSB7 is not in the list at all and is still reported as busy, so the
        // answer comes from trying to open the port and not from the list.
        EXPECT_EQ(busy.err, "Port /dev/ttyUSB7 is busy: another program is using it.\n");
    }
}

TEST(VyrctlPorts, APortTheUserMayNotOpenCarriesTheFixAfterItsName) {
    const std::string note = "no permission: add yourself to the group dialout and log in again";
    auto denied_kit = vyri2c::PortInfo{"ttyUSB0", vyri2c::KIT_VENDOR_ID, vyri2c::KIT_PRODUCT_ID, "kit"};
    denied_kit.access_note = note;
    auto denied_builtin = vyri2c::PortInfo{"ttyS0", std::nullopt, std::nullopt, "built-in"};
    denied_builtin.access_note = note;
    // Four kinds of port: denied without ids, denied kit, the kit's vendor with another product,
    // and a usable kit. Product 1234 is 0x04d2, so ttyACM0 shows as 0403:04d2 with --all and is
    // left out of the plain list.
    const std::vector<vyri2c::PortInfo> serial = {
        denied_builtin,
        denied_kit,
        {"ttyACM0", vyri2c::KIT_VENDOR_ID, 1234, "other"},
        {"ttyUSB1", vyri2c::KIT_VENDOR_ID, vyri2c::KIT_PRODUCT_ID, "kit"},
    };
    vyri2c::PortCatalogue ports([&serial] { return serial; },
                                [](const std::string&) { return std::unique_ptr<vyri2c::SerialLink>(); });
    ports.add_link({"SIM", std::nullopt, std::nullopt, ""}, [] { return std::unique_ptr<vyri2c::SerialLink>(); });
    auto clock = vyri2c::real_clock();
    // The name stays the first field; with --all a port without USB ids leaves their field empty.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"ports"}, "ttyUSB0\t" + note + "\nttyUSB1\nSIM\n"},
        {{"ports", "--all"},
         "ttyS0\t\t" + note + "\nttyUSB0\t0403:6001\t" + note + "\nttyACM0\t0403:04d2\nttyUSB1\t0403:6001\nSIM\n"},
    };
    // A denied port is still listed with status 0, and its note stays on standard output as a
    // further tab-separated field.
    for (const auto& [args, out] : cases) {
        const auto listed = run_vyrctl(args, ports, *clock);
        EXPECT_EQ(listed.status, 0);
        EXPECT_EQ(listed.out, out);
        EXPECT_EQ(listed.err, "");
    }
    // A wrong name is answered with the kit's ports, marked the same way.
    vyri2c::PortCatalogue missing([&serial] { return serial; }, [](const std::string& name) -> std::unique_ptr<vyri2c::SerialLink> {
        throw vyri2c::SerialPortError("could not open port " + name, vyri2c::no_such_port(name));
    });
    const auto wrong = run_vyrctl({"read", "--port", "ttyUSB9"}, missing, *clock);
    // The hint shortens the note to "(no permission)". SIM was not added to this catalogue, so the
    // list ends after ttyUSB1, and the open bracket begins the remark about --all.
    EXPECT_NE(wrong.err.find("Kit ports found: ttyUSB0 (no permission), ttyUSB1 ("), std::string::npos)
        << wrong.err;
}

TEST(VyrctlOptions, NumbersOutOfRangeNameTheirRangeInPlainWords) {
    // A value such as -1 must be taken as the option's value and not as another option. 1e3 is
    // refused as a form, and nan needs care because it compares false with both limits, so a test
    // for "below or above" would let it through.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"read", "--port", "SIM", "--count", "300"}, "--count: '300' is not a whole number from 1 to 255\n"},
        {{"read", "--port", "SIM", "--start", "-1"}, "--start: '-1' is not a whole number from 0 to 255\n"},
        {{"read", "--port", "SIM", "--start", "1e3"}, "--start: '1e3' is not a whole number from 0 to 255\n"},
        {{"read", "--port", "SIM", "--start", std::string(400, '9')},
         "--start: '" + std::string(77, '9') + "...' is not a whole number from 0 to 255\n"},
        {{"read", "--bridge", "rpi", "--bus", "-1"}, "--bus: '-1' is not a whole number from 0 to 2147483647\n"},
        {{"image", "--format", "i2ctransfer", "--bus", "-1", "examples/config_reset.yaml"},
         "--bus: '-1' is not a whole number from 0 to 2147483647\n"},
        {{"read", "--bridge", "ad2", "--psu", "5.5"}, "--psu: '5.5' is not a number from 0.5 to 5.0\n"},
        {{"read", "--bridge", "ad2", "--psu", "nan"}, "--psu: 'nan' is not a number from 0.5 to 5.0\n"},
    };
    for (const auto& [args, message] : cases) {
        auto outcome = run_vyrctl(args);
        EXPECT_EQ(outcome.status, 2) << message;
        // Keeps the first line with its line end; the help pointer after it differs between read
        // and image.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), message);
    }
    // 0xE0 is 224, so these are the first two of the five values that the read test gets from the
    // same start.
    auto hexadecimal = run_vyrctl({"read", "--port", "SIM", "--start", "0xE0", "--count", "0x2"});
    EXPECT_EQ(hexadecimal.out, "0x31, 0x34\n") << hexadecimal.err;
}

TEST(VyrctlLocale, NumbersReadAndPrintTheSameUnderACommaDecimalLocale) {
    // The reference has to be made before the locale changes; taken afterwards, both images could
    // be wrong in the same way and still agree.
    const auto image_in_c = run_vyrctl({"image", fixtures::source_file("examples/config_reset.yaml").string(),
                                        "--format", "json"});
    ASSERT_EQ(image_in_c.status, 0) << image_in_c.err;

    fixtures::ScopedLocale german(fixtures::COMMA_DECIMAL_LOCALE);
    // The locale may not be installed on the machine, and without it the checks below would prove
    // nothing.
    SKIP_UNLESS_ACTIVE(german);
    auto image = run_vyrctl({"image", fixtures::source_file("examples/config_reset.yaml").string(),
                             "--format", "json"});
    EXPECT_EQ(image.out, image_in_c.out) << image.err;

    // Covers both directions: 1.8 must be read with a point, and 2.4 below must be printed with
    // one.
    EXPECT_EQ(run_vyrctl({"calc", "BUCKCFG_setter", "1.8", "8"}).out, "85\n");
    EXPECT_EQ(run_vyrctl({"calc", "STO_to_voltage", "128"}).out, "2.4\n");
    // 0.7 V is within range (the missing device library fails next); "4,5" is no number.
    auto in_range = run_vyrctl({"read", "--bridge", "ad2", "--psu", "0.7"});
    EXPECT_EQ(in_range.status, 1) << in_range.err;
    EXPECT_EQ(in_range.err.find("--psu"), std::string::npos) << in_range.err;
    // Under this locale a locale-aware reader would take 4,5 as 4.5, which is within the range, so
    // the refusal shows that the locale is not consulted.
    auto comma = run_vyrctl({"read", "--bridge", "ad2", "--psu", "4,5"});
    EXPECT_EQ(comma.status, 2);
    EXPECT_EQ(comma.err.rfind("--psu: '4,5' is not a number from 0.5 to 5.0\n", 0), 0u) << comma.err;
}

namespace {

// Output that cannot be written, as on a full disk or a closed pipe.
class FailingBuffer : public std::streambuf {
protected:
    // The buffer has no storage of its own, so each character written ends up here, and returning
    // eof makes the stream set its badbit.
    int overflow(int) override { return traits_type::eof(); }
};

}  // namespace

TEST(VyrctlFailures, AFailedOutputIsNoSuccess) {
    FailingBuffer buffer;
    std::ostream out(&buffer);
    std::ostringstream err;
    std::istringstream in;
    // The calculation itself succeeds; the status is 1 because its result never reached the
    // output.
    EXPECT_EQ(vyrctl::run({"calc", "STO_to_voltage", "128"}, out, err, in), 1);
    EXPECT_EQ(err.str(), "vyrctl: the output could not be written\n");
}

TEST(VyrctlFailures, ExceptionsFromOutsideTheProjectEndInOneLine) {
    FailingBuffer buffer;
    std::ostream out(&buffer);
    // With this mask a failed write throws std::ios_base::failure instead of just marking the
    // stream, which sends an exception the tool did not raise itself up through run.
    out.exceptions(std::ios::badbit);
    std::ostringstream err;
    std::istringstream in;
    EXPECT_EQ(vyrctl::run({"calc", "STO_to_voltage", "128"}, out, err, in), 1);
    const std::string message = err.str();
    EXPECT_EQ(message.rfind("vyrctl: unexpected failure: ", 0), 0u) << message;
    // The text after the prefix belongs to the standard library and varies, so the number of lines
    // is checked instead.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

TEST(VyrctlHelp, EveryCommandHasHelp) {
    for (const char* command : {"ports", "read", "calc", "image", "write", "sweep", "monitor"}) {
        auto outcome = run_vyrctl({command, "--help"});
        EXPECT_EQ(outcome.status, 0) << command;
        EXPECT_NE(outcome.out.find(command), std::string::npos) << command;
    }
    // Help that was asked for is a success, whereas a call with no command at all is a usage
    // error.
    EXPECT_EQ(run_vyrctl({"--help"}).status, 0);
    EXPECT_EQ(run_vyrctl({}).status, 2);
}

TEST(VyrctlRead, ReadsTheSimulatedKitAndReportsAMissingPort) {
    auto sim = run_vyrctl({"read", "--port", "SIM", "--start", "224", "--count", "5"});
    EXPECT_EQ(sim.status, 0) << sim.err;
    // The same five codes, 0x31 to 0x35 in this order, are given in decimal to PNx_to_VYR_name in
    // the calc test.
    EXPECT_EQ(sim.out, "0x31, 0x34, 0x36, 0x38, 0x35\n");

    auto full = run_vyrctl({"read", "--port", "SIM"});
    EXPECT_EQ(full.status, 0);
    // 49 values of six characters such as "0x00, ", less the two characters after the last one,
    // plus the line end: 294 - 2 + 1 = 293.
    EXPECT_EQ(full.out.size(), 49 * 6 - 2 + 1u);

    auto missing = run_vyrctl({"read", "--port", "no-such-port-here"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, missing_port("no-such-port-here"));
}

TEST(VyrctlRead, OtherBridgesFailWithOneLine) {
    // Relies on the test machine having neither an I2C bus 97 nor a reachable ad2 device.
    for (const auto& args : {std::vector<std::string>{"read", "--bridge", "rpi", "--bus", "97"},
                             std::vector<std::string>{"read", "--bridge", "ad2"}}) {
        auto outcome = run_vyrctl(args);
        EXPECT_EQ(outcome.status, 1) << args[2];
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

using fixtures::config_variant;
using fixtures::example_config;

TEST(VyrctlImage, ConvertsTheExampleAndReportsFailingConfigurations) {
    auto image = run_vyrctl({"image", example_config()});
    EXPECT_EQ(image.status, 0) << image.err;
    // 36 characters are the first six values at six characters each, separators included.
    EXPECT_EQ(image.out.substr(0, 36), "0x00, 0x01, 0x00, 0x01, 0x00, 0x06, ");
    EXPECT_EQ(image.out.size(), 49 * 6 - 2 + 1u);

    auto i2c = run_vyrctl({"image", example_config(), "--format", "i2ctransfer", "--bus", "3"});
    // In i2ctransfer notation w24@0x51 writes 24 bytes to address 0x51, and 0x01 is the first of
    // them.
    EXPECT_EQ(i2c.out.rfind("i2ctransfer -y 3 w24@0x51 0x01 ", 0), 0u) << i2c.out;

    using Changes = std::vector<std::pair<std::string, std::string>>;
    // An empty replacement makes the key count as missing. The refusal of VOVDIS 3 has the wording
    // calc uses, with the key put in front to point into the file.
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

    // The unclosed bracket makes the file unreadable as YAML. That gives 1, whereas the same fault
    // in a calc argument gives 2, because here the command line itself is in order.
    auto broken = run_vyrctl({"image", config_variant({{"VOVDIS", "[2.5"}})});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("line"), std::string::npos) << broken.err;
    EXPECT_EQ(run_vyrctl({"image", example_config(), "--format", "xml"}).status, 2);
}

TEST(VyrctlWrite, WritesTheImageAndSweepsOnTheSimulatedKit) {
    auto written = run_vyrctl({"write", "--port", "SIM", config_variant({{"VOVDIS", "2.5"}})});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "Registers written successfully.\n");

    auto missing = run_vyrctl({"write", "--port", "no-such-port-here", example_config()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, missing_port("no-such-port-here"));

    // The last argument is standard input: two line ends, as many as the sweep has combinations.
    auto sweep = run_vyrctl({"sweep", "--port", "SIM", config_variant({{"SRC1_LOW", "[0.113, 0.3]"}})}, "\n\n");
    EXPECT_EQ(sweep.status, 0) << sweep.err;
    EXPECT_NE(sweep.out.find("-> 2 combinations"), std::string::npos) << sweep.out;
    EXPECT_NE(sweep.out.find("SRC1_LOW                      : 0.3"), std::string::npos) << sweep.out;
    // "Done !" with its line end is seven characters. Output shorter than that would make the
    // subtraction wrap and substr throw, which also fails the test.
    EXPECT_EQ(sweep.out.substr(sweep.out.size() - 7), "Done !\n");
}

TEST(VyrctlSweep, TooManyCombinationsAreRefusedWithTheirCount) {
    // Writes a configuration in which each key has two values, so n keys make 2^n combinations.
    // The path holds the test name and the key count, which keeps the cases from sharing a file.
    auto swept_keys = [](int keys) {
        std::string path = testing::TempDir() + "/vyrctl_" +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(keys) + ".yaml";
        // The stream is closed when the lambda returns, so the file is complete before the command
        // reads it.
        std::ofstream out(path);
        for (int k = 0; k < keys; ++k) out << "KEY" << k << ": [1, 2]\n";
        return path;
    };
    // 2^20 = 1048576 is the first power of two above the limit of 1000000. 2^64 is one more than a
    // 64-bit unsigned integer can hold, so the count has to be caught before it wraps to 0 and
    // seems small.
    const std::pair<int, std::string> cases[] = {
        {20, "The sweep has 1048576 combinations; at most 1000000 can be stepped through\n"},
        {64, "The sweep has more than 18446744073709551615 combinations; at most 1000000 can be "
             "stepped through\n"},
    };
    for (const auto& [keys, message] : cases) {
        auto outcome = run_vyrctl({"sweep", "--port", "SIM", swept_keys(keys)});
        EXPECT_EQ(outcome.status, 1) << keys;
        // The keys are invented, yet the error is about the count, so the size is judged before
        // the keys are.
        EXPECT_EQ(outcome.err, message);
        EXPECT_EQ(outcome.out, "") << "nothing is announced or written";
    }
}

namespace {

// A call that must be refused, with its status and its whole error text.
struct CommandLine {
    std::vector<std::string> args;
    int status;
    std::string err;
};

// Also requires empty standard output, so a refused command may not print part of a result first.
void expect_refusals(const std::vector<CommandLine>& cases) {
    for (const auto& c : cases) {
        auto outcome = run_vyrctl(c.args);
        // The argument list may be empty, as for a bare call, and a first argument may be 100,000
        // characters long, hence the substitute and the cut.
        const std::string shown = c.args.empty() ? "(none)" : c.args[0].substr(0, 40);
        EXPECT_EQ(outcome.status, c.status) << shown << " " << outcome.err.substr(0, 200);
        EXPECT_EQ(outcome.err, c.err) << shown;
        EXPECT_EQ(outcome.out, "") << shown;
    }
}

std::string sweep_file() { return fixtures::source_file("examples/sweep.yaml").string(); }

}  // namespace

TEST(VyrctlCommandLine, PrintsItsVersion) {
    auto version = run_vyrctl({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("vyrctl ") + vyri2c::PROGRAM_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST(VyrctlCommandLine, AnOptionErrorIsItsCauseAndWhereToLook) {
    const std::string read_help = "Run 'vyrctl read --help' for the options.\n";
    const std::string commands = "Run 'vyrctl --help' for the commands.\n";
    // The option is named without its "=value" part. -5 looks like a number and is reported as a
    // surplus argument rather than an option. At the top level --prot gets no suggestion, since
    // --port belongs to the commands. A bare read asks for --port because sc18im704 is the default
    // bridge.
    expect_refusals({
        {{"read", "--prot", "SIM"}, 2, "unknown option '--prot'; did you mean '--port'?\n" + read_help},
        {{"read", "--prot=SIM"}, 2, "unknown option '--prot'; did you mean '--port'?\n" + read_help},
        {{"read", "-PORT", "SIM"}, 2, "unknown option '-PORT'; did you mean '--port'?\n" + read_help},
        {{"read", "--port", "SIM", "--cuont", "2"}, 2, "unknown option '--cuont'; did you mean '--count'?\n" + read_help},
        {{"write", "--brigde", "rpi", example_config()}, 2,
         "unknown option '--brigde'; did you mean '--bridge'?\nRun 'vyrctl write --help' for the options.\n"},
        {{"read", "--port", "SIM", "--xyz"}, 2, "unknown option '--xyz'\n" + read_help},
        // An unknown option comes before what the command would say of the others.
        {{"read", "--bridge", "rpi", "--port", "SIM", "--prot"}, 2,
         "unknown option '--prot'; did you mean '--port'?\n" + read_help},
        {{"read", "--port", "SIM", "extra"}, 2, "unexpected argument 'extra'\n" + read_help},
        {{"read", "--port", "SIM", "-5"}, 2, "unexpected argument '-5'\n" + read_help},
        {{"read", "--count", "300", "--port", "SIM"}, 2,
         "--count: '300' is not a whole number from 1 to 255\n" + read_help},
        {{"read", "--count"}, 2, "--count: 1 required INT missing\n" + read_help},
        {{"read"}, 2, "--port is required with the sc18im704 bridge\n" + read_help},
        {{"image", "--format", "xml", example_config()}, 2,
         "--format: xml not in {list,c,json,i2ctransfer}\nRun 'vyrctl image --help' for the options.\n"},
        {{"image"}, 2, "CONFIG is required\nRun 'vyrctl image --help' for the options.\n"},
        {{}, 2, "a command is required\n" + commands},
        {{"--prot"}, 2, "unknown option '--prot'\n" + commands},
        {{"raed", "--port", "SIM"}, 2, "unknown command 'raed'; did you mean 'read'?\n" + commands},
    });
}

TEST(VyrctlCommandLine, AnOptionWithoutEffectIsRefused) {
    const std::string bus_format = "--bus applies only to --format i2ctransfer\nRun 'vyrctl image --help' for the options.\n";
    const std::string port = "--port applies only to the sc18im704 bridge\n";
    const std::string bus = "--bus applies only to the rpi bridge\n";
    const std::string psu = "--psu applies only to the ad2 bridge\n";
    const std::string read_help = "Run 'vyrctl read --help' for the options.\n";
    // An option that the chosen bridge or format would ignore is an error, so a user cannot
    // believe it took effect. Naming the default bridge explicitly must give the same answer as
    // leaving it out.
    expect_refusals({
        {{"image", "--bus", "3", example_config()}, 2, bus_format},
        {{"image", "--format", "json", "--bus", "1", example_config()}, 2, bus_format},
        {{"read", "--bridge", "rpi", "--port", "SIM"}, 2, port + read_help},
        {{"read", "--bridge", "ad2", "--port", "SIM"}, 2, port + read_help},
        {{"read", "--port", "SIM", "--bus", "1"}, 2, bus + read_help},
        {{"read", "--bridge", "sc18im704", "--port", "SIM", "--bus", "1"}, 2, bus + read_help},
        {{"read", "--bridge", "ad2", "--bus", "1"}, 2, bus + read_help},
        {{"read", "--port", "SIM", "--psu", "3.3"}, 2, psu + read_help},
        {{"read", "--bridge", "rpi", "--psu", "3.3"}, 2, psu + read_help},
        // Refused before the file is read or the port opened.
        {{"write", "--bridge", "rpi", "--psu", "3.3", "no-such-file.yaml"}, 2,
         psu + "Run 'vyrctl write --help' for the options.\n"},
        {{"sweep", "--port", "SIM", "--bus", "2", sweep_file()}, 2, bus + "Run 'vyrctl sweep --help' for the options.\n"},
    });
    // --bus stands before the --format that permits it, so the check has to wait until all options
    // are read.
    auto i2c = run_vyrctl({"image", "--bus", "3", "--format", "i2ctransfer", example_config()});
    EXPECT_EQ(i2c.status, 0) << i2c.err;
}

TEST(VyrctlCommandLine, ARefusedValueIsEchoedCut) {
    const std::string nines(100'000, '9');
    const std::string letters(100'000, 'a');
    // 77 characters and three dots make 80, the longest echo.
    const std::string cut_nines = std::string(77, '9') + "...";
    const std::string cut_letters = std::string(77, 'a') + "...";
    std::string ones;
    for (int i = 0; i < 30'000; ++i) ones += "1, ";
    const std::string read_help = "Run 'vyrctl read --help' for the options.\n";
    // For an unknown option the two dashes count towards the 80 as well: 2 + 75 + 3. Every place
    // that echoes user input needs the cut, whether the value follows a space or an equals sign,
    // and whether the status is 1 or 2.
    expect_refusals({
        {{"read", "--port", "SIM", "--start", nines}, 2,
         "--start: '" + cut_nines + "' is not a whole number from 0 to 255\n" + read_help},
        {{"read", "--port", "SIM", "--start=" + nines}, 2,
         "--start: '" + cut_nines + "' is not a whole number from 0 to 255\n" + read_help},
        {{"image", "--format", letters, example_config()}, 2,
         "--format: " + cut_letters + " not in {list,c,json,i2ctransfer}\nRun 'vyrctl image --help' for the options.\n"},
        {{"read", "--port", "SIM", "--" + letters}, 2, "unknown option '--" + std::string(75, 'a') + "...'\n" + read_help},
        {{"read", "--port", "SIM", letters}, 2, "unexpected argument '" + cut_letters + "'\n" + read_help},
        {{letters}, 2, "unknown command '" + cut_letters + "'\nRun 'vyrctl --help' for the commands.\n"},
        {{"calc", letters}, 2,
         "unknown operation '" + cut_letters + "'\nRun 'vyrctl calc --help' for the operations and their arguments.\n"},
        {{"calc", "SRCLOW_setter", letters + "=1"}, 2,
         "SRCLOW_setter has no argument '" + cut_letters +
             "'\nUsage: vyrctl calc SRCLOW_setter(thres_src1=0.113, thres_src2=0.113); run 'vyrctl calc --help' for "
             "the operations and their arguments.\n"},
        {{"calc", "VOVDIS_setter", letters}, 1, cut_letters + " is not accepted; choose 2.4 to 3.581 V\n"},
        // Shown in the tool's own form, cut as well.
        {{"calc", "VOVDIS_setter", "[" + ones + "1]"}, 1,
         ("[" + ones).substr(0, 77) + "... is not accepted; choose 2.4 to 3.581 V, one value "
                                                           "rather than a list\n"},
    });
    // A value of 80 characters is short enough to be shown whole.
    const std::string eighty(80, '7');
    // This is the boundary: cutting 80 characters to 77 and three dots would save nothing, so the
    // cut starts at 81.
    expect_refusals({{{"read", "--port", "SIM", "--count", eighty}, 2,
                      "--count: '" + eighty + "' is not a whole number from 1 to 255\n" + read_help}});
}
