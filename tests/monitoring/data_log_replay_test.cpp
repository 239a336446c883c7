/*
 * Checks that a data log read back gives the figures that were logged. LoggedRun drives interrupt
 * passes over a simulated register file, appends the resulting rows through DataLog and keeps the
 * expected figures and an energy ledger beside them; the file is then replayed and compared with
 * both. The other tests build CSV text by hand from HEADER and row(), to pin down how falling
 * times split a log into segments and which line and fault a malformed file is reported with.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "register_file_driver.hpp"
#include "test_files.hpp"
#include "vyr_monitoring/data_log.hpp"
#include "vyr_monitoring/data_log_replay.hpp"
#include "vyr_monitoring/data_log_summary.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/energy_ledger.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyr_panels/panel_description.hpp"
#include "vyri2c/core/errors.hpp"

using namespace vyr_monitoring;
using monitoring_test::test_folder;
using monitoring_test::write_bytes;

namespace {

const vyri2c::VYR58641B& chip() { return vyri2c::VYR58641B::get(); }
std::size_t address(std::string_view name) { return static_cast<std::size_t>(chip().REG()[name].address); }
// Rounds to the nearest nanosecond; a plain cast would cut off, and a product just under a whole
// number would lose one.
vyri2c::Nanos at(double seconds) { return vyri2c::Nanos{std::llround(seconds * 1e9)}; }

const MonitoringFormats& panel_formats() {
    // Loaded from the panel file at the first call and kept, so the passes that follow share one
    // set of formats.
    static const MonitoringFormats formats = monitoring_formats(
        vyr_panels::load_panel_description(vyr_panels::source_tree_panel_file()).monitoring_frame_configs);
    return formats;
}

// What a logged row should replay as: its TIME and each channel's value.
struct ExpectedRow {
    double time;
    // Indexed by LogChannel, so the order matters: power of SRC1, SRC2, LOAD and SRC1+SRC2, energy
    // of the same four, storage voltage, temperature.
    std::array<double, LOG_CHANNEL_COUNT> values;
};

// The same three factors as the texts in LoggedRun::inputs. Change both together: the rows are
// computed from the texts, the expected figures from these.
constexpr std::array<double, 3> ALPHAS = {1e-6, 2e-6, 5e-7};
const RunDescription RUN{"2024-03-05 09:07:01", {ALPHAS.begin(), ALPHAS.end()}, {}};

// A run over a register file whose raw values, storage voltage and pass times change from pass to
// pass, logged through DataLog with the panel's number formats, as the window logs it.
struct LoggedRun {
    fixtures::RegisterFileDriver bridge;
    RunState state;
    vyri2c::Value record = init_data_log_dict();
    PassInputs inputs{{"0.000001", "0.000002", "0.0000005"}, true};
    // Two LoggedRuns in one test name the same file, so the second appends to the rows of the
    // first.
    DataLog log;
    EnergyLedger ledger;

    LoggedRun()
        : log(data_log_names(test_folder() / "run.csv"), [] { return vyri2c::Value::map({{"SRC1_MODE", "MPPT"}}); }) {
        // DataLog refuses a row until it has the register snapshot, so this has to come before the
        // first pass.
        log.set_snapshot(vyri2c::Value::map({{"APM", 0x1F}}));
        bridge.logging = false;
        state.registers_backup.assign(49, 0);
        bridge.registers[address("TEMP")] = 80;  // 25.0 C
    }

    // Sets the registers for pass k, runs the pass at t seconds and, if it yields a row, logs it
    // and adds the figures it should replay as to expected. The raw values depend on k alone, so a
    // caller that goes on counting k over several runs gets different figures in each row.
    void pass(int k, double t, std::vector<ExpectedRow>& expected) {
        const std::array<int, 3> raws = {1000 + 37 * k, 50000 - 11 * k, 300 + k * k};
        for (std::size_t x = 0; x < 3; ++x) {
            // Each raw value takes three consecutive registers, lowest byte first, and the
            // converters follow one another: 1000 is 0x0003E8 and is stored as E8, 03, 00.
            const std::size_t first = address("APM0SRC1") + 3 * x;
            bridge.registers[first] = raws[x] & 0xFF;
            bridge.registers[first + 1] = (raws[x] >> 8) & 0xFF;
            bridge.registers[first + 2] = raws[x] >> 16;
        }
        const int sto = 150 + k % 30;
        bridge.registers[address("STO")] = sto;
        const auto out = interrupt_pass(bridge, chip(), state, record, inputs, panel_formats(), at(t));
        // Full scale is 4.8 V over 256 steps: in pass 1 sto is 151, which makes 2.83125 V.
        const double storage_v = 4.8 * sto / 256;
        // The ledger gets the pass before the early return below, so it also sees passes that log
        // no row.
        ledger.add_pass(state, storage_v, at(t), out.status.monitor_error());
        if (!out.append_row) return;
        log.append(record, RUN);
        std::array<double, 3> w{}, j{};
        for (std::size_t x = 0; x < 3; ++x) {
            w[x] = raws[x] * ALPHAS[x];
            // The accumulators hold raw units times seconds; the factor is applied here, as it is
            // for the power.
            j[x] = state.accumulator_j[x] * ALPHAS[x];
        }
        // TIME counts from t_init and not from the first row. An energy reset starts it again,
        // which is what later splits the log into segments.
        const double time = static_cast<double>((at(t) - *state.t_init).count()) / 1e9;
        // The fourth and eighth figures add SRC1 and SRC2 and leave LOAD out, as the header's
        // total columns do.
        expected.push_back({time, {w[0], w[1], w[2], w[0] + w[1], j[0], j[1], j[2], j[0] + j[1], storage_v, 25.0}});
    }
};

// The file's precision: 4 digits after the point in scientific form, 3 decimals for TIME and the
// storage voltage, 1 for the temperature.
double tolerance(LogChannel channel, double value) {
    // Half of the last printed decimal is the largest rounding error: 0.0005 for three decimals,
    // and 0.05 below for one.
    if (channel == LogChannel::STORAGE_V) return 0.0005;
    if (channel == LogChannel::TEMPERATURE_C) return 0.05;
    // With four digits after the point the error is at most half a unit of the fourth, and the
    // leading digit is at least 1, so relative to the value it stays within 5e-5: for 1.0000e-03
    // that is 5e-8.
    return std::abs(value) * 5e-5;
}

// Has neither a byte-order mark nor a line end, so that the tests can vary both.
const std::string HEADER =
    "TIME,APM_SRC1_RAW,APM_SRC1_W,APM_SRC1_J,APM_SRC2_RAW,APM_SRC2_W,APM_SRC2_J,APM_TOTAL_SRC1_SRC2_W,"
    "TOTAL_ENERGY_ACC_J,APM_LOAD_RAW,APM_LOAD_W,APM_LOAD_J,SRC1_TARGET,SRC2_TARGET,STO,TEMPERATURE";

// A row at the TIME with SRC1 at the power, and its 16 fields otherwise fixed.
std::string row(const std::string& time, const std::string& src1_w = "1.0000e-03",
                const std::string& temperature = "25.0") {
    // The fixed fields differ from one another, which lets a test replace one of them by searching
    // for its text.
    return time + ",1000," + src1_w +
           ",2.3300e-04,2000,2.0000e-03,4.6600e-04,3.0000e-03,6.9900e-04,500,5.0000e-04,1.1650e-04,1.234,CV,3.600," +
           temperature;
}

std::string format_error(std::string_view bytes) {
    try {
        parse_data_log(bytes);
    } catch (const vyri2c::FormatError& e) {
        return e.what();
    }
    // Matches no expected message, so a malformed text that parses without complaint fails its
    // comparison.
    return "<no error>";
}

}  // namespace

// Two runs into one file, the first with an energy reset: three segments, each row's figures back
// within the file's precision, and the summary of the log agreeing with the ledgers of the runs.
TEST(DataLogReplay, ALogWrittenByTheRunsReplaysToTheirFigures) {
    std::vector<ExpectedRow> expected;
    std::vector<std::size_t> segment_rows;
    LoggedRun first;
    int k = 0;
    // The last term shifts the passes by 0, 1 or 2 ms in turn, so the windows are not all equally
    // long.
    for (; k < 8; ++k) first.pass(k, 5.0 + 0.233 * k + 0.001 * (k % 3), expected);
    // Eight passes give seven rows, because the first pass of a run appends none.
    segment_rows.push_back(expected.size());
    // Falls halfway between pass 7 and pass 8. The six passes after it all give rows: a reset
    // costs no row, unlike a new run.
    first.state.reset_energy_accumulator(at(5.0 + 0.233 * 7.5));
    for (; k < 14; ++k) first.pass(k, 5.0 + 0.233 * k + 0.001 * (k % 3), expected);
    segment_rows.push_back(expected.size() - segment_rows.back());
    LoggedRun second;  // the same file chosen again: rows appended
    // k goes on from 14, but the clock jumps to 100 s. TIME is relative to the run's start, so the
    // jump must not show in the log.
    for (int i = 0; i < 5; ++i, ++k) second.pass(k, 100.0 + 0.233 * i, expected);
    segment_rows.push_back(expected.size() - segment_rows[0] - segment_rows[1]);
    ASSERT_EQ(segment_rows, (std::vector<std::size_t>{7, 6, 4}));

    const ReplayedLog log = read_data_log(first.log.names().csv);
    ASSERT_EQ(log.segments.size(), 3u);
    std::size_t row_at = 0;
    double offset = 0;
    for (std::size_t s = 0; s < 3; ++s) {
        const LogSegment& segment = log.segments[s];
        EXPECT_EQ(segment.rows, segment_rows[s]) << s;
        EXPECT_EQ(segment.first_line, row_at + 2) << s;
        // An offset adds up the last times of the segments before it, each rounded by up to 0.0005
        // s. The third segment has two of them behind it, so 0.001 s can build up.
        EXPECT_NEAR(segment.time_offset_s, offset, 0.0015) << s;
        row_at += segment.rows;
        offset += expected[row_at - 1].time;
    }
    for (std::size_t c = 0; c < LOG_CHANNEL_COUNT; ++c) {
        const SeriesPyramid& series = log.series[c];
        ASSERT_EQ(series.size(), expected.size()) << LOG_CHANNEL_FIELDS[c];
        EXPECT_EQ(series.segment_starts(), (std::vector<std::size_t>{0, 7, 13})) << LOG_CHANNEL_FIELDS[c];
        std::size_t s = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Moves on to the next segment at rows 7 and 13; the offset subtracted below has to be
            // that of the row's own segment.
            if (s + 1 < 3 && i == series.segment_starts()[s + 1]) ++s;
            const double value = expected[i].values[c];
            EXPECT_NEAR(series.at(i).value, value, tolerance(static_cast<LogChannel>(c), value))
                << LOG_CHANNEL_FIELDS[c] << " row " << i;
            // Half the last decimal, and the rounding of the subtraction.
            EXPECT_NEAR(series.at(i).t - log.segments[s].time_offset_s, expected[i].time, 0.0005 + 1e-12)
                << LOG_CHANNEL_FIELDS[c] << " row " << i;
        }
    }

    const RunSummary from_log = data_log_summary(log);
    const RunSummary run1 = first.ledger.summary();
    const RunSummary run2 = second.ledger.summary();
    EXPECT_EQ(from_log.windows_received, 17);
    // The log has no columns for this channel, so its summary must be absent and not a zero.
    EXPECT_FALSE(from_log.channels[CHG5V]);
    EXPECT_FALSE(from_log.monitor_error_windows) << "a log does not record the monitor's flags";
    for (Converter x : {SRC1, SRC2, LOAD}) {
        // The log holds both runs, so its energy is compared with the two ledgers added together.
        const double ledgers = run1.channels[x]->energy_j + run2.channels[x]->energy_j;
        EXPECT_NEAR(from_log.channels[x]->energy_j, ledgers, ledgers * 1e-4) << CONVERTER_NAMES[x];
    }
    // The first row is the second pass's, logged to the millivolt.
    EXPECT_NEAR(from_log.storage_start_v.value_or(0), 4.8 * 151 / 256, 0.0005);
    // The two fallbacks differ on purpose: if both voltages were missing, 0 and -1 would still
    // fail, where equal defaults would pass.
    EXPECT_NEAR(from_log.storage_end_v.value_or(0), run2.storage_end_v.value_or(-1), 0.0005);
}

TEST(DataLogReplay, ATimeGoingBackStartsASegmentAfterThePreviousOne) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"0.233", "1.0000e+00"}, {"0.466", "2.0000e+00"},
        {"0.466", "3.0000e+00"},  // the same time again: the same segment
        {"0.100", "4.0000e+00"}, {"0.333", "5.0000e+00"}, {"0.050", "6.0000e+00"},
    };
    // Builds the same six rows in different spellings of the file: with or without the byte-order
    // mark, with either line end, with the last line open or ended.
    const auto file = [&](const std::string& start, const std::string& end_of_line, bool last_line_ended,
                          const std::string& temperature) {
        std::string text = start + HEADER + end_of_line;
        for (std::size_t i = 0; i < rows.size(); ++i)
            text += row(rows[i].first, rows[i].second, temperature) +
                    (i + 1 < rows.size() || last_line_ended ? end_of_line : "");
        return text;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"as the log writes it", file("\xEF\xBB\xBF", "\r\n", true, "25.0")},
        {"LF without a byte-order mark", file("", "\n", true, "25.0")},
        {"the last line unended", file("\xEF\xBB\xBF", "\r\n", false, "25.0")},
        {"a quoted field", file("", "\r\n", true, "\"25.0\"")},
    };
    for (const auto& c : cases) {
        const ReplayedLog log = parse_data_log(c.bytes);
        const SeriesPyramid& src1 = log[LogChannel::SRC1_W];
        // A segment starts where the previous one ended. 0.100 is below 0.466, so it becomes 0.466
        // + 0.100 = 0.566 and 0.333 becomes 0.799; 0.050 falls back again and becomes 0.799 +
        // 0.050 = 0.849.
        const std::vector<SeriesPoint> points = {{0.233, 1}, {0.466, 2}, {0.466, 3},
                                                 {0.566, 4}, {0.799, 5}, {0.849, 6}};
        ASSERT_EQ(src1.size(), points.size()) << c.what;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(src1.at(i).t, points[i].t, 1e-12) << c.what << " " << i;
            EXPECT_EQ(src1.at(i).value, points[i].value) << c.what << " " << i;
        }
        EXPECT_EQ(src1.segment_starts(), (std::vector<std::size_t>{0, 3, 5})) << c.what;
        EXPECT_EQ(log[LogChannel::TEMPERATURE_C].at(5).value, 25.0) << c.what;
        const struct {
            std::size_t first_line, rows;
            // last is the time as the file gives it, without the offset: 0.333 for the second
            // segment, although its last point lies at 0.799.
            double offset, last;
        } segments[] = {{2, 3, 0.0, 0.466}, {5, 2, 0.466, 0.333}, {7, 1, 0.799, 0.050}};
        ASSERT_EQ(log.segments.size(), 3u) << c.what;
        for (std::size_t s = 0; s < 3; ++s) {
            EXPECT_EQ(log.segments[s].first_line, segments[s].first_line) << c.what << " " << s;
            EXPECT_EQ(log.segments[s].rows, segments[s].rows) << c.what << " " << s;
            EXPECT_NEAR(log.segments[s].time_offset_s, segments[s].offset, 1e-12) << c.what << " " << s;
            EXPECT_EQ(log.segments[s].last_time_s, segments[s].last) << c.what << " " << s;
        }
    }
}

TEST(DataLogReplay, AMalformedFileNamesItsLineAndFault) {
    const std::string V = row("0.233") + "\r\n";
    std::string short_row = row("0.466");
    // Drops the last comma and the temperature after it, which leaves 15 fields.
    short_row.resize(short_row.rfind(','));
    std::string header_x = HEADER;
    header_x.replace(header_x.find("APM_SRC1_W"), 10, "APM_SRC1_X");
    // Replaces the last occurrence of from and ends the line. The text must contain from: replace
    // throws std::out_of_range when rfind finds nothing.
    const auto with = [](std::string text, std::string_view from, std::string_view to) {
        return text.replace(text.rfind(from), from.size(), to) + "\r\n";
    };
    // In the overflow case the 1 falls back from 1e308 and starts a segment at offset 1e308. The
    // next 1e308 is above 1, so it stays in that segment, and the sum of 2e308 exceeds the largest
    // double, about 1.8e308. The blank line counts as a row with one empty field. The unclosed
    // quote swallows the rest of the text, yet the line where its row began is reported.
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"", "line 1: the header row is missing"},
        {"\xEF\xBB\xBF", "line 1: the header row is missing"},
        {header_x + "\r\n" + V, "line 1: field 3 of the header is \"APM_SRC1_X\", APM_SRC1_W expected"},
        {HEADER.substr(0, HEADER.rfind(',')) + "\r\n" + V, "line 1: 15 fields, 16 expected"},
        {HEADER + "\r\n" + V + short_row + "\r\n" + V, "line 3: 15 fields, 16 expected"},
        {HEADER + "\r\n" + V + "\r\n" + V, "line 3: 1 field, 16 expected"},
        {HEADER + "\r\n" + with(row("0.233"), "1.0000e-03", "abc"), "line 2: APM_SRC1_W is not a number: \"abc\""},
        {HEADER + "\r\n" + with(row("0.233"), "3.600", ""), "line 2: STO is not a number: \"\""},
        {HEADER + "\r\n" + row("-0.233") + "\r\n", "line 2: TIME is not a time in seconds at or above 0: \"-0.233\""},
        {HEADER + "\r\n" + row("nan") + "\r\n", "line 2: TIME is not a time in seconds at or above 0: \"nan\""},
        // After a restart, TIME adds to the segments before it and can overflow.
        {HEADER + "\r\n" + row("1e308") + "\r\n" + row("1") + "\r\n" + row("1e308") + "\r\n",
         "line 4: TIME is too large: \"1e308\""},
        {HEADER + "\r\n" + with(row("0.233"), ",1000,", ",12.5,"),
         "line 2: APM_SRC1_RAW is not an integer: \"12.5\""},
        {HEADER + "\r\n" + with(row("0.233"), "CV", "XV"), "line 2: SRC2_TARGET is neither a number nor CV: \"XV\""},
        // The row's first line is named, whatever lines a quoted field spans.
        {HEADER + "\r\n" + with(row("0.233"), "CV", "\"C\r\nV\""),
         "line 2: SRC2_TARGET is neither a number nor CV: \"C\r\nV\""},
        {HEADER + "\r\n" + V + row("0.466", "1.0000e-03", "\"25.0") + "\r\n" + V,
         "line 3: a quoted field is not closed"},
        {HEADER + "\r\n" + row("0.233", "1.0000e-03", "25\"0") + "\r\n", "line 2: a quote inside an unquoted field"},
        {HEADER + "\r\n" + row("0.233", "1.0000e-03", "\"25\"0") + "\r\n", "line 2: text after a closing quote"},
        {HEADER + "\r\n" + row("0.233", "1.0000e-03", std::string(5000, '1')) + "\r\n",
         "line 2: longer than 4096 characters"},
    };
    // The message shows at most 200 characters, as one of the texts holds a field of 5000.
    for (const auto& c : cases) EXPECT_EQ(format_error(c.bytes), c.message) << c.bytes.substr(0, 200);
}

TEST(DataLogReplay, AFileIsNamedInItsErrors) {
    const auto path = test_folder() / "run_data.csv";
    // Must come before the write below: it relies on the file not being there yet.
    EXPECT_THROW(read_data_log(path), vyri2c::FileError);
    write_bytes(path, HEADER + "\r\n" + row("0.233") + "\r\n" + row("x") + "\r\n");
    try {
        read_data_log(path);
        ADD_FAILURE() << "no error";
    } catch (const vyri2c::FormatError& e) {
        // read_data_log puts the path and a comma before the message; parse_data_log, which has no
        // path, starts with the line.
        EXPECT_EQ(std::string(e.what()),
                  path.string() + ", line 3: TIME is not a time in seconds at or above 0: \"x\"");
    }
}
