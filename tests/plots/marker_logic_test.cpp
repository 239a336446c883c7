/*
 * Tests the logic behind the plot markers and the autonomy figures without drawing a plot. The
 * marker pair and the choice of span come first; then artificial runs of steady power go through
 * span, statistics and estimate, the way a recorded run would. The last group reads logs back: CSV
 * rows become a run, and the storage thresholds come from the configuration text beside the log.
 * Tests that need files work in a temporary folder that is emptied first.
 */
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "vyr_controller/plots/marker_pair.hpp"
#include "vyr_controller/plots/replay_run_series.hpp"
#include "vyr_controller/plots/span_autonomy.hpp"
#include "vyr_controller/plots/storage_thresholds.hpp"
#include "vyr_monitoring/data_log.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/span_statistics.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"

using vyr_monitoring::AutonomyEstimate;
using vyr_monitoring::RunChannel;
using vyr_monitoring::RunSeries;
using vyr_plots::AutonomySpan;
using vyr_plots::Marker;
using vyr_plots::MarkerPair;
using vyr_plots::TimeRange;

namespace {

// Length in seconds of one pass of the artificial runs; it also matches the step from row to row
// in the CSV test.
constexpr double WINDOW_S = 0.233;
// In volts and ascending; the last one, 4.0, is the voltage at which the storage counts as full.
const vyr_plots::StorageThresholds THRESHOLDS{2.5, 3.0, 4.0};

// Passes of steady powers, the storage voltage going linearly from v_first to v_last.
RunSeries steady_run(int passes, double src1, double src2, double load, double charger, double v_first,
                     double v_last) {
    RunSeries run;
    for (int i = 0; i < passes; ++i) {
        // passes must be at least 2: with a single pass this would divide zero by zero and give
        // NaN.
        const double v = v_first + (v_last - v_first) * i / (passes - 1);
        // A pass is stamped with the end of its window: the first at 0.233 s, the last at passes x
        // 0.233 s.
        run.add_pass((i + 1) * WINDOW_S, {src1, src2, load, charger, v}, false);
    }
    return run;
}

// Runs the whole chain: span, statistics over it, then the estimate. Without a capacitance, pass
// std::nullopt.
std::optional<vyr_plots::AutonomyFigures> whole_run_autonomy(const RunSeries& run, std::optional<double> farads,
                                                             double tolerance = 0.01) {
    // The run needs at least one storage value, as its first and last times bound the data.
    const auto& storage = run[RunChannel::STORAGE_V];
    // No markers are set, which is fine for the whole run. The span begins one window before the
    // first time stamp, here at 0, so that the first window counts in full.
    const auto span = vyr_plots::autonomy_span(AutonomySpan::WHOLE_RUN, {}, 10,
                                               TimeRange{storage.at(0).t, storage.at(storage.size() - 1).t});
    const auto statistics = vyr_monitoring::span_statistics(run, span->t0, span->t1);
    return vyr_plots::span_autonomy(statistics, farads, THRESHOLDS, tolerance);
}

// Deletes what an earlier run left under this name, so each test needs a name of its own.
std::filesystem::path fresh_folder(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() / (std::string("vyr_marker_logic_") + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

// Qt Test calls each private slot as a test of its own. A failing check returns from the slot, so
// the remaining cases of a table are then not run; the texts given to QVERIFY2 tell which case it
// was.
class MarkerLogicTest : public QObject {
    Q_OBJECT

private slots:
    // Each press with a reach of 1 s, then A and B as they stand.
    void presses_place_a_then_b_then_move_the_nearer() {
        struct Case {
            const char* what;
            std::vector<double> presses;
            std::optional<double> a;
            std::optional<double> b;
        };
        // With markers at 10 and 20, a press at 17 is 3 s from B and 7 s from A, so B moves; at 12
        // it is A that moves. A press at 20.5 is within the reach of 1 s and leaves B at 20.
        const Case cases[] = {
            {"one press places A", {10}, 10, std::nullopt},
            {"a second press places B", {10, 20}, 10, 20},
            {"a third press moves the nearer, B", {10, 20, 17}, 10, 17},
            {"a third press moves the nearer, A", {10, 20, 12}, 12, 20},
            {"B before A: A stays the earlier", {20, 10}, 10, 20},
            {"a press within reach takes a marker up without moving it", {10, 20, 20.5}, 10, 20},
            {"a press within reach of a lone A does not place B", {10, 10.8}, 10, std::nullopt},
        };
        for (const Case& c : cases) {
            // A new pair for each case, so no marker is left over from the one before.
            MarkerPair markers;
            for (double t : c.presses) markers.press(t, 1.0);
            QVERIFY2(markers.a() == c.a, c.what);
            QVERIFY2(markers.b() == c.b, c.what);
        }
    }

    void a_marker_dragged_past_the_other_takes_its_name() {
        MarkerPair markers;
        markers.press(10, 1);
        markers.press(20, 1);
        // Within reach of A, so the press only takes hold of it and returns its name.
        Marker dragged = markers.press(10.5, 1);
        QCOMPARE(dragged, Marker::A);
        // A goes from 10 to 25, past B at 20. The earlier marker is always A, so the dragged one
        // is now B; a caller must go on with the returned name, or the next move would shift the
        // other marker.
        dragged = markers.move(dragged, 25);
        QCOMPARE(dragged, Marker::B);
        QCOMPARE(markers.a(), std::optional<double>(20));
        QCOMPARE(markers.b(), std::optional<double>(25));
        // The same the other way: 5 lies before 20, so the dragged marker is A again.
        dragged = markers.move(dragged, 5);
        QCOMPARE(dragged, Marker::A);
        QCOMPARE(markers.a(), std::optional<double>(5));
        markers.clear();
        QVERIFY(markers.empty());
    }

    void the_autonomy_span_of_each_choice() {
        const TimeRange data{1.0, 1000.0};
        MarkerPair markers;
        // Without markers there is no span, and one marker alone is not enough either.
        QVERIFY(!vyr_plots::autonomy_span(AutonomySpan::MARKERS, markers, 10, data));
        markers.press(300, 0);
        QVERIFY(!vyr_plots::autonomy_span(AutonomySpan::MARKERS, markers, 10, data));
        // Pressed after 300 but earlier in time: the span still runs from the smaller to the
        // larger.
        markers.press(200, 0);
        QCOMPARE(*vyr_plots::autonomy_span(AutonomySpan::MARKERS, markers, 10, data), (TimeRange{200, 300}));
        // The first time stamp ends its window, so the whole run starts at 1.0 - 0.233 = 0.767.
        QCOMPARE(*vyr_plots::autonomy_span(AutonomySpan::WHOLE_RUN, markers, 10, data),
                 (TimeRange{1.0 - WINDOW_S, 1000}));
        // One minute back from the end of the data: 1000 - 60 = 940. The markers at 200 and 300
        // play no part.
        QCOMPARE(*vyr_plots::autonomy_span(AutonomySpan::LAST_MINUTES, markers, 1, data), (TimeRange{940, 1000}));
        // A run shorter than the minutes: all of it.
        QCOMPARE(*vyr_plots::autonomy_span(AutonomySpan::LAST_MINUTES, markers, 60, data),
                 (TimeRange{1.0 - WINDOW_S, 1000}));
        // Without data there is nothing to take a span from.
        QVERIFY(!vyr_plots::autonomy_span(AutonomySpan::WHOLE_RUN, markers, 10, std::nullopt));
    }

    // 0.5 V up on 0.1 F: the energy over the run's duration is the net, and the rest of the way to
    // VOVCH takes the energy still missing at that net.
    void a_rising_storage_gives_the_time_to_full_from_its_voltage() {
        const int passes = 4000;
        // The powers alone would give 1e-3 + 5e-4 - 3e-4 = 1.2e-3 W, far from the net expected
        // below, so the test shows which of the two ways was taken.
        const RunSeries run = steady_run(passes, 1e-3, 5e-4, 3e-4, 0, 3.0, 3.5);
        const auto figures = whole_run_autonomy(run, 0.1);
        QVERIFY(figures);
        // 0.05 x (12.25 - 9) = 0.1625 J over 4000 x 0.233 = 932 s makes about 1.74e-4 W.
        const double net = 0.5 * 0.1 * (3.5 * 3.5 - 3.0 * 3.0) / (passes * WINDOW_S);
        QVERIFY(figures->net.from_storage_voltage);
        QVERIFY(std::abs(figures->net.watts - net) < 1e-9);
        QCOMPARE(figures->storage_v, 3.5);
        QCOMPARE(figures->estimate.kind, AutonomyEstimate::Kind::FULL_IN);
        // From 3.5 V to 4 V, 0.05 x (16 - 12.25) = 0.1875 J are missing, which takes about 1075 s
        // at that net.
        QVERIFY(std::abs(*figures->estimate.seconds - 0.5 * 0.1 * (16 - 3.5 * 3.5) / net) < 1e-3);
    }

    // Less than five STO steps of change, or no capacitance: harvested + charger - load.
    void a_steady_storage_gives_the_measured_net() {
        struct Case {
            const char* what;
            std::optional<double> farads;
            double charger;
            double load;
            double net;
            AutonomyEstimate::Kind kind;
        };
        // The sources give 1.5e-3 W together. With the charger's 2e-4 and a load of 3e-4 the net
        // is 1.4e-3 W; a load of 2e-3 turns it to -5e-4 W, so the storage runs down. The first
        // case has the net but no capacitance to make a time of it.
        const Case cases[] = {
            {"no capacitance", std::nullopt, 0, 3e-4, 1.2e-3, AutonomyEstimate::Kind::NO_CAPACITANCE},
            {"with the charger", 0.1, 2e-4, 3e-4, 1.4e-3, AutonomyEstimate::Kind::FULL_IN},
            {"a load above the harvest", 0.1, 0, 2e-3, -5e-4, AutonomyEstimate::Kind::DISCONNECTS_IN},
            {"a load as large as the harvest", 0.1, 0, 1.5e-3, 0, AutonomyEstimate::Kind::NEUTRAL},
        };
        for (const Case& c : cases) {
            // The storage rises by four steps of 0.01875 V, 0.075 V in all, which stays below the
            // five steps that would make its voltage count.
            const RunSeries run = steady_run(1000, 1e-3, 5e-4, c.load, c.charger, 3.30, 3.30 + 4 * 0.01875);
            const auto figures = whole_run_autonomy(run, c.farads);
            QVERIFY2(figures, c.what);
            QVERIFY2(!figures->net.from_storage_voltage, c.what);
            // The tolerance allows for rounding only; the powers are the same in each pass.
            QVERIFY2(std::abs(figures->net.watts - c.net) < 1e-12, c.what);
            QVERIFY2(figures->estimate.kind == c.kind, c.what);
        }
    }

    void a_span_without_length_or_storage_has_no_figures() {
        const RunSeries run = steady_run(100, 1e-3, 5e-4, 3e-4, 0, 3.0, 3.5);
        // A span from 5 to 5 has no length.
        QVERIFY(!vyr_plots::span_autonomy(vyr_monitoring::span_statistics(run, 5, 5), 0.1, THRESHOLDS, 0.01));
        // The run ends at 100 x 0.233 = 23.3 s, so this span holds no storage value.
        QVERIFY(!vyr_plots::span_autonomy(vyr_monitoring::span_statistics(run, 500, 600), 0.1, THRESHOLDS, 0.01));
    }

    // A value the log left out stays out of its own channel, the row's others are kept.
    void a_replayed_log_becomes_a_run_row_by_row() {
        std::string csv;
        // The header follows the program's own field list, while the rows below are written out: a
        // change to the fields needs new rows here.
        for (const char* field : vyr_monitoring::DATA_LOGGING_FIELDS)
            csv += std::string(csv.empty() ? "" : ",") + field;
        csv += "\r\n";
        csv += "0.233,100,1e-3,0.1,200,2e-3,0.2,3e-3,0.3,50,5e-4,0.05,1.23,CV,3.1,25\r\n";
        // The "nan" stands in the power of the second source.
        csv += "0.466,100,1e-3,0.1,200,nan,0.2,3e-3,0.3,50,5e-4,0.05,1.23,CV,3.2,25\r\n";
        csv += "0.699,100,1e-3,0.1,200,2e-3,0.2,3e-3,0.3,50,5e-4,0.05,1.23,CV,3.3,25\r\n";
        const RunSeries run = vyr_plots::replay_run_series(vyr_monitoring::parse_data_log(csv));
        QCOMPARE(run[RunChannel::SRC1_W].size(), std::size_t{3});
        QCOMPARE(run[RunChannel::SRC2_W].size(), std::size_t{2});
        // An index counts the values of a channel, not the rows: the second value of this channel
        // comes from the third row.
        QCOMPARE(run[RunChannel::SRC2_W].at(1).t, 0.699);
        QCOMPARE(run[RunChannel::STORAGE_V].at(2).value, 3.3);
        QVERIFY(run[RunChannel::CHG5V_W].empty());
        QVERIFY(run.monitor_error_times().empty());
        const auto statistics = vyr_monitoring::span_statistics(run, 0, 0.699);
        // The window without a value is not counted as zero: two windows for this source, three
        // for the load.
        QCOMPARE(statistics.channels[static_cast<std::size_t>(vyr_monitoring::SpanChannel::SRC2)].windows,
                 std::int64_t{2});
        QCOMPARE(statistics.channels[static_cast<std::size_t>(vyr_monitoring::SpanChannel::LOAD)].windows,
                 std::int64_t{3});
    }

    // The raw section as a run writes it; the interpreted section names the thresholds too.
    void a_logs_thresholds_come_from_its_raw_registers() {
        const auto folder = fresh_folder("thresholds");
        const auto& chip = vyri2c::VYR58641B::get();
        // The raw codes and the interpreted voltages written below disagree on purpose: if the
        // thresholds were taken from the interpreted 3.5 and 4.5, the comparison at the end would
        // fail.
        const vyri2c::Value snapshot =
            vyri2c::Value::map({{"VERSION", 5}, {"VOVDIS", 6}, {"VCHRDY", 5}, {"VOVCH", 40}, {"APM", 0x1F}});
        vyr_monitoring::write_config_text(folder / "run1_config.txt",
                                          {"2024-03-05 09:07:01", {1.0, 1.0, 1.0}, vyr_monitoring::Thermistor{}},
                                          snapshot,
                                          vyri2c::Value::map({{"VOVDIS", 3.5}, {"VOVCH", 4.5}}));
        // Everything but the three threshold registers stays 0; the other bytes are not meant to
        // matter for the thresholds.
        std::vector<int> image(chip.REG().get_register_count(), 0);
        image[static_cast<std::size_t>(chip.REG()["VOVDIS"].address)] = 6;
        image[static_cast<std::size_t>(chip.REG()["VCHRDY"].address)] = 5;
        image[static_cast<std::size_t>(chip.REG()["VOVCH"].address)] = 40;
        // No data file is written here: its path serves to find run1_config.txt beside it.
        QCOMPARE(vyr_plots::data_log_storage_thresholds(folder / "run1_data.csv"),
                 vyr_plots::storage_thresholds(image));
    }

    void a_log_without_its_thresholds_says_which_file() {
        const auto folder = fresh_folder("missing");
        // Turns the outcome into one string, with the kind of exception in front, so that a single
        // comparison checks both type and text.
        const auto message = [](const std::filesystem::path& csv) {
            try {
                vyr_plots::data_log_storage_thresholds(csv);
            } catch (const vyri2c::FileError& e) {
                return "file: " + std::string(e.what());
            } catch (const vyri2c::FormatError& e) {
                return "format: " + std::string(e.what());
            }
            return std::string("no error");
        };
        // The folder is fresh, so the configuration text cannot be there.
        QCOMPARE(message(folder / "run1_data.csv"),
                 std::string("file: run1_config.txt could not be read beside the data log"));
        // Without the "_data" ending, no name for the configuration text can be derived. Only the
        // start of this message is fixed.
        QVERIFY(message(folder / "run1.csv").starts_with("file: run1.csv is not named as a data log"));
        // VOVCH stands after an empty line, outside the raw section, so it must not be taken
        // although the line itself reads like a register. The temporary stream closes the file at
        // the end of the statement.
        std::ofstream(folder / "run2_config.txt") << "# The following is the real vyr configuration given with the "
                                                     "\"raw\" or hexadecimal values\nVOVDIS: 0x06\nVCHRDY: 0x05\n"
                                                     "\nVOVCH: 0x28\n";
        QCOMPARE(message(folder / "run2_data.csv"),
                 std::string("format: run2_config.txt holds no raw VOVCH register to take the storage thresholds "
                             "from"));
    }
};

// Provides main() and runs the slots. The class is defined in a source file, so the meta-object
// code has to be included after it.
QTEST_MAIN(MarkerLogicTest)
#include "marker_logic_test.moc"
