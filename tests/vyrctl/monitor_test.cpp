/*
 * Runs the monitor command of vyrctl against a simulated kit and checks its exit status, printed
 * text, log files and the state in which it leaves the chip's registers. A test builds a
 * MonitorKit, may plant faults or schedule an event on its clock, runs the command and has
 * passes_of() turn the printed lines into rows of numbers indexed by Column. Kit and command share
 * one EventClock, so an event for the middle of a run must be scheduled before the run starts.
 * Saved settings are real files in window_folder(), which a test writes or removes before the run
 * that depends on them.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "event_clock.hpp"
#include "vyrctl_runner.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/config_folder.hpp"
#include "vyrserial/ports.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/sim_link.hpp"

using namespace std::chrono_literals;
using fixtures::Outcome;

namespace {

// Data lines must have exactly this length, so a change of column width has to be made here as
// well as a change of label.
const std::string HEADER =
    "   time_s     W_SRC1     W_SRC2     W_LOAD    W_CHG5V     J_SRC1     J_SRC2     J_LOAD    J_CHG5V  STO_V  TEMP_C";
const std::string MONITOR_HELP = "Run 'vyrctl monitor --help' for the options.\n";
// The text common to a lost port and a silent bridge; the tests append the line that tells the
// cause.
const std::string NOT_CONNECTED =
    "Could not write/read VYR registers.\nIs the EVK connected to the USB to I2C converter ?\n";
const std::string NO_SAVED_CONFIG_LINE =
    "# No interpreted configuration: no config.yaml has been saved in the configuration folder";

// Columns of a line, by their position in the header.
enum Column { TIME_S = 0, W_SRC1 = 1, J_SRC1 = 5, STO_V = 9, TEMP_C = 10, COLUMNS = 11 };

using fixtures::EventClock;

// The simulated kit on a virtual clock, as port SIM of vyrctl.
struct MonitorKit {
    // Must stay declared before kit: members are initialised in declaration order, and the
    // constructor passes the clock to the kit.
    std::shared_ptr<EventClock> clock = std::make_shared<EventClock>();
    std::shared_ptr<vyrsim::Kit> kit;
    vyri2c::PortCatalogue ports = vyrserial::port_catalogue();

    explicit MonitorKit(vyrsim::KitOptions options = {})
        : kit(std::make_shared<vyrsim::Kit>(clock, std::move(options))) {
        // Registers the kit in this object's own catalogue, so each MonitorKit answers on port SIM
        // without affecting another one.
        vyrsim::add_simulated_kit(ports, kit);
    }

    Outcome vyrctl(const std::vector<std::string>& args) { return fixtures::run_vyrctl(args, ports, *clock); }

    // Takes args by value because it puts the command and port in front: {"--seconds", "3"}
    // becomes monitor --port SIM --seconds 3.
    Outcome monitor(std::vector<std::string> args) {
        args.insert(args.begin(), {"monitor", "--port", "SIM"});
        return vyrctl(args);
    }

    // Address and value of every writable register before CTRL, which a restore leaves at 1 so that
    // the chip runs what was written back.
    std::vector<std::pair<int, int>> writable_registers() {
        // Values come from the simulated chip itself, not through vyrctl. Pairs follow the
        // register list's order, so a list taken before a run and one taken after it can be
        // compared with ==, and a difference shows the address.
        const auto& registers_of_chip = vyri2c::VYR58641B::get().REG();
        std::vector<std::pair<int, int>> registers;
        for (const auto& r : registers_of_chip.get_register_list())
            if (r.writable() && r.address < registers_of_chip["CTRL"].address)
                registers.emplace_back(r.address, kit->chip().peek(r.address));
        return registers;
    }

    int peek(const char* name) { return kit->chip().peek(vyri2c::VYR58641B::get().REG()[name].address); }
};

// Splits at each ending and drops it: "a\nb\n" gives a and b. In "a\nb" the unended b is left out
// and start stays at 2 while the size is 3, which fails the check below. Empty text gives no lines
// and passes that check, so callers test the count themselves.
std::vector<std::string> lines_of(const std::string& text, const std::string& ending = "\n") {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find(ending); end != std::string::npos; end = text.find(ending, start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + ending.size();
    }
    EXPECT_EQ(start, text.size()) << "the last line is ended";
    return lines;
}

// The values of one printed line, as a script reads them.
std::vector<double> numbers_of(const std::string& line) {
    std::istringstream words(line);
    std::vector<double> numbers;
    for (std::string word; words >> word;) {
        std::size_t used = 0;
        // stod stops at the first character it cannot use: "1.5x" gives 1.5 with used at 3, and
        // the comparison with the word's length 4 reports it. A word that does not start with a
        // number makes stod throw.
        numbers.push_back(std::stod(word, &used));
        EXPECT_EQ(used, word.size()) << word << " in " << line;
    }
    return numbers;
}

// The lines after the header, each with every column's value; the run's summary follows an empty
// line.
std::vector<std::vector<double>> passes_of(const std::string& out) {
    const auto summary_at = out.find("\n\n");
    // The + 1 keeps the newline that ends the last data line and cuts the empty line after it, so
    // lines_of() still sees ended text. A run that failed without a summary is taken whole.
    const auto lines = lines_of(summary_at == std::string::npos ? out : out.substr(0, summary_at + 1));
    EXPECT_FALSE(lines.empty());
    // EXPECT_FALSE records the failure but goes on, and ASSERT macros cannot be used in a function
    // that returns a value, so this return protects lines[0].
    if (lines.empty()) return {};
    EXPECT_EQ(lines[0], HEADER);
    std::vector<std::vector<double>> passes;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), HEADER.size()) << "aligned under the header: " << lines[i];
        passes.push_back(numbers_of(lines[i]));
        EXPECT_EQ(passes.back().size(), COLUMNS) << lines[i];
    }
    return passes;
}

std::string read_file(const std::filesystem::path& path) {
    // Binary mode keeps the byte order mark and the "\r\n" endings that the log tests check. A
    // file that cannot be opened gives empty text, so a missing log shows up in the caller's
    // checks.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

vyrsim::KitOptions stuck(int address) {
    vyrsim::KitOptions options;
    // The other options keep their defaults. An address above 255 would be cut to its low eight
    // bits by the cast.
    options.faults.stuck_register = static_cast<std::uint8_t>(address);
    return options;
}

// The folder in which the tests plant config.yaml and config_monitoring.yaml for the command to
// find.
std::filesystem::path window_folder() { return vyri2c::config_folder("VYR58641"); }

// A place for a log in the test's own configuration folder, which goes with the test.
std::string log_base(const std::string& name) {
    // Returns a path without an ending, to which the command adds _data.csv, _config.txt,
    // _summary.json or _events.csv. Just the logs folder is created, so a name with a further
    // folder in it gives a path that cannot be written, which one test relies on.
    const auto folder = vyri2c::config_base_folder() / "logs";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

}  // namespace

TEST(VyrctlMonitor, PrintsOneLinePerWindowAndGivesTheChipItsRegistersBack) {
    MonitorKit sim;
    // Has to be taken before the run, as it is the reference for the check that the registers were
    // written back.
    const auto before = sim.writable_registers();

    const auto run = sim.monitor({"--seconds", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto passes = passes_of(run.out);
    // 3 s hold 12.9 windows of 233 ms; the bounds 11 and 14 leave room for the start and the end
    // of the run.
    ASSERT_GE(passes.size(), 11u) << run.out;
    EXPECT_LE(passes.size(), 14u) << run.out;

    EXPECT_EQ(passes[0][TIME_S], 0.0);
    EXPECT_EQ(passes[0][J_SRC1], 0.0) << "energies start with the second window";
    for (std::size_t i = 1; i < passes.size(); ++i) {
        const double step = passes[i][TIME_S] - passes[i - 1][TIME_S];
        // The two limits enclose 0.233 s: a window printed twice would give a step near 0, a
        // missed one a step near 0.466 s.
        EXPECT_GT(step, 0.18) << "one line per 233 ms window, none twice";
        EXPECT_LT(step, 0.29) << "none missed";
        EXPECT_GT(passes[i][J_SRC1], passes[i - 1][J_SRC1]) << "the harvested energy grows";
    }
    for (const auto& pass : passes) {
        EXPECT_GT(pass[W_SRC1], 0.0);
        EXPECT_GT(pass[STO_V], 1.0);
        EXPECT_GT(pass[TEMP_C], -40.0);
    }
    EXPECT_EQ(sim.writable_registers(), before);
    const std::string summary = run.out.substr(run.out.find("\n\n") + 2);
    // rfind with position 0 can match only at the start of the text, so a result of 0 means that
    // the text begins with these words. The later checks of message beginnings work the same way.
    EXPECT_EQ(summary.rfind("Run summary\n", 0), 0u) << summary;
    // Received and expected must both equal the number of printed lines, which ties the summary to
    // the output above it.
    EXPECT_NE(summary.find(fmt::format("windows           {} received, {} expected, 0 missed, 0 with monitor errors\n",
                                       passes.size(), passes.size())),
              std::string::npos)
        << summary;
    // Three significant digits with an SI prefix, as the charts window's ledger shows them.
    const std::string figure = R"(([1-9][0-9]{2}|[1-9][0-9]\.[0-9]|[1-9]\.[0-9]{2}) (p|n|µ|m)?)";
    // The figure accepts 123, 12.3 or 1.23 and then a space and an optional prefix. It wants a
    // first digit from 1 to 9, so 0.00 or a negative energy fails. The prefixes are alternatives
    // rather than a bracket set because µ takes two bytes in UTF-8 and this regex compares single
    // chars.
    const std::regex si_line("\n  SRC1 +" + figure + "J, average " + figure + "W\n");
    EXPECT_TRUE(std::regex_search(summary, si_line)) << summary;
    EXPECT_TRUE(std::regex_search(summary, std::regex(R"(\n  storage +[0-9.]+ V to [0-9.]+ V\n)"))) << summary;
}

// The chip limits the charging current of an overdischarged storage and its monitor flags every
// window; the summary counts them.
TEST(VyrctlMonitor, TheSummaryCountsTheWindowsWithMonitorErrors) {
    vyrsim::KitOptions options;
    options.model.storage_initial_v = 1.5;
    // An on time as long as the period leaves the charger no pause, so that no window goes without
    // charging current.
    options.model.charger_on_s = options.model.charger_period_s;
    MonitorKit sim(options);
    const auto run = sim.monitor({"--seconds", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto passes = passes_of(run.out);
    // 2 s hold about 8.6 windows. The minimum also keeps the count below from being met by a run
    // with hardly any windows.
    ASSERT_GE(passes.size(), 7u) << run.out;
    EXPECT_NE(run.out.find(fmt::format(" 0 missed, {} with monitor errors\n", passes.size())), std::string::npos)
        << run.out;
}

TEST(VyrctlMonitor, ItsHelpExplainsEveryColumn) {
    MonitorKit sim;
    const auto help = sim.vyrctl({"monitor", "--help"});
    EXPECT_EQ(help.status, 0);
    // Splitting HEADER at its spaces gives the labels, so a column added there is looked for in
    // the help without a change here.
    std::istringstream labels(HEADER);
    for (std::string label; labels >> label;) EXPECT_NE(help.out.find(label), std::string::npos) << label;
}

// Goes through the log files of one run without and one run with a saved configuration, and
// compares them with the windows that the same run printed.
TEST(VyrctlMonitor, LogsEachWindowAfterTheFirstWithTheConfigurationBeside) {
    const std::string title =
        "# The following is the vyr configuration as written on the interface, with the interpreted values. "
        "Don't forget to write it to the vyr before logging the data";
    struct Case {
        std::string saved_config;  // empty: none saved
        std::vector<std::string> last_section;
    };
    const Case cases[] = {
        {"", {NO_SAVED_CONFIG_LINE}},
        {"SRC1_MODE: \"MPPT\"\nSRC1_LOW: 0.113\nBOOST1_ENABLE: True\n",
         {"SRC1_MODE: \"MPPT\"", "SRC1_LOW: 0.113", "BOOST1_ENABLE: True"}},
    };
    int run_number = 0;
    for (const auto& c : cases) {
        // The file may be left from the previous pass of the loop or not exist at all; remove()
        // accepts both.
        std::filesystem::remove(window_folder() / "config.yaml");
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before the run reads it.
        if (!c.saved_config.empty()) std::ofstream(window_folder() / "config.yaml") << c.saved_config;
        // Each case gets its own base name, so files left by the first run cannot satisfy the
        // checks on the second.
        const std::string base = log_base("run" + std::to_string(++run_number));
        MonitorKit sim;

        const auto run = sim.monitor({"--seconds", "2", "--log", base});
        ASSERT_EQ(run.status, 0) << run.err;
        const auto passes = passes_of(run.out);
        ASSERT_GE(passes.size(), 3u);

        const std::string csv = read_file(base + "_data.csv");
        const std::string bom = "\xEF\xBB\xBF";
        ASSERT_EQ(csv.substr(0, 3), bom);
        const auto rows = lines_of(csv.substr(3), "\r\n");
        // The header takes the place of the unlogged first window: 8 printed windows give 1 header
        // and 7 rows, again 8. That is why rows[i] and passes[i] below are the same window.
        ASSERT_EQ(rows.size(), passes.size()) << "the header, then every window but the first";
        EXPECT_EQ(rows[0],
                  "TIME,APM_SRC1_RAW,APM_SRC1_W,APM_SRC1_J,APM_SRC2_RAW,APM_SRC2_W,APM_SRC2_J,APM_TOTAL_SRC1_SRC2_W,"
                  "TOTAL_ENERGY_ACC_J,APM_LOAD_RAW,APM_LOAD_W,APM_LOAD_J,SRC1_TARGET,SRC2_TARGET,STO,TEMPERATURE");
        for (std::size_t i = 1; i < rows.size(); ++i) {
            // The header's 16 names are parted by 15 commas, so a value with a decimal comma or a
            // missing field is noticed.
            EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), ','), 15) << rows[i];
            // The comparison is exact, so the logged time must read as the very number that was
            // printed.
            EXPECT_EQ(std::stod(rows[i].substr(0, rows[i].find(','))), passes[i][TIME_S])
                << "row " << i << " is the window printed on line " << i + 1;
        }
        // The base is a prefix for the log names and no file name of its own.
        EXPECT_FALSE(std::filesystem::exists(base + ".csv"));
        const auto summary = nlohmann::json::parse(read_file(base + "_summary.json"));
        EXPECT_EQ(summary["windows"]["received"], passes.size());
        EXPECT_EQ(summary["windows"]["monitor_errors"], 0);
        EXPECT_GT(summary["channels"]["SRC1"]["energy_j"].get<double>(), 0.0);
        EXPECT_TRUE(summary["channels"]["SRC1"]["average_w"].is_number_float()) << "plain numbers, not texts";

        const auto config = lines_of(read_file(base + "_config.txt"));
        ASSERT_GE(config.size(), 10u);
        // The time differs from run to run, so just the beginning of this line can be compared.
        EXPECT_EQ(config[0].rfind("TIMESTAMP_AT_START: \"", 0), 0u) << config[0];
        EXPECT_EQ(config[1], "SRC1_ALPHA: 1.0e-09");
        EXPECT_NE(std::find(config.begin(), config.end(), "APM: 0x1F"), config.end()) << "the chip as the run set it";
        const auto at_title = std::find(config.begin(), config.end(), title);
        // Must stop the test here: at_title + 1 below would step past the end if the title were
        // not found.
        ASSERT_NE(at_title, config.end());
        // Compares everything down to the end of the file, so an extra line after the saved
        // configuration fails too.
        EXPECT_EQ(std::vector<std::string>(at_title + 1, config.end()), c.last_section);
    }
}

TEST(VyrctlMonitor, WithTheCapacitanceTheSummaryEndsWithTheAutonomyAlsoInItsFile) {
    const std::string base = log_base("autonomy");
    MonitorKit sim;
    const auto run = sim.monitor({"--seconds", "20", "--capacitance", "0.1", "--log", base});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto summary = nlohmann::json::parse(read_file(base + "_summary.json"));
    const auto& autonomy = summary["autonomy"];
    ASSERT_TRUE(autonomy.is_object()) << summary.dump(2);
    // The simulated kit charges its storage with no load: full, at the overcharge threshold the
    // registers of before the run hold.
    EXPECT_EQ(autonomy["estimate"], "full_in");
    const double start = summary["storage"]["start_v"];
    const double end = summary["storage"]["end_v"];
    const double net = autonomy["net_w"];
    const double vovch = 3.788;
    // The energy still to be stored, C/2 times the difference of the squared voltages, divided by
    // the net power. With 0.1 F, an end voltage of 3.6 V and 1 mW net it is 0.05 * (14.349 -
    // 12.96) = 0.0694 J, so 69.4 s.
    EXPECT_NEAR(autonomy["seconds"].get<double>(), 0.5 * 0.1 * (vovch * vovch - end * end) / net, 1e-6);
    // Moved by at least five steps of 18.75 mV: the voltage tells the net; otherwise the measurements.
    EXPECT_EQ(autonomy["net_from"], end - start >= 5 * 0.01875 - 1e-9 ? "storage_voltage" : "measurements_before_losses");
    // Taking the last occurrence and everything after it checks the closing line of the summary,
    // as the test's name demands.
    const auto line = run.out.substr(run.out.rfind("  autonomy"));
    EXPECT_TRUE(line.starts_with("  autonomy          net +")) << line;
    EXPECT_NE(line.find(": " + autonomy["text"].get<std::string>() + "\n"), std::string::npos) << line;

    // The same kit without --capacitance: the autonomy depends on that option, so its line must be
    // absent.
    const auto without = sim.monitor({"--seconds", "2"});
    EXPECT_EQ(without.out.find("autonomy"), std::string::npos);
}

TEST(VyrctlMonitor, EntriesComeFromTheCommandLineElseTheWindowsSavedOnesElseTheDefaults) {
    std::ofstream(window_folder() / "config_monitoring.yaml")
        << "ALPHA_SRC1: 3.0e-09\nALPHA_SRC2: 1.0e-09\nALPHA_LOAD: 1.0e-09\nRTH0_MEAS: 10000\n"
           "BETA_MEAS: 3950\nRDIV_MEAS: 10000\nT0_MEAS: 298.15\nI5V_CC: 10.0\n";
    const std::string base = log_base("entries");
    MonitorKit saved;
    // --rdiv and --alpha-src2 contradict the saved 10000 and 1.0e-09, while the other entries
    // exist only in the file. One run thus shows both which source wins and that the rest is still
    // read.
    const auto run = saved.monitor({"--seconds", "1", "--log", base, "--rdiv", "47000", "--alpha-src2", "2e-9"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto config = lines_of(read_file(base + "_config.txt"));
    ASSERT_GE(config.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(config.begin() + 1, config.begin() + 8),
              (std::vector<std::string>{"SRC1_ALPHA: 3.0e-09", "SRC2_ALPHA: 2.0e-09", "LOAD_ALPHA: 1.0e-09",
                                        "RTH0: 10000.0", "T0: 298.15", "BETA: 3950.0", "RDIV: 47000.0"}));

    // The same kit without the saved entries: the panel's 1e-9 W per unit.
    std::filesystem::remove(window_folder() / "config_monitoring.yaml");
    // A new kit starts from the same state as the first one, so line i of both runs shows the same
    // window and the powers can be divided.
    MonitorKit fresh;
    const auto defaults = fresh.monitor({"--seconds", "1"});
    ASSERT_EQ(defaults.status, 0) << defaults.err;
    const auto scaled = passes_of(run.out);
    const auto unscaled = passes_of(defaults.out);
    ASSERT_EQ(scaled.size(), unscaled.size());
    // The saved 3.0e-09 over the default 1e-09 gives a ratio of 3; the tolerance of 0.03 is one
    // percent of it.
    for (std::size_t i = 0; i < scaled.size(); ++i)
        EXPECT_NEAR(scaled[i][W_SRC1] / unscaled[i][W_SRC1], 3.0, 0.03) << "line " << i + 1;
}

TEST(VyrctlMonitor, ASavedEntryThatIsNoNumberIsToldAndReplaced) {
    std::ofstream(window_folder() / "config_monitoring.yaml")
        << "ALPHA_SRC1: abc\nALPHA_SRC2: 1.0e-09\nALPHA_LOAD: 1.0e-09\nRTH0_MEAS: 10000\n"
           "BETA_MEAS: 3380\nRDIV_MEAS: lots\nT0_MEAS: 298.15\nI5V_CC: 10.0\n";
    MonitorKit sim;
    const auto run = sim.monitor({"--seconds", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Both replacements are warnings: they go to the error stream while the run continues and ends
    // with status 0.
    EXPECT_EQ(run.err,
              "warning: the saved ALPHA_SRC1 'abc' is no number; it counts as 0\n"
              "warning: the saved RDIV_MEAS 'lots' is no number; its default 22000.0 is used\n");
    // The factor 0 that replaces 'abc' makes each power of SRC1 exactly 0, which proves that the
    // warning tells what was really used.
    for (const auto& pass : passes_of(run.out)) EXPECT_EQ(pass[W_SRC1], 0.0);
}

TEST(VyrctlMonitor, OtherBridgesAndValuesThatAreNoNumbersAreRefusedBeforeTheKitIsTouched) {
    const std::string only_sc18im704 =
        "monitor works with the sc18im704 bridge only: the chip's interrupt line is read through its GPIO\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"monitor", "--bridge", "rpi"}, only_sc18im704},
        {{"monitor", "--bridge", "ad2", "--port", "SIM"}, only_sc18im704},
        {{"monitor"}, "--port is required with the sc18im704 bridge\n"},
        {{"monitor", "--port", "SIM", "--rdiv", "abc"}, "--rdiv: 'abc' is not a number\n"},
        {{"monitor", "--port", "SIM", "--alpha-load", "inf"}, "--alpha-load: 'inf' is not a number\n"},
        {{"monitor", "--port", "SIM", "--seconds", "0"}, "--seconds: '0' is not a number above 0\n"},
        {{"monitor", "--port", "SIM", "--seconds", "-5"}, "--seconds: '-5' is not a number above 0\n"},
        {{"monitor", "--port", "SIM", "--seconds", "ten"}, "--seconds: 'ten' is not a number\n"},
    };
    for (const auto& [args, message] : cases) {
        MonitorKit sim;
        int frames = 0;
        // Counts the frames that reach the kit, so that 0 shows the arguments were refused before
        // any exchange.
        sim.kit->set_frame_observer([&frames](auto, auto) { ++frames; });
        // Calls vyrctl() instead of monitor(), as some cases need to leave out --port SIM or name
        // another bridge.
        const auto outcome = sim.vyrctl(args);
        // Refused arguments end with status 2, whereas a run that fails later ends with 1.
        EXPECT_EQ(outcome.status, 2) << message;
        EXPECT_EQ(outcome.err, message + MONITOR_HELP);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(frames, 0) << message;
    }
}

TEST(VyrctlMonitor, AKitThatCannotBeReachedIsToldAsTheOtherCommandsTellIt) {
    vyrsim::Faults unplugged;
    unplugged.unplugged = true;
    vyrsim::Faults mute;
    mute.mute = true;
    for (const auto& faults : {unplugged, mute}) {
        MonitorKit sim;
        sim.kit->set_faults(faults);
        const auto monitor = sim.monitor({"--seconds", "1"});
        const auto read = sim.vyrctl({"read", "--port", "SIM"});
        EXPECT_EQ(monitor.status, 1);
        EXPECT_EQ(monitor.out, "");
        // The expected text is taken from the read command on the same faulty kit, so the two
        // commands cannot drift apart in their wording.
        EXPECT_EQ(monitor.err, read.err);
        // Without this check two empty error texts would count as equal.
        EXPECT_NE(monitor.err.find('\n'), std::string::npos) << "a cause line: " << monitor.err;
    }
}

TEST(VyrctlMonitor, AKitLostDuringTheRunIsToldAndGetsNoRestore) {
    vyrsim::Faults unplugged;
    unplugged.unplugged = true;
    vyrsim::Faults mute;
    mute.mute = true;
    // The bridge still answers, so a restore would reach it.
    vyrsim::Faults chip_absent;
    chip_absent.chip_absent = true;
    const std::pair<vyrsim::Faults, std::string> cases[] = {
        {unplugged, NOT_CONNECTED + vyri2c::port_lost("SIM") + "\n"},
        {mute, NOT_CONNECTED + vyri2c::bridge_silent() + "\n"},
        {chip_absent, vyri2c::chip_not_acknowledging(81) + "\n"},
    };
    for (const auto& [faults, message] : cases) {
        MonitorKit sim;
        bool lost = false;
        int restores = 0;
        sim.kit->set_frame_observer([&](std::span<const std::uint8_t> frame, auto) {
            const std::vector<std::uint8_t> burst_from_0{0x53, 0xA2, 50, 0x00};
            // Counts frames that start with these four bytes, and only after the loss, so that the
            // same burst before it does not count. The size test comes first because std::equal
            // reads four bytes of the frame.
            if (lost && frame.size() > burst_from_0.size() &&
                std::equal(burst_from_0.begin(), burst_from_0.end(), frame.begin()))
                ++restores;
        });
        // The action fires while monitor() below is running, as the command moves the shared clock
        // past 1 s. faults = faults gives the lambda its own copy of the structured binding.
        sim.clock->at(vyri2c::Nanos(1s), [&, faults = faults] {
            sim.kit->set_faults(faults);
            lost = true;
        });
        const auto run = sim.monitor({"--seconds", "5"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, message);
        // About four windows fit into the second before the loss; what was measured until then
        // must still be printed.
        EXPECT_GE(passes_of(run.out).size(), 3u);
        EXPECT_EQ(restores, 0) << message;
    }
}

TEST(VyrctlMonitor, AFailureAfterTheStartIsOneLineAndTheChipGetsItsRegistersBack) {
    const struct {
        vyrsim::KitOptions kit;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        // The thermistor reading cannot be converted with a divider of 0 ohms: no window can be read.
        {{}, {"--rdiv", "0"}, "Monitoring stopped: 3 measurement windows in a row could not be read (the last: math domain error)."},
        // CTRL ignores its 1: the chip never runs the set-up.
        {stuck(0x17), {}, "Monitoring stopped: No measurement window came in "},
        {stuck(0x13), {}, "The chip did not take the monitoring set-up: APM (0x13) reads 0x00, not 0x1F.\n"},
        {stuck(0x16), {}, "The chip did not take the monitoring set-up: IRQEN1 (0x16) reads 0x00, not 0x40.\n"},
    };
    // In each case the failure comes after the set-up has begun, with the bridge still answering,
    // so the registers must be written back, unlike after a lost kit.
    for (const auto& c : cases) {
        MonitorKit sim(c.kit);
        const auto before = sim.writable_registers();
        auto with_time = c.args;
        with_time.insert(with_time.end(), {"--seconds", "5"});
        const auto run = sim.monitor(with_time);
        EXPECT_EQ(run.status, 1) << c.message;
        // Compares only as many characters as the case gives, because one message goes on with
        // text that is not fixed here.
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(sim.writable_registers(), before) << c.message;
        EXPECT_EQ(sim.peek("APM"), 0) << "the power monitor is off again";
    }
}

TEST(VyrctlMonitor, ALogThatCannotBeWrittenIsRefusedBeforeTheChipIsTouched) {
    const std::string unwritable = log_base("no_such_folder/run");
    MonitorKit sim;
    int frames = 0;
    sim.kit->set_frame_observer([&frames](auto, auto) { ++frames; });
    const auto run = sim.monitor({"--seconds", "2", "--log", unwritable});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The reason after the last colon is left out of the comparison, since its wording can differ
    // between systems.
    EXPECT_EQ(run.err.rfind("The data log cannot be written: cannot write " + unwritable + "_data.csv: ", 0), 0u)
        << run.err;
    EXPECT_EQ(frames, 0);
}

TEST(VyrctlMonitor, ABackupThatNeverReadsTheSameTwiceStartsNothing) {
    vyrsim::KitOptions noisy;
    // With this much corruption two readings of the registers hardly ever agree, so the backup
    // cannot be confirmed.
    noisy.faults.corrupt_chip_probability = 0.5;
    MonitorKit sim(noisy);
    const auto before = sim.writable_registers();
    const auto run = sim.monitor({"--seconds", "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("The chip's registers read differently each time", 0), 0u) << run.err;
    EXPECT_EQ(sim.writable_registers(), before);
    // Needs its own check because writable_registers() stops before CTRL.
    EXPECT_EQ(sim.peek("CTRL"), 0) << "nothing written";
}

TEST(VyrctlMonitor, AKitLostDuringALoggedRunStillLeavesItsSummaryAndEvents) {
    const std::string base = log_base("lost");
    MonitorKit sim;
    sim.clock->at(vyri2c::Nanos(1s), [&] {
        vyrsim::Faults unplugged;
        unplugged.unplugged = true;
        sim.kit->set_faults(unplugged);
    });
    const auto run = sim.monitor({"--seconds", "5", "--log", base});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, NOT_CONNECTED + vyri2c::port_lost("SIM") + "\n");
    const auto passes = passes_of(run.out);
    EXPECT_NE(run.out.find("\n\nRun summary\n"), std::string::npos) << run.out;
    const auto summary = nlohmann::json::parse(read_file(base + "_summary.json"));
    EXPECT_EQ(summary["windows"]["received"], passes.size());
    // substr(3) drops the byte order mark, so that the first line can be compared with the plain
    // column names.
    const auto events = lines_of(read_file(base + "_events.csv").substr(3), "\r\n");
    ASSERT_EQ(events.size(), 3u) << read_file(base + "_events.csv");
    EXPECT_EQ(events[0], "TIMESTAMP,ELAPSED_S,EVENT,TEXT");
    EXPECT_NE(events[1].find(",START,"), std::string::npos) << events[1];
    // The line break after the first sentence of the message is a space here, which keeps the
    // event on one row of the file.
    EXPECT_NE(events[2].find(",FAILURE,Could not write/read VYR registers. "), std::string::npos) << events[2];
}

TEST(VyrctlMonitor, CtrlCAndTheTerminationSignalsEndTheRunWithTheRegistersWrittenBack) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        // Ignoring the signal first has two uses: one that arrives while the command has no
        // handler installed does not end the test program, and SIG_IGN is a known value to look
        // for afterwards. The handler found here is kept for the end of the loop.
        const auto outside = std::signal(signal, SIG_IGN);
        const std::string base = log_base("signal" + std::to_string(signal));
        MonitorKit sim;
        const auto before = sim.writable_registers();
        // Raised from the clock at 1 s, so that the signal arrives in the middle of the run of 60
        // s.
        sim.clock->at(vyri2c::Nanos(1s), [signal] { std::raise(signal); });

        const auto run = sim.monitor({"--seconds", "60", "--log", base});
        EXPECT_EQ(run.status, 0) << run.err;
        const auto passes = passes_of(run.out);
        ASSERT_FALSE(passes.empty());
        // The run may finish the window at hand but must end within about two windows of the
        // signal.
        EXPECT_LT(passes.back()[TIME_S], 1.5);
        EXPECT_NE(run.out.find("\n\nRun summary\n"), std::string::npos);
        EXPECT_EQ(sim.writable_registers(), before);
        EXPECT_EQ(sim.peek("APM"), 0) << "the power monitor is off again";
        EXPECT_TRUE(std::filesystem::exists(base + "_summary.json"));
        EXPECT_NE(read_file(base + "_events.csv").find(",STOP,"), std::string::npos);
        // std::signal returns the handler it replaces, so this one call both checks that the
        // command put SIG_IGN back and reinstates the handler from before the test.
        EXPECT_EQ(std::signal(signal, outside), SIG_IGN) << "the handler before the run is back";
    }
}

namespace {

// Output that cannot be written, as a pipe whose reader has gone.
class FailingBuffer : public std::streambuf {
protected:
    // The buffer has no space of its own, so each character written ends up here. The end-of-file
    // result makes the stream set its bad state, which is how the command can notice the failure.
    int overflow(int) override { return traits_type::eof(); }
};

}  // namespace

TEST(VyrctlMonitor, OutputThatCannotBeWrittenEndsTheRunWithTheRegistersWrittenBack) {
    MonitorKit sim;
    const auto before = sim.writable_registers();
    fixtures::ensure_application();
    FailingBuffer buffer;
    std::ostream out(&buffer);
    std::ostringstream err;
    std::istringstream in;

    // Calls vyrctl::run directly because the test has to supply its own output stream;
    // ensure_application() is therefore called above.
    EXPECT_EQ(vyrctl::run({"monitor", "--port", "SIM", "--seconds", "60"}, out, err, in, sim.ports, *sim.clock), 1);
    EXPECT_EQ(err.str(), "vyrctl: the output could not be written\n");
    // This is virtual time: the run must stop when its first output fails, not after the 60 s
    // asked for.
    EXPECT_LT(sim.clock->now(), vyri2c::Nanos(1s)) << "the run ended at once";
    EXPECT_EQ(sim.writable_registers(), before);
}
