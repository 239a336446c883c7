/*
 * Checks how DataLog treats its files over the life of a run. Constructing it proves that the
 * data, configuration and events files can be written and creates the ones that are not there; the
 * first row brings the header and the configuration text; destroying it removes files it made that
 * are still empty. The tests compare whole files with text built from BOM, HEADER and ROW_TAIL,
 * and put files or folders in the way to see which step reports them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_files.hpp"
#include "vyr_monitoring/data_log.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/events_log.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyr_monitoring;
using monitoring_test::file_bytes;
using monitoring_test::test_folder;
namespace fs = std::filesystem;

namespace {

const std::string BOM = "\xEF\xBB\xBF";
const std::string HEADER =
    "TIME,APM_SRC1_RAW,APM_SRC1_W,APM_SRC1_J,APM_SRC2_RAW,APM_SRC2_W,APM_SRC2_J,APM_TOTAL_SRC1_SRC2_W,"
    "TOTAL_ENERGY_ACC_J,APM_LOAD_RAW,APM_LOAD_W,APM_LOAD_J,SRC1_TARGET,SRC2_TARGET,STO,TEMPERATURE\r\n";

// A record with the given texts in its first and last fields and numbers elsewhere.
vyri2c::Value record(const std::string& time, const std::string& temperature) {
    vyri2c::Map fields;
    for (const char* name : DATA_LOGGING_FIELDS) fields.push_back({name, 0});
    // The indexes follow the columns of HEADER: 0 is TIME, 1 to 3 belong to SRC1, 12 and 13 are
    // the targets, 15 is TEMPERATURE. Integers, a double and texts are mixed so that a row covers
    // all three kinds.
    fields[0].value = time;
    fields[1].value = 5120;
    fields[2].value = "2.5600e-03";
    fields[12].value = 1.23;
    fields[13].value = "CV";
    fields[15].value = temperature;
    return vyri2c::Value(std::move(fields));
}
// Fields 1 to 14 as record() fills them, with a comma at both ends, so that time + ROW_TAIL +
// temperature is a whole row without its line end.
const std::string ROW_TAIL = ",5120,2.5600e-03,0,0,0,0,0,0,0,0,0,1.23,CV,0,";

const RunDescription RUN{"2024-03-05 09:07:01", {1.0, 1.0, 1.0}, {}};

// A DataLog that is ready for rows and counts how often the settings are asked for. The callback
// keeps this, so a Log has to stay where it was constructed and must not be copied or moved.
struct Log {
    explicit Log(const fs::path& chosen = test_folder() / "run1.csv")
        : log(data_log_names(chosen), [this] {
              ++configs_read;
              return vyri2c::Value::map({{"SRC1_MODE", "MPPT"}});
          }) {
        // Without a snapshot, append throws; the test of that case therefore builds a bare
        // DataLog.
        log.set_snapshot(vyri2c::Value::map({{"APM", 0x1F}}));
    }
    DataLog log;
    int configs_read = 0;
};

}  // namespace

// The cut is by length and ignores what the ending is: run1.txt and run1.csv both give run1, while
// run1 itself has exactly four characters and leaves an empty stem, hence _data.csv. A shorter
// name such as a.c also ends up empty, and the folder part is not touched.
TEST(DataLogNames, TheChosenNameLosesItsLastFourCharacters) {
    const struct {
        fs::path chosen;
        fs::path csv;
        fs::path config_txt;
    } cases[] = {
        {"/logs/run1.csv", "/logs/run1_data.csv", "/logs/run1_config.txt"},
        {"/logs/run1.txt", "/logs/run1_data.csv", "/logs/run1_config.txt"},
        {"/logs/run1", "/logs/_data.csv", "/logs/_config.txt"},
        {"run1.csv", "run1_data.csv", "run1_config.txt"},
        // Never into the folder above, whatever the name's length.
        {"/logs/a.c", "/logs/_data.csv", "/logs/_config.txt"},
    };
    for (const auto& c : cases) {
        const auto names = data_log_names(c.chosen);
        EXPECT_EQ(names.csv, c.csv) << c.chosen;
        EXPECT_EQ(names.config_txt, c.config_txt) << c.chosen;
    }
}

TEST(DataLog, ANewFileGetsTheByteOrderMarkAndHeaderAndALaterRunAddsRowsOnly) {
    const fs::path chosen = test_folder() / "run1.csv";
    Log first(chosen);
    first.log.append(record("1.164", "25.1"), RUN);
    first.log.append(record("1.397", "25.2"), RUN);
    // The first log is still alive here, so the second opens a data file that already has rows and
    // must not repeat the mark or the header.
    Log second(chosen);
    second.log.append(record("0.233", "24.9"), RUN);

    EXPECT_EQ(file_bytes(test_folder() / "run1_data.csv"), BOM + HEADER + "1.164" + ROW_TAIL + "25.1\r\n" + "1.397" +
                                                               ROW_TAIL + "25.2\r\n" + "0.233" + ROW_TAIL + "24.9\r\n");
    // The chosen name serves as a pattern for the others; no file of that name is made.
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_TRUE(fs::exists(test_folder() / "run1_config.txt"));
    // Each run writes its own configuration with its first row.
    EXPECT_EQ(first.configs_read, 1);
    EXPECT_EQ(second.configs_read, 1);
}

TEST(DataLog, AnEmptyFileGetsTheByteOrderMarkAndHeader) {
    Log log;
    // The file exists but has no bytes: the header must depend on the file being empty, not on its
    // being absent.
    monitoring_test::write_bytes(log.log.names().csv, "");
    log.log.append(record("1.164", "25.1"), RUN);
    EXPECT_EQ(file_bytes(log.log.names().csv), BOM + HEADER + "1.164" + ROW_TAIL + "25.1\r\n");
}

TEST(DataLog, QuotesOnlyFieldsWithASeparatorAQuoteOrALineBreak) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"}, {"a,b", "\"a,b\""},     {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {"cr\rhere", "\"cr\rhere\""}, {"", ""},
        {"'single'", "'single'"},
    };
    // The text goes into the last field of the row, so the expected line end directly follows its
    // closing quote. An empty text stays empty and gets no quotes.
    for (const auto& [text, field] : cases) {
        Log log;
        // Removes the rows of the case before, and the empty file made on the first round; append
        // then has to create the file again.
        fs::remove(log.log.names().csv);
        log.log.append(record("1.0", text), RUN);
        EXPECT_EQ(file_bytes(log.log.names().csv), BOM + HEADER + "1.0" + ROW_TAIL + field + "\r\n") << text;
    }
}

TEST(DataLog, TheConfigurationTextIsWrittenAgainOnlyWhenItHasGone) {
    Log log;
    const fs::path config_txt = log.log.names().config_txt;
    log.log.append(record("1.0", "25.0"), RUN);
    const std::string written = file_bytes(config_txt);
    // rfind from position 0 can match at the start alone, so this asks whether the text begins
    // with the line.
    EXPECT_EQ(written.rfind("TIMESTAMP_AT_START: \"2024-03-05 09:07:01\"\n", 0), 0u) << written;

    log.log.append(record("2.0", "25.0"), RUN);
    // The second row finds the configuration file in place, so the settings are not read again.
    EXPECT_EQ(log.configs_read, 1);

    fs::remove(config_txt);
    log.log.append(record("3.0", "25.0"), RUN);
    // With the file gone the settings are read anew, and since the run and the snapshot are
    // unchanged the text comes out the same.
    EXPECT_EQ(log.configs_read, 2);
    EXPECT_EQ(file_bytes(config_txt), written);
}

TEST(DataLog, AFileThatCannotBeWrittenIsAFileErrorNamingIt) {
    for (const char* blocked : {"run1_data.csv", "run1_config.txt"}) {
        Log log;
        // The folder has to take the file's place after the log is constructed: were it there
        // before, the constructor would already throw and append would not be reached.
        fs::remove(test_folder() / blocked);
        fs::create_directory(test_folder() / blocked);
        try {
            log.log.append(record("1.0", "25.0"), RUN);
            ADD_FAILURE() << "no error with " << blocked << " a folder";
        } catch (const vyri2c::FileError& e) {
            EXPECT_NE(std::string(e.what()).find(blocked), std::string::npos) << e.what();
        }
        // Clears the way for the next name. The data file may or may not be there by now, and
        // fs::remove accepts a missing file without an error.
        fs::remove_all(test_folder() / blocked);
        fs::remove(test_folder() / "run1_data.csv");
    }
}

// Failing in the constructor tells the user before the run starts and not at its first row. In the
// first case the parent is a plain file, so nothing can be created below it; in the others a
// folder has the name of one of the three files.
TEST(DataLog, AFolderThatCannotTakeTheLogIsRefusedWhenTheLogIsMadeNamingTheFile) {
    const fs::path plain_file = test_folder() / "plain";
    const struct {
        fs::path chosen;
        std::string in_the_way;  // a folder of that name, or nothing
        std::string named;
    } cases[] = {
        {plain_file / "run1.csv", "", "plain/run1_data.csv"},
        {test_folder() / "run1.csv", "run1_data.csv", "run1_data.csv"},
        {test_folder() / "run1.csv", "run1_config.txt", "run1_config.txt"},
        {test_folder() / "run1.csv", "run1_events.csv", "run1_events.csv"},
    };
    for (const auto& c : cases) {
        monitoring_test::write_bytes(plain_file, "not a folder");
        if (!c.in_the_way.empty()) fs::create_directory(test_folder() / c.in_the_way);
        try {
            DataLog log(data_log_names(c.chosen), [] { return vyri2c::Value(); });
            ADD_FAILURE() << "no error for " << c.named;
        } catch (const vyri2c::FileError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot write"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        // Takes the folder away again, or it would block the next case, which must fail for a
        // different file.
        if (!c.in_the_way.empty()) fs::remove(test_folder() / c.in_the_way);
    }
}

// Constructing the log checks that the files can be written without changing their bytes. After
// that they are treated differently: the data file grows by a row, while the configuration is
// replaced as a whole.
TEST(DataLog, MakingTheLogLeavesTheFilesOfAnEarlierRunAsTheyWere) {
    const auto names = data_log_names(test_folder() / "run1.csv");
    const auto events = events_log_name(names);
    const std::string earlier_rows = BOM + HEADER + "1.164" + ROW_TAIL + "25.1\r\n";
    const std::string earlier_config = "TIMESTAMP_AT_START: \"2024-03-04 18:00:00\"\n";
    const std::string earlier_events = BOM + "TIMESTAMP,ELAPSED_S,EVENT,TEXT\r\n2024-03-04 18:00:00,0.000,START,\r\n";
    monitoring_test::write_bytes(names.csv, earlier_rows);
    monitoring_test::write_bytes(names.config_txt, earlier_config);
    monitoring_test::write_bytes(events, earlier_events);

    Log log;
    EXPECT_EQ(file_bytes(names.csv), earlier_rows);
    EXPECT_EQ(file_bytes(names.config_txt), earlier_config);
    EXPECT_EQ(file_bytes(events), earlier_events);

    log.log.append(record("0.233", "24.9"), RUN);
    EXPECT_EQ(file_bytes(names.csv), earlier_rows + "0.233" + ROW_TAIL + "24.9\r\n");
    EXPECT_EQ(file_bytes(names.config_txt).rfind("TIMESTAMP_AT_START: \"2024-03-05 09:07:01\"\n", 0), 0u)
        << "the run's configuration replaces the earlier one with its first row";
}

// The constructor leaves all three files empty, so the later writers must take an empty file for a
// new one. The events file is written by append_run_event, which gets the path and not the log,
// and adds its own mark and header.
TEST(DataLog, FilesMadeEmptyWhenTheLogIsMadeGetTheirHeadersAndConfigurationWithTheFirstRows) {
    Log log;
    const auto& names = log.log.names();
    const auto events = events_log_name(names);
    for (const auto& file : {names.csv, names.config_txt, events}) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_EQ(file_bytes(file), "") << file;
    }

    log.log.append(record("1.164", "25.1"), RUN);
    append_run_event(events, "2024-03-05 09:07:01", vyri2c::Nanos{0}, RunEvent::START);
    EXPECT_EQ(file_bytes(names.csv), BOM + HEADER + "1.164" + ROW_TAIL + "25.1\r\n");
    EXPECT_EQ(file_bytes(names.config_txt).rfind("TIMESTAMP_AT_START: \"2024-03-05 09:07:01\"\n", 0), 0u);
    EXPECT_EQ(log.configs_read, 1);
    EXPECT_EQ(file_bytes(events), BOM + "TIMESTAMP,ELAPSED_S,EVENT,TEXT\r\n2024-03-05 09:07:01,0.000,START,\r\n");
}

TEST(DataLog, ARowBeforeTheRegisterSnapshotIsRefusedAndWritesNothing) {
    int configs_read = 0;
    DataLog log(data_log_names(test_folder() / "run1.csv"), [&configs_read] {
        ++configs_read;
        return vyri2c::Value();
    });
    EXPECT_THROW(log.append(record("1.164", "25.1"), RUN), vyri2c::AssertionError);
    // The constructor made these files, so they are expected to be empty, not missing. The refusal
    // must come before the settings are read, as the count shows.
    EXPECT_EQ(file_bytes(log.names().csv), "");
    EXPECT_EQ(file_bytes(log.names().config_txt), "");
    EXPECT_EQ(configs_read, 0);
}

TEST(DataLog, TheFilesItMadeAndNeverWroteGoWithIt) {
    const auto names = data_log_names(test_folder() / "run1.csv");
    const auto events = events_log_name(names);
    const std::string earlier_rows = BOM + HEADER + "1.164" + ROW_TAIL + "25.1\r\n";
    const struct {
        const char* what;
        // The flags say what happens in the case, and left lists the files that must remain. In
        // the set-up that failed, the events file stays because the start was written to it, while
        // the other two are still empty and go.
        bool earlier_data;   // the data file of an earlier run is there
        bool start_event;    // the run logged its start
        bool row;            // and a row
        std::vector<fs::path> left;
    } cases[] = {
        {"a run stopped before its set-up", false, false, false, {}},
        {"a set-up that failed", false, true, false, {events}},
        {"a logged run", false, true, true, {names.csv, names.config_txt, events}},
        {"an earlier run's data file", true, false, false, {names.csv}},
    };
    for (const auto& c : cases) {
        if (c.earlier_data) monitoring_test::write_bytes(names.csv, earlier_rows);
        {
            // The inner block ends the log's life, so its clean-up is done before the files are
            // looked at.
            Log log;
            if (c.start_event) append_run_event(events, "2024-03-05 09:07:01", vyri2c::Nanos{0}, RunEvent::START);
            if (c.row) log.log.append(record("1.164", "25.1"), RUN);
        }
        for (const auto& file : {names.csv, names.config_txt, events}) {
            const bool kept = std::find(c.left.begin(), c.left.end(), file) != c.left.end();
            EXPECT_EQ(fs::exists(file), kept) << c.what << ": " << file;
            // Leaves the folder empty for the next case; otherwise its log would find files it had
            // not made and would keep them.
            fs::remove(file);
        }
    }

    // A log refused for its third file takes the two it made with it.
    fs::create_directory(events);
    // C++ does not run the destructor of an object whose constructor throws, so the two empty
    // files have to be removed by other means than ~DataLog.
    EXPECT_THROW(DataLog(names, [] { return vyri2c::Value(); }), vyri2c::FileError);
    EXPECT_FALSE(fs::exists(names.csv));
    EXPECT_FALSE(fs::exists(names.config_txt));
    fs::remove(events);
}
