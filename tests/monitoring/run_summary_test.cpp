/*
 * Checks the two outputs made from a RunSummary: the JSON file beside the data log and the text
 * with one line per figure. Both tests feed hand-made summaries through a table of cases and
 * compare the whole output, so a change in key order, spacing or rounding fails. The two builder
 * functions are shared by both tests, and a change to their figures must be carried into the
 * expected JSON and the expected text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "test_files.hpp"
#include "vyr_monitoring/run_summary_file.hpp"
#include "vyr_monitoring/run_summary_text.hpp"

using namespace vyr_monitoring;
using monitoring_test::file_bytes;
using monitoring_test::test_folder;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Figures exact in binary: the storage gained what the net says.
RunSummary measured_run() {
    RunSummary s;
    s.duration_s = 3.5;
    // At 0.233 s a window, 3.5 s holds about 15.02 windows, so 15 are expected; with 10 received
    // and 1 unreadable, 4 are missed.
    s.windows_received = 10;
    s.monitor_error_windows = 2;
    s.unreadable_windows = 1;
    // Each channel holds its energy in joules, then its seconds; the average is their quotient,
    // here 0.25 / 2 = 0.125 W.
    s.channels[SRC1] = ChannelEnergy{0.25, 2.0};
    s.channels[SRC2] = ChannelEnergy{0.125, 2.0};
    s.channels[LOAD] = ChannelEnergy{0.0625, 2.0};
    // The charger counts in the net but not in the harvest: harvested is 0.25 + 0.125 = 0.375 J,
    // net is 0.375 + 0.5 - 0.0625 = 0.8125 J.
    s.channels[CHG5V] = ChannelEnergy{0.5, 1.0};
    s.storage_start_v = 3.0;
    s.storage_end_v = 3.5;
    s.storage_capacitance_f = 0.5;  // 0.25 x (3.5^2 - 3^2) = 0.8125 J
    return s;
}

// What a log without charger columns and without rows gives.
RunSummary empty_log() {
    RunSummary s;
    // CHG5V stays unset, which must come out as null or "not known", while the three channels set
    // to zero report 0 J. Their zero seconds leave no average to give.
    s.channels[SRC1] = s.channels[SRC2] = s.channels[LOAD] = ChannelEnergy{};
    return s;
}

}  // namespace

TEST(RunSummaryFile, BesideTheDataLogAndWrittenWhole) {
    const auto names = data_log_names(test_folder() / "run1.csv");
    const fs::path file = summary_file(names);
    EXPECT_EQ(file, test_folder() / "run1_summary.json");

    const struct {
        const char* what;
        RunSummary summary;
        // An ordered_json keeps the keys as they are written here, and the comparison is by bytes,
        // so this order is the file's order.
        Json json;
    } cases[] = {
        {"a measured run",
         measured_run(),
         {{"duration_s", 3.5},
          {"windows",
           {{"received", 10}, {"expected", 15}, {"missed", 4}, {"unreadable", 1}, {"monitor_errors", 2}}},
          {"channels",
           {{"SRC1", {{"energy_j", 0.25}, {"seconds", 2.0}, {"average_w", 0.125}}},
            {"SRC2", {{"energy_j", 0.125}, {"seconds", 2.0}, {"average_w", 0.0625}}},
            {"LOAD", {{"energy_j", 0.0625}, {"seconds", 2.0}, {"average_w", 0.03125}}},
            {"CHG5V", {{"energy_j", 0.5}, {"seconds", 1.0}, {"average_w", 0.5}}}}},
          {"harvested_j", 0.375},
          {"net_j", 0.8125},
          {"storage",
           {{"start_v", 3.0},
            {"end_v", 3.5},
            {"capacitance_f", 0.5},
            {"energy_j", 0.8125},
            {"energy_minus_net_j", 0.0}}},
          {"autonomy", nullptr}}},
        {"an empty log",
         empty_log(),
         {{"duration_s", 0.0},
          {"windows",
           {{"received", 0}, {"expected", 0}, {"missed", 0}, {"unreadable", nullptr}, {"monitor_errors", nullptr}}},
          {"channels",
           {{"SRC1", {{"energy_j", 0.0}, {"seconds", 0.0}, {"average_w", nullptr}}},
            {"SRC2", {{"energy_j", 0.0}, {"seconds", 0.0}, {"average_w", nullptr}}},
            {"LOAD", {{"energy_j", 0.0}, {"seconds", 0.0}, {"average_w", nullptr}}},
            {"CHG5V", nullptr}}},
          {"harvested_j", 0.0},
          {"net_j", 0.0},
          {"storage",
           {{"start_v", nullptr},
            {"end_v", nullptr},
            {"capacitance_f", nullptr},
            {"energy_j", nullptr},
            {"energy_minus_net_j", nullptr}}},
          {"autonomy", nullptr}}},
    };
    for (const auto& c : cases) {
        // Both cases write to the same path, so the second also shows that an existing summary is
        // replaced in full, with no remains of the longer first one.
        write_run_summary(file, c.summary);
        EXPECT_EQ(file_bytes(file), c.json.dump(2) + "\n") << c.what;
        // Listing the folder after the write catches a temporary file left behind. It also means
        // that nothing else may be put into the test folder before this point.
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(test_folder())) left.push_back(entry.path());
        EXPECT_EQ(left, std::vector<fs::path>{file}) << "nothing else is left in the folder";
    }
}

TEST(RunSummaryText, OneLinePerFigure) {
    RunSummary long_log = empty_log();
    // More than a day, to show that the hours run on past 24: 90000 whole seconds print as
    // 25:00:00. The average shows the small units: 12.5 J over 90000.5 s is about 139 µW.
    long_log.duration_s = 90000.5;
    long_log.windows_received = 386000;
    long_log.channels[SRC1] = ChannelEnergy{12.5, 90000.5};
    // Voltages without a capacitance: the text gives the storage line but leaves out the storage
    // energy and its difference from the net.
    long_log.storage_start_v = 2.5;
    long_log.storage_end_v = 4.0;

    RunSummary drew_on_storage;
    drew_on_storage.duration_s = 9.8;
    drew_on_storage.windows_received = 42;
    // A known count of zero is printed for monitor errors, while an unset one is left out, as in
    // the empty log. Unreadable windows are left out at zero too.
    drew_on_storage.monitor_error_windows = 0;
    drew_on_storage.unreadable_windows = 0;
    drew_on_storage.channels[SRC1] = ChannelEnergy{10.1e-3, 9.8};
    drew_on_storage.channels[SRC2] = ChannelEnergy{0, 9.8};
    drew_on_storage.channels[LOAD] = ChannelEnergy{25e-3, 9.8};
    drew_on_storage.channels[CHG5V] = ChannelEnergy{0, 9.8};
    drew_on_storage.storage_start_v = 3.3;
    // The storage loses 0.5 x 0.047 x (3.3^2 - 3.29^2) J, about 1.55 mJ, while the net is 10.1 -
    // 25 = -14.9 mJ. Storage minus net is therefore about +13.4 mJ, so both signs are covered.
    drew_on_storage.storage_end_v = 3.29;
    drew_on_storage.storage_capacitance_f = 0.047;

    const struct {
        const char* what;
        RunSummary summary;
        std::string text;
    } cases[] = {
        {"a measured run", measured_run(),
         "Run summary\n"
         "  duration          3.500 s (00:00:03)\n"
         "  windows           10 received, 15 expected, 4 missed, 1 unreadable, 2 with monitor errors\n"
         "  SRC1              250 mJ, average 125 mW\n"
         "  SRC2              125 mJ, average 62.5 mW\n"
         "  LOAD              62.5 mJ, average 31.2 mW\n"
         "  CHG5V             500 mJ, average 500 mW\n"
         "  harvested         375 mJ\n"
         "  net into storage  812 mJ\n"
         "  storage           3.00 V to 3.50 V\n"
         "  storage energy    812 mJ at 500 mF\n"
         "  storage - net     0 J\n"},
        {"a run that drew on the storage", drew_on_storage,
         "Run summary\n"
         "  duration          9.800 s (00:00:09)\n"
         "  windows           42 received, 42 expected, 0 missed, 0 with monitor errors\n"
         "  SRC1              10.1 mJ, average 1.03 mW\n"
         "  SRC2              0 J, average 0 W\n"
         "  LOAD              25.0 mJ, average 2.55 mW\n"
         "  CHG5V             0 J, average 0 W\n"
         "  harvested         10.1 mJ\n"
         "  net into storage  -14.9 mJ\n"
         "  storage           3.30 V to 3.29 V\n"
         "  storage energy    -1.55 mJ at 47.0 mF\n"
         "  storage - net     13.4 mJ\n"},
        {"an empty log", empty_log(),
         "Run summary\n"
         "  duration          0.000 s (00:00:00)\n"
         "  windows           0 received, 0 expected, 0 missed\n"
         "  SRC1              0 J\n"
         "  SRC2              0 J\n"
         "  LOAD              0 J\n"
         "  CHG5V             not known\n"
         "  harvested         0 J\n"
         "  net into storage  0 J\n"
         "  storage           no reading\n"},
        {"a log of more than a day", long_log,
         "Run summary\n"
         "  duration          90000.500 s (25:00:00)\n"
         "  windows           386000 received, 386268 expected, 268 missed\n"
         "  SRC1              12.5 J, average 139 µW\n"
         "  SRC2              0 J\n"
         "  LOAD              0 J\n"
         "  CHG5V             not known\n"
         "  harvested         12.5 J\n"
         "  net into storage  12.5 J\n"
         "  storage           2.50 V to 4.00 V\n"},
    };
    // Figures have three significant digits, and the exact halves in the measured run go to the
    // even digit: 31.25 mW prints as 31.2 and 812.5 mJ as 812. The clock time drops the fraction,
    // so 9.8 s reads 00:00:09.
    for (const auto& c : cases) EXPECT_EQ(run_summary_text(c.summary), c.text) << c.what;
}
