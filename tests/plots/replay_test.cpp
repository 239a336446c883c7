/*
 * Checks how the plots window shows a recorded data log in place of a live run. Helpers build CSV
 * text row by row from known powers, energies and voltages, so that the expected labels, readouts
 * and axis positions follow by arithmetic. The text is parsed from memory or by way of a file, the
 * log is handed to the window, and the charts, ledger, markers and autonomy labels are read back
 * by object name. The last test goes from a live run to a replay and back.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <fstream>
#include <string>
#include <vector>

#include "plots_test_support.hpp"
#include "vyr_controller/plots/replay_run_series.hpp"
#include "vyr_controller/plots/storage_thresholds.hpp"
#include "vyr_monitoring/autonomy.hpp"
#include "vyr_monitoring/data_log.hpp"
#include "vyr_monitoring/data_log_replay.hpp"
#include "vyr_monitoring/span_statistics.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyri2c/core/errors.hpp"

using plots_test::Window;

namespace {

// A data log row: TIME, the sources' and the load's W and J, the storage voltage, the temperature.
std::string row(double time, double src1_w, double src2_w, double load_w, double joules, double sto,
                double temperature) {
    // Ten significant digits drop binary rounding noise, so that 0.233 * 20 is written as 4.66.
    const auto text = [](double value) { return QString::number(value, 'g', 10); };
    // The order must be that of DATA_LOGGING_FIELDS, which the callers write as the header. The
    // sources share one energy, their sum has twice it and the load half: 0.2 J gives 0.2, 0.2,
    // 0.4 and 0.1.
    const QStringList fields = {text(time),   "100",        text(src1_w), text(joules), "200",
                                text(src2_w), text(joules), text(src1_w + src2_w),      text(2 * joules),
                                "50",         text(load_w), text(joules / 2),           "1.23",
                                "CV",         text(sto),    text(temperature)};
    return (fields.join(',') + "\r\n").toStdString();
}

// Two segments: the second starts when TIME goes back, as after an energy reset.
vyr_monitoring::ReplayedLog two_segment_log() {
    std::string csv;
    for (const char* field : vyr_monitoring::DATA_LOGGING_FIELDS) csv += std::string(csv.empty() ? "" : ",") + field;
    csv += "\r\n";
    // Twenty rows up to 4.66 s: the storage goes from 3.01 V to 3.20 V and the energies reach 0.20
    // J.
    for (int i = 1; i <= 20; ++i) csv += row(0.233 * i, 1e-3, 2e-3, 5e-4, 0.01 * i, 3.0 + 0.01 * i, 25.0 + 0.1 * i);
    // TIME falls from 4.66 back to 0.233, which starts the second segment. The energies restart
    // too and end at 0.10 J, so a source's total over the log is 0.20 + 0.10 = 0.30 J.
    for (int i = 1; i <= 10; ++i) csv += row(0.233 * i, 1e-3, 2e-3, 5e-4, 0.01 * i, 3.2, 27.0);
    return vyr_monitoring::parse_data_log(csv);
}

// 1000 rows over 233 s: SRC1 1 mW, SRC2 2 mW, the load 0.5 mW, the storage from 3.0 V up to 3.5 V.
std::string rising_log() {
    std::string csv;
    for (const char* field : vyr_monitoring::DATA_LOGGING_FIELDS) csv += std::string(csv.empty() ? "" : ",") + field;
    csv += "\r\n";
    // 0.5 * i is a double before the division, so the storage climbs evenly; with 999 as divisor
    // the last row reaches 3.5 V at 233 s.
    for (int i = 0; i < 1000; ++i) csv += row(0.233 * (i + 1), 1e-3, 2e-3, 5e-4, 0.01, 3.0 + 0.5 * i / 999, 25.0);
    return csv;
}

// The chip's reset thresholds, as a run records them beside its log.
const vyri2c::Value SNAPSHOT = vyri2c::Value::map({{"VERSION", 5}, {"VOVDIS", 6}, {"VCHRDY", 5}, {"VOVCH", 58}});

// Puts the SNAPSHOT codes at their register addresses in an otherwise zero image and has the
// library turn it into thresholds, from which the marker test works out the time to full.
vyr_plots::StorageThresholds snapshot_thresholds() {
    const auto& chip = vyri2c::VYR58641B::get();
    std::vector<int> image(chip.REG().get_register_count(), 0);
    for (const auto& [name, code] : SNAPSHOT.as_map())
        image[static_cast<std::size_t>(chip.REG()[name.as_text()].address)] = static_cast<int>(code.as_int());
    return vyr_plots::storage_thresholds(image);
}

// findChild gives null for an unknown name and the result is used at once, so the id must be that
// of an existing label.
QString text(const Window& window, const char* id) { return window.plots->findChild<QLabel*>(id)->text(); }

}  // namespace

class ReplayTest : public QObject {
    Q_OBJECT

private slots:
    void a_replay_shows_the_logs_segments_read_only() {
        const auto folder = plots_test::enter_test_folder();
        Window window;
        // The log is parsed already, so this path need not exist; its file name goes into the
        // title.
        window.plots->show_replay(two_segment_log(), "/logs/run1_data.csv");
        QVERIFY(window.plots->windowTitle().contains("run1_data.csv"));
        QVERIFY(window.plots->replaying());
        QCOMPARE(window.plots->findChild<QComboBox*>("PLOT_SPAN")->currentText(), QString("All"));

        for (const char* name : {"SRC1", "SRC2", "SRC1+SRC2", "LOAD"})
            QCOMPARE(window.drawn("POWER_CHART", name).size(), std::size_t{2});
        const auto storage = window.drawn("STORAGE_CHART", "STO");
        QCOMPARE(storage.size(), std::size_t{2});
        QCOMPARE(storage[0]->count(), 20);
        // The second segment goes on where the first ended.
        QCOMPARE(storage[1]->at(0).x(), 0.233 * 20 + 0.233);
        QVERIFY(window.plots->findChild<QChartView*>("TEMPERATURE_CHART")->isVisible());
        QCOMPARE(window.drawn("TEMPERATURE_CHART", "Temperature").size(), std::size_t{2});
        QVERIFY(window.plots->findChild<QCheckBox*>("SHOW_CHG5V") == nullptr);
        // The first row read back: 5e-4 W shows as 500 µW, the storage is 3.0 + 0.01 V and the
        // temperature 25.0 + 0.1 °C.
        QCOMPARE(window.plots->readout_text(0.233),
                 QString("t = 0.233 s    SRC1 1.00 mW    SRC2 2.00 mW    SRC1+SRC2 3.00 mW    LOAD 500 µW    "
                         "STO 3.01 V    Temperature 25.1 °C"));

        const auto label = [&](const char* id) { return window.plots->findChild<QLabel*>(id)->text(); };
        QCOMPARE(label("LEDGER_CHG5V_J"), QString("not logged"));
        // Totals run over both segments: 200 + 100 mJ, and below 20 + 10 windows.
        QCOMPARE(label("LEDGER_SRC1_J"), QString("300 mJ"));
        QCOMPARE(label("LEDGER_WINDOWS_RECEIVED"), QString("30"));
        QCOMPARE(label("LEDGER_MONITOR_ERROR_WINDOWS"), QString("—"));
        QCOMPARE(label("LEDGER_STORAGE_V"), QString("3.01 V → 3.20 V"));
        // During a replay, the passes of a live run are refused with an assertion; start_run()
        // ends that state.
        QVERIFY_THROWS_EXCEPTION(vyri2c::AssertionError, window.add_synthetic_passes(0, 1));

        QTest::qWait(20);
        const QImage picture = plots_test::grab(*window.plots, "charts_replay");
        QVERIFY(picture.save(QString::fromStdString((folder / "replay.png").string())));
    }

    // A replay shows the whole log however long it is, as before.
    void a_long_replay_shows_whole() {
        std::string csv;
        for (const char* field : vyr_monitoring::DATA_LOGGING_FIELDS)
            csv += std::string(csv.empty() ? "" : ",") + field;
        csv += "\r\n";
        const int rows = 5000;  // about 19 minutes
        for (int i = 1; i <= rows; ++i) csv += row(0.233 * i, 1e-3, 2e-3, 5e-4, 0.01 * i, 3.2, 25.0);
        Window window;
        window.plots->show_replay(vyr_monitoring::parse_data_log(csv), "long_data.csv");
        window.plots->redraw();
        QCOMPARE(window.plots->findChild<QComboBox*>("PLOT_SPAN")->currentText(), QString("All"));
        // The range starts at the first row's time, not at zero, and ends at 5000 * 0.233 = 1165
        // s.
        QCOMPARE(window.plots->visible_range(), (vyr_plots::TimeRange{0.233, 1165.0}));
    }

    // The markers and the autonomy measure a replayed log as a live run, with the thresholds its
    // run recorded beside it; the log has no charger and no monitor flags.
    void a_replay_with_markers_and_its_autonomy() {
        const auto folder = plots_test::enter_test_folder();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read.
        std::ofstream(folder / "run1_data.csv", std::ios::binary) << rising_log();
        // The configuration is found by its name beside the log: run1_data.csv goes with
        // run1_config.txt.
        vyr_monitoring::write_config_text(folder / "run1_config.txt",
                                          {"2024-03-05 09:07:01", {1.0, 1.0, 1.0}, vyr_monitoring::Thermistor{}},
                                          SNAPSHOT, vyri2c::Value());
        auto log = vyr_monitoring::read_data_log(folder / "run1_data.csv");
        // Must come before show_replay(), which is given the log by move. The series is the
        // reference for the copied statistics.
        const vyr_monitoring::RunSeries run = vyr_plots::replay_run_series(log);
        Window window;
        window.plots->show_replay(std::move(log), folder / "run1_data.csv");
        window.plots->redraw();
        const auto thresholds = snapshot_thresholds();
        QVERIFY(window.plots->findChild<QCheckBox*>("SHOW_VOVCH")->isVisible());

        // A lone marker: its window's values, though the log has no charger.
        window.click_at("POWER_CHART", 40);
        QTRY_COMPARE(text(window, "MARKER_HEADER_AVERAGE"), QString("<b>Power</b>"));
        QCOMPARE(text(window, "MARKER_SRC1_AVERAGE"), QString("1.00 mW"));
        QCOMPARE(text(window, "MARKER_HARVESTED_AVERAGE"), QString("3.00 mW"));
        QCOMPARE(text(window, "MARKER_CHG5V_AVERAGE"), QString("not logged"));
        QVERIFY(text(window, "MARKER_STORAGE_A").endsWith(" V"));
        // The second click sets marker B, and the labels then describe the span between the two
        // markers.
        window.click_at("STORAGE_CHART", 200);
        QTRY_VERIFY(text(window, "MARKER_B") != "—");
        QCOMPARE(text(window, "MARKER_SRC2_AVERAGE"), QString("2.00 mW"));
        QCOMPARE(text(window, "MARKER_HARVESTED_MIN"), QString("3.00 mW"));
        QCOMPARE(text(window, "MARKER_CHG5V_AVERAGE"), QString("not logged"));
        QCOMPARE(text(window, "MARKER_MONITOR_ERRORS"), QString("not logged"));
        QTest::mouseClick(window.plots->findChild<QPushButton*>("MARKER_COPY"), Qt::LeftButton);
        const auto markers = window.plots->markers();
        QCOMPARE(window.dialogs->clipboard,
                 vyr_monitoring::span_statistics_tsv(vyr_monitoring::span_statistics(run, *markers.a(), *markers.b())));

        QTRY_COMPARE(text(window, "AUTONOMY_ESTIMATE"), QString("enter the storage capacitance to estimate it"));
        window.plots->set_storage_capacitance(0.1);
        QCOMPARE(window.plots->findChild<QLineEdit*>("STORAGE_CAPACITANCE_F")->text(), QString("0.1"));
        // Energy gained by the storage, C/2 times the difference of the squared voltages, over the
        // run's time: 0.05 * (12.25 - 9) / 233 = 697 µW.
        const double net = 0.5 * 0.1 * (3.5 * 3.5 - 3.0 * 3.0) / 233;
        // The energy still missing up to VOVCH, divided by the net power, gives seconds.
        const double to_full = 0.5 * 0.1 * (thresholds.vovch * thresholds.vovch - 3.5 * 3.5) / net;
        QTRY_COMPARE(text(window, "AUTONOMY_ESTIMATE"),
                     QString::fromStdString("full in " + vyr_monitoring::autonomy_duration_text(to_full)));
        QCOMPARE(text(window, "AUTONOMY_NET"), QString("net +697 µW from the storage voltage"));
        QTest::qWait(20);
        plots_test::grab(*window.plots, "charts_replay_markers");
    }

    // The log is the same but no run2_config.txt is written, so the estimate names the file it
    // lacks and the VOVCH check box stays hidden.
    void a_replay_without_its_configuration_says_so() {
        const auto folder = plots_test::enter_test_folder();
        std::ofstream(folder / "run2_data.csv", std::ios::binary) << rising_log();
        Window window;
        window.plots->show_replay(vyr_monitoring::read_data_log(folder / "run2_data.csv"), folder / "run2_data.csv");
        QTRY_COMPARE(text(window, "AUTONOMY_ESTIMATE"),
                     QString("VOVCH and VOVDIS are not known: run2_config.txt could not be read beside the data log"));
        QVERIFY(!window.plots->findChild<QCheckBox*>("SHOW_VOVCH")->isVisible());
    }

    // A replay between two runs must leave nothing behind: the live marks go when it opens, and
    // start_run() removes its title, curves and temperature chart.
    void a_run_after_a_replay_is_live_again() {
        Window window;
        window.plots->start_run();
        window.plots->add_pass(1, fixtures::synthetic_pass(0), {}, true);
        window.plots->show_replay(two_segment_log(), "run1_data.csv");
        QCOMPARE(window.marks("POWER_CHART")->count(), 0);
        window.plots->start_run();
        QVERIFY(!window.plots->replaying());
        QVERIFY(!window.plots->windowTitle().contains("run1_data.csv"));
        QVERIFY(!window.plots->findChild<QChartView*>("TEMPERATURE_CHART")->isVisible());
        QVERIFY(window.drawn("POWER_CHART", "SRC1").empty());
        window.add_synthetic_passes(0, 10);
        window.plots->redraw();
        QCOMPARE(window.drawn("POWER_CHART", "CHG5V").size(), std::size_t{1});
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp; without
// it the meta-object would be missing at link time.
QTEST_MAIN(ReplayTest)
#include "replay_test.moc"
