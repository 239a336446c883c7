/*
 * Checks the characterise command, which measures each combination of the swept settings, ranks
 * them by harvested power and puts the chip's registers back. Most tests run it on a simulated kit
 * with a virtual clock, on which a test can also plan an event; the last one goes through a
 * pseudo-terminal in real time. sweep_file() derives the input from the example configuration, and
 * the results are checked on stderr, on stdout and in the CSV and JSON files named after the --out
 * base.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "event_clock.hpp"
#include "simulator_process.hpp"
#include "source_tree.hpp"
#include "vyrctl_runner.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/config_folder.hpp"
#include "vyrserial/ports.hpp"
#include "vyrsim/kit.hpp"
#include "vyrsim/sim_link.hpp"

using fixtures::Outcome;
using namespace std::chrono_literals;

namespace {

// The simulated kit on a virtual clock, as port SIM of vyrctl.
struct Kit {
    // Declared before the kit, whose initialiser in the constructor takes this clock.
    std::shared_ptr<fixtures::EventClock> clock = std::make_shared<fixtures::EventClock>();
    std::shared_ptr<vyrsim::Kit> kit;
    vyri2c::PortCatalogue ports = vyrserial::port_catalogue();

    explicit Kit(vyrsim::KitOptions options = {}) : kit(std::make_shared<vyrsim::Kit>(clock, std::move(options))) {
        vyrsim::add_simulated_kit(ports, kit);
    }

    Outcome characterise(std::vector<std::string> args) {
        // Puts the command and the port in front, so a test gives just the sweep file and the
        // options.
        args.insert(args.begin(), {"characterise", "--port", "SIM"});
        return fixtures::run_vyrctl(args, ports, *clock);
    }

    // Looks into the simulated chip directly, with no bus traffic, so a test can compare the
    // registers before and after a run. CTRL and what lies above it are left out, as they hold no
    // settings.
    std::vector<int> writable_registers() {
        const auto& reg = vyri2c::VYR58641B::get().REG();
        std::vector<int> held;
        for (const auto& r : reg.get_register_list())
            if (r.writable() && r.address < reg["CTRL"].address) held.push_back(kit->chip().peek(r.address));
        return held;
    }
};

// The example configuration with lines replaced, written where the test keeps its files.
std::string sweep_file(const std::string& name, const std::vector<std::pair<std::string, std::string>>& lines) {
    std::ifstream in(fixtures::source_file("examples/config_reset.yaml"));
    const auto folder = vyri2c::config_base_folder() / "sweeps";
    std::filesystem::create_directories(folder);
    const auto path = folder / name;
    std::ofstream out(path);
    for (std::string line; std::getline(in, line);) {
        // The key has to start the line and be followed by its colon. The whole line is replaced,
        // its comment included: SRC1_MPPT_RATIO becomes "SRC1_MPPT_RATIO: [35, 50, 65]". A key
        // that the example lacks changes nothing.
        for (const auto& [key, value] : lines)
            if (line.rfind(key + ":", 0) == 0) line = key + ": " + value;
        out << line << "\n";
    }
    return path.string();
}

// A prefix rather than a file: the command appends _characterisation.csv and
// _characterisation.json to it.
std::string base_of(const std::string& name) { return (vyri2c::config_base_folder() / name).string(); }

std::string text_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The list of three ratios makes three combinations. The buck voltage has one value, so it is not
// swept and does not appear in the progress lines.
const std::vector<std::pair<std::string, std::string>> RATIOS = {{"SRC1_MPPT_RATIO", "[35, 50, 65]"},
                                                                 {"BUCK_VLOAD", "1.8"}};

}  // namespace

TEST(VyrctlCharacterise, RanksTheCombinationsWritesTheFilesAndRestoresTheChip) {
    Kit sim;
    const auto before = sim.writable_registers();
    const auto base = base_of("ratios");
    const auto run = sim.characterise({sweep_file("ratios.yaml", RATIOS), "--windows", "3", "--out", base});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(sim.writable_registers(), before);

    // stderr: the plan, then one line per combination.
    EXPECT_NE(run.err.find("3 combinations, about "), std::string::npos) << run.err;
    // µ takes more than one byte in UTF-8, and the bracket matches single bytes; the + after the
    // number's class does not cover the unit.
    const std::regex progress(R"(\[(\d)/3\] SRC1_MPPT_RATIO (\d+): harvested [0-9.]+ [µm]W, about \d+ s left)");
    int lines = 0;
    for (std::sregex_iterator it(run.err.begin(), run.err.end(), progress), end; it != end; ++it) ++lines;
    EXPECT_EQ(lines, 3) << run.err;

    // stdout: the header, three rows best first, the best one named after them.
    std::istringstream out(run.out);
    std::vector<std::string> table;
    for (std::string line; std::getline(out, line);) table.push_back(line);
    ASSERT_EQ(table.size(), 5u) << run.out;
    EXPECT_TRUE(table[0].starts_with("SRC1_MPPT_RATIO  harvested")) << table[0];
    EXPECT_TRUE(table[4].starts_with("Best (harvested ")) << table[4];
    // The first word of the first row is the best ratio, and the closing line has to name the same
    // one.
    EXPECT_NE(table[4].find("SRC1_MPPT_RATIO " + table[1].substr(0, table[1].find(' '))), std::string::npos);

    const auto csv = text_of(base + "_characterisation.csv");
    // One header and three rows.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
    EXPECT_TRUE(csv.starts_with("SRC1_MPPT_RATIO,src1_avg_W,")) << csv;
    const auto json = nlohmann::json::parse(text_of(base + "_characterisation.json"));
    EXPECT_EQ(json["rows"].size(), 3u);
    EXPECT_EQ(json["settings"]["windows"], 3);
    EXPECT_TRUE(json["not_measured"].empty());
    // The length fits 49 bytes of two digits with one separator between them: 98 + 48 = 146.
    EXPECT_EQ(json["registers_backup"].get<std::string>().size(), 49u * 3 - 1);
}

TEST(VyrctlCharacterise, ASignalStopsTheRunWritingWhatWasMeasured) {
    Kit sim;
    const auto before = sim.writable_registers();
    // At 3 s the second combination is under way, as the first ends near 2.3 s and the second
    // would end near 4.6 s. So one row is kept, and steps 2 and 3 count as not measured.
    const auto base = base_of("stopped");
    // The first combination takes about 2.3 s: settle, four windows, the set-ups.
    sim.clock->at(sim.clock->now() + 3s, [] { std::raise(SIGINT); });
    const auto run = sim.characterise({sweep_file("stop.yaml", RATIOS), "--windows", "3", "--out", base});
    // 130 is the shell's convention for an end by SIGINT, 128 + 2.
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_NE(run.err.find("Not measured:\n  step 2: SRC1_MPPT_RATIO 50\n  step 3: SRC1_MPPT_RATIO 65\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(sim.writable_registers(), before);
    const auto json = nlohmann::json::parse(text_of(base + "_characterisation.json"));
    EXPECT_EQ(json["rows"].size(), 1u);
    EXPECT_EQ(json["not_measured"], nlohmann::json::array({2, 3}));
}

TEST(VyrctlCharacterise, WhatCannotRunIsRefusedBeforeThePortOpens) {
    // The parent folders do not exist, so no result file can be created there.
    const auto unwritable = (vyri2c::config_base_folder() / "missing" / "folder" / "x").string();
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{sweep_file("apm.yaml", {{"APM_MODE", "[\"power\", \"counter\"]"}})},
         1,
         "APM_MODE cannot be swept in a characterisation: the monitoring set-up overrides it during every "
         "measurement. Give it one value.\n"},
        {{sweep_file("bad.yaml", {{"SRC1_MPPT_RATIO", "[35, 36]"}})},
         1,
         "SRC1_MPPT_RATIO: 36 is not accepted; choose 35, 50, 65, 70, 75, 80 or 85 %, or \"ZMPP\"\n"},
        {{sweep_file("ok.yaml", RATIOS), "--out", unwritable}, 1, "The results cannot be written: "},
        {{sweep_file("ok.yaml", RATIOS), "--bridge", "rpi"},
         2,
         "characterise works with the sc18im704 bridge only: the chip's interrupt line is read through its GPIO\n"},
    };
    for (const auto& c : cases) {
        Kit sim;
        int frames = 0;
        // Counts the frames that reach the kit. The count must stay at zero, which shows that the
        // refusal came before any bus traffic.
        sim.kit->set_frame_observer([&frames](auto, auto) { ++frames; });
        const auto run = sim.characterise(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Searched for within stderr, since the reason that follows "cannot be written" is not
        // part of the expected text.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(frames, 0) << "nothing reached the kit: " << c.err;
    }
}

TEST(VyrctlCharacterise, AWrongPortNamesTheKitPortsAsMonitorDoes) {
    for (const char* command : {"characterise", "monitor"}) {
        Kit sim;
        std::vector<std::string> args{command, "--port", "COM3"};
        // characterise needs a sweep file to get as far as the port; monitor is called without
        // one.
        if (std::string(command) == "characterise") args.push_back(sweep_file("ok.yaml", RATIOS));
        const auto run = fixtures::run_vyrctl(args, sim.ports, *sim.clock);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_NE(run.err.find("Kit ports found: SIM ('vyrctl ports --all' lists every port)."), std::string::npos)
            << run.err;
    }
}

// The real serial path: vyr-sim on a pseudo-terminal at the kit's byte times, steady, in real time.
TEST(VyrctlCharacterise, RanksOnASteadySimulatorBehindAPseudoTerminal) {
    fixtures::SimulatorProcess sim({"--line-rate", "--steady"});
    // The waits are real here, so the two combinations, two windows and the short settling time
    // bound how long the test takes.
    const auto run = fixtures::run_vyrctl({"characterise", "--port", sim.port(),
                                           sweep_file("pty.yaml", {{"SRC1_MPPT_RATIO", "[50, 80]"}, {"BUCK_VLOAD", "1.8"}}),
                                           "--windows", "2", "--settle", "0.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Best (harvested "), std::string::npos) << run.out;
    // On the steady simulator a ratio of 80 has to win over 50.
    EXPECT_NE(run.out.find("): SRC1_MPPT_RATIO 80\n"), std::string::npos) << run.out;
    EXPECT_EQ(sim.stop(), 0);
}
