/*
 * Checks the events file kept next to the data log, byte for byte. Calls to append_run_event build
 * the file up row by row: the first call on a new file also writes the byte order mark and the
 * header, and later calls, even from another run, add just their row. Failure texts are flattened
 * to one line and quoted where CSV needs it, and a file that can't be opened gives an error with
 * its name.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "test_files.hpp"
#include "vyr_monitoring/events_log.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyr_monitoring;
using monitoring_test::file_bytes;
using monitoring_test::test_folder;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string BOM = "\xEF\xBB\xBF";
const std::string HEADER = "TIMESTAMP,ELAPSED_S,EVENT,TEXT\r\n";

}  // namespace

TEST(EventsLog, BesideTheDataFile) {
    EXPECT_EQ(events_log_name(data_log_names("/logs/run1.csv")), fs::path("/logs/run1_events.csv"));
    // Nothing of the name a.c is left before the suffix, yet the folder is kept.
    EXPECT_EQ(events_log_name(data_log_names("/logs/a.c")), fs::path("/logs/_events.csv"));
}

TEST(EventsLog, ANewFileGetsTheByteOrderMarkAndHeaderAndALaterRunAddsRowsOnly) {
    const fs::path file = test_folder() / "run1_events.csv";
    append_run_event(file, "2024-03-05 09:07:01", 0ns, RunEvent::START);
    // Elapsed time is rounded to milliseconds, not cut: 2.3456 s is written as 2.346, and 3.0004 s
    // as 3.000.
    append_run_event(file, "2024-03-05 09:07:03", 2'345'600'000ns, RunEvent::POWER_AVERAGE_RESET);
    append_run_event(file, "2024-03-05 09:07:04", 3'000'400'000ns, RunEvent::ENERGY_RESET);
    append_run_event(file, "2024-03-05 09:08:01", 60'000'000'000ns, RunEvent::STOP);
    // The second run shares the file; its elapsed time starts again at 0.000.
    append_run_event(file, "2024-03-05 10:00:00", 0ns, RunEvent::START);
    append_run_event(file, "2024-03-05 10:00:01", 1'500'000'000ns, RunEvent::FAILURE, "Could not write");
    EXPECT_EQ(file_bytes(file), BOM + HEADER +
                                    "2024-03-05 09:07:01,0.000,START,\r\n"
                                    "2024-03-05 09:07:03,2.346,POWER_AVERAGE_RESET,\r\n"
                                    "2024-03-05 09:07:04,3.000,ENERGY_RESET,\r\n"
                                    "2024-03-05 09:08:01,60.000,STOP,\r\n"
                                    "2024-03-05 10:00:00,0.000,START,\r\n"
                                    "2024-03-05 10:00:01,1.500,FAILURE,Could not write\r\n");
}

TEST(EventsLog, AFailuresTextStaysOnOneLineAndIsQuotedOnlyWhenItMustBe) {
    // A carriage return and a line feed become one space each, so "\r\n" leaves two. The comma and
    // double quotes force quoting, with inner quotes doubled; apostrophes alone would not.
    const std::pair<std::string, std::string> cases[] = {
        {"Could not write/read VYR registers.\nIs the EVK connected to the USB to I2C converter ?\nno reply",
         "Could not write/read VYR registers. Is the EVK connected to the USB to I2C converter ? no reply"},
        {"KeyError: 'a', \"b\"", "\"KeyError: 'a', \"\"b\"\"\""},
        {"two\r\nends", "two  ends"},
    };
    for (const auto& [text, field] : cases) {
        const fs::path file = test_folder() / "events.csv";
        // Appending to the previous case's file would leave its rows in the comparison.
        fs::remove(file);
        append_run_event(file, "2024-03-05 09:07:01", 1ms, RunEvent::FAILURE, text);
        EXPECT_EQ(file_bytes(file), BOM + HEADER + "2024-03-05 09:07:01,0.001,FAILURE," + field + "\r\n") << text;
    }
}

TEST(EventsLog, AFileThatCannotBeWrittenIsAFileErrorNamingIt) {
    const fs::path blocked = test_folder() / "run1_events.csv";
    // A folder under the file's own name makes opening it for writing fail.
    fs::create_directory(blocked);
    try {
        append_run_event(blocked, "2024-03-05 09:07:01", 0ns, RunEvent::START);
        ADD_FAILURE() << "no error with a folder in the way";
    } catch (const vyri2c::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("run1_events.csv"), std::string::npos) << e.what();
    }
}
