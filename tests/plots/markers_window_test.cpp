/*
 * Drives a whole plots window through clicks, drags, keys and typed values, and checks the two
 * time markers, the table of statistics for the span between them and the autonomy estimate. Known
 * passes go both to the window and to a RunSeries held by the test, so that labels can be compared
 * with figures worked out by hand or with span_statistics() over that second series. Markers
 * change at once, while the table and the estimate are refigured a little later; marker times are
 * therefore read directly, but the first label expected to change is waited for with a QTRY_
 * macro.
 */
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "plots_test_support.hpp"
#include "vyr_controller/plots/quantity_text.hpp"
#include "vyr_monitoring/span_statistics.hpp"
#include "vyri2c/core/si_format.hpp"

using plots_test::Window;
using vyr_monitoring::RunSeries;

namespace {

// Seconds from one pass to the next. A thousand passes end at 1000 * 0.233 = 233.0 s, which the
// autonomy texts are checked against.
constexpr double WINDOW_S = 0.233;

// 1000 windows: SRC1 at 1 mW, then 2 mW from the 500th; SRC2 0.5 mW; the load 0.3 mW; no charger;
// the storage from 3.0 V up to 3.5 V, evenly. Each pass also goes into run, the test's own copy.
void add_known_passes(const Window& window, RunSeries& run, bool monitor_errors = false) {
    for (int i = 0; i < 1000; ++i) {
        // The order is SRC1, SRC2, load, charger, storage voltage. 0.5 * i is already a double
        // when it is divided, so nothing is truncated, and 999 rather than 1000 makes the last
        // pass 3.5 V, the voltage the time to full starts from.
        const std::array<double, 5> values = {i < 500 ? 1e-3 : 2e-3, 5e-4, 3e-4, 0, 3.0 + 0.5 * i / 999};
        // The first pass is at 0.233 s, the last at 233.0 s. SRC1 steps up between i = 499 at
        // 116.5 s and i = 500 at 116.733 s.
        const double t = (i + 1) * WINDOW_S;
        const bool flagged = monitor_errors && i % 100 == 0;
        window.plots->add_pass(t, values, {}, flagged);
        run.add_pass(t, values, flagged);
    }
}

// The id has to be the object name of a QLabel inside the window, as the pointer found is used
// without a check.
QString text(const Window& window, const char* id) { return window.plots->findChild<QLabel*>(id)->text(); }

// span has to be the exact text of an entry: findText() gives -1 for anything else, and that index
// leaves the box with nothing selected.
void choose_autonomy_span(const Window& window, const char* span) {
    auto* box = window.plots->findChild<QComboBox*>("AUTONOMY_SPAN");
    box->setCurrentIndex(box->findText(span));
}

// setText() emits textChanged but not editingFinished, so the tests rely on the window taking up
// the value without Return or a change of focus.
void set_capacitance(const Window& window, const char* farads) {
    window.plots->findChild<QLineEdit*>("STORAGE_CAPACITANCE_F")->setText(farads);
}

// The run from 0 to its end at 233 s, all of it on the charts.
void start_known_run(const Window& window, RunSeries& run) {
    window.plots->start_run();
    // With the whole run in view, a test can click on any time up to 233 s without scrolling
    // first.
    plots_test::choose_span(*window.plots, "All");
    add_known_passes(window, run);
    window.plots->redraw();
}

}  // namespace

// Qt Test runs each private slot as a test. Each builds its own Window, so no marker, span or
// typed value carries over from one to the next.
class MarkersWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Distance alone decides which marker a third click moves. From 50 and 150 s, a click at 120
    // is 70 s from A but 30 s from B, so B moves; the click at 70 is then 20 s from A and 50 s
    // from B, so A moves.
    void clicks_place_a_then_b_and_a_third_moves_the_nearer() {
        Window window;
        RunSeries run;
        start_known_run(window, run);
        // A click falls on a whole pixel, so a marker may miss the time asked for by as much as
        // one pixel covers.
        const double pixel = window.pixel_seconds("POWER_CHART");
        window.click_at("POWER_CHART", 50);
        QVERIFY(std::abs(*window.plots->markers().a() - 50) <= pixel);
        QVERIFY(!window.plots->markers().b());
        // The other chart places B; both show both.
        window.click_at("STORAGE_CHART", 150);
        QVERIFY(std::abs(*window.plots->markers().b() - 150) <= pixel);
        for (const char* chart : {"POWER_CHART", "STORAGE_CHART"}) {
            const QStringList labels = window.marker_labels(chart);
            QCOMPARE(labels.size(), 2);
            // A click that lands slightly early reads 49.9 instead of 50.0, hence the two accepted
            // beginnings.
            QVERIFY2(labels[0].startsWith("A 50.") || labels[0].startsWith("A 49."), qPrintable(labels[0]));
            QVERIFY2(labels[1].startsWith("B 150.") || labels[1].startsWith("B 149."), qPrintable(labels[1]));
        }
        window.click_at("POWER_CHART", 120);
        QVERIFY(std::abs(*window.plots->markers().a() - 50) <= pixel);
        QVERIFY(std::abs(*window.plots->markers().b() - 120) <= pixel);
        window.click_at("POWER_CHART", 70);
        QVERIFY(std::abs(*window.plots->markers().a() - 70) <= pixel);
        QVERIFY(std::abs(*window.plots->markers().b() - 120) <= pixel);
    }

    // The names follow the order in time, not the marker that was grabbed: once A is dragged from
    // 100 s past B, the one resting at 150 s is called A and the dragged one B. Each drag starts
    // where the one before it left a marker, so the order of the steps matters.
    void dragging_moves_a_marker() {
        Window window;
        RunSeries run;
        start_known_run(window, run);
        const double pixel = window.pixel_seconds("POWER_CHART");
        window.click_at("POWER_CHART", 50);
        window.click_at("POWER_CHART", 150);
        window.drag("POWER_CHART", 50, 100);
        QVERIFY(std::abs(*window.plots->markers().a() - 100) <= 2 * pixel);
        QVERIFY(std::abs(*window.plots->markers().b() - 150) <= pixel);
        // Past the other marker, the dragged one is the later: B.
        window.drag("STORAGE_CHART", 100, 200);
        QVERIFY(std::abs(*window.plots->markers().a() - 150) <= pixel);
        QVERIFY(std::abs(*window.plots->markers().b() - 200) <= 2 * pixel);
        // Beyond the plot area the marker stops at its edge.
        window.drag("POWER_CHART", 200, 400);
        // The run ends at 233 s, so 400 s is outside the view and its right end is as far as B
        // gets.
        QVERIFY(std::abs(*window.plots->markers().b() - window.plots->visible_range().t1) <= pixel);
    }

    // Each way of clearing gets a new window with both markers placed, so none can pass on the
    // work of another.
    void delete_escape_and_the_button_clear_them() {
        const auto by_key = [](Qt::Key key) {
            // key is captured by value because the returned function is called after by_key() and
            // its parameter are gone.
            return [key](const Window& window) { QTest::keyClick(window.plots.get(), key); };
        };
        const auto by_button = [](const Window& window) {
            QTest::mouseClick(window.plots->findChild<QPushButton*>("MARKER_CLEAR"), Qt::LeftButton);
        };
        const std::pair<const char*, std::function<void(const Window&)>> ways[] = {
            {"Delete", by_key(Qt::Key_Delete)}, {"Escape", by_key(Qt::Key_Escape)}, {"button", by_button}};
        for (const auto& [name, clear] : ways) {
            Window window;
            RunSeries run;
            start_known_run(window, run);
            window.click_at("POWER_CHART", 50);
            window.click_at("POWER_CHART", 150);
            // Waits until the table shows figures. Otherwise the dash expected after clearing
            // could be the one from before the statistics were first worked out.
            QTRY_VERIFY(text(window, "MARKER_SRC1_WINDOWS") != "—");
            clear(window);
            // Markers and chart labels have to be gone as soon as clear() returns; only the table
            // is given time to follow.
            QVERIFY2(window.plots->markers().empty(), name);
            QVERIFY2(window.marker_labels("POWER_CHART").isEmpty(), name);
            QTRY_COMPARE(text(window, "MARKER_SRC1_WINDOWS"), QString("—"));
            QVERIFY(!window.plots->findChild<QPushButton*>("MARKER_COPY")->isEnabled());
        }
    }

    // The markers stay at their run time while the view follows the run or is scrolled.
    void markers_keep_their_run_time_as_the_view_moves() {
        Window window;
        window.plots->start_run();
        window.add_synthetic_passes(0, 1000);
        plots_test::choose_span(*window.plots, "1 min");
        window.plots->redraw();
        const double last = fixtures::synthetic_time(999);
        // Both times have to stay in view after some 20 s more of passes. The minute shown then
        // starts about 40 s before last, still ahead of A at last - 30.
        window.click_at("POWER_CHART", last - 30);
        window.click_at("POWER_CHART", last - 10);
        // Kept as a copy, to compare with what the window holds after the view has moved.
        const vyr_plots::MarkerPair placed = window.plots->markers();
        window.add_synthetic_passes(1000, 86);  // about 20 s on
        window.plots->redraw();
        QCOMPARE(window.plots->markers(), placed);
        // Shows that the view really followed the new passes; without that, unmoved markers would
        // prove nothing.
        QVERIFY(window.plots->visible_range().t1 > last + 19);
        // The lines moved left with their times: A is where the chart shows its time.
        const auto a_label = [&window] {
            // Finds A's label among the chart's child items by its visible text. If there is none,
            // the -1 returned is too far left of the expected place and the comparison fails.
            for (QGraphicsItem* item : window.chart("POWER_CHART")->childItems()) {
                const auto* label = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item);
                if (label != nullptr && label->isVisible() && label->text().startsWith("A ")) return label->pos().x();
            }
            return -1.0;
        };
        const QRectF area = window.chart("POWER_CHART")->plotArea();
        const vyr_plots::TimeRange range = window.plots->visible_range();
        // Maps A's time linearly onto the plot area: about 10 s into a view of 60 s is a sixth of
        // the way across. A child item's pos() and plotArea() are both in the chart's coordinates,
        // so the two can be compared directly.
        const double a_x = area.left() + (*placed.a() - range.t0) / (range.t1 - range.t0) * area.width();
        QVERIFY2(std::abs(a_label() - a_x) < 8, qPrintable(QString::number(a_label()) + " " + QString::number(a_x)));
        // Scrolled back to the run's start, neither is in view, and neither moved.
        window.plots->findChild<QScrollBar*>("PLOT_SCROLL")->setValue(0);
        window.plots->redraw();
        QVERIFY(window.marker_labels("POWER_CHART").isEmpty());
        QCOMPARE(window.plots->markers(), placed);
    }

    // A lone marker gives the values of the one window under it, so the maximum stays empty and
    // storage B is a dash. The second marker turns the same cells into averages, extremes and
    // energies over the span, which the header's change from Power to Average announces.
    void the_table_shows_the_span_and_a_lone_markers_window() {
        Window window;
        RunSeries run;
        start_known_run(window, run);
        window.click_at("POWER_CHART", 60.1);
        // Only the header is waited for, so the cells read after it have to be filled by the same
        // refresh.
        QTRY_COMPARE(text(window, "MARKER_HEADER_AVERAGE"), QString("<b>Power</b>"));
        QCOMPARE(text(window, "MARKER_SRC1_AVERAGE"), QString("1.00 mW"));
        QCOMPARE(text(window, "MARKER_SRC2_AVERAGE"), QString("500 µW"));
        QCOMPARE(text(window, "MARKER_LOAD_AVERAGE"), QString("300 µW"));
        QCOMPARE(text(window, "MARKER_CHG5V_AVERAGE"), QString("0 W"));
        // The sum of the two sources, 1.00 mW and 0.50 mW, as the charger gives nothing.
        QCOMPARE(text(window, "MARKER_HARVESTED_AVERAGE"), QString("1.50 mW"));
        QCOMPARE(text(window, "MARKER_SRC1_MAX"), QString());
        QVERIFY(text(window, "MARKER_STORAGE_A").endsWith(" V"));
        QCOMPARE(text(window, "MARKER_STORAGE_B"), QString("—"));

        // Across the step of SRC1 at the 500th window (116.5 s).
        window.click_at("POWER_CHART", 180);
        QTRY_COMPARE(text(window, "MARKER_HEADER_AVERAGE"), QString("<b>Average</b>"));
        const auto markers = window.plots->markers();
        // Uses the times the markers really have, since the clicks at 60.1 s and 180 s were
        // rounded to pixels.
        const auto statistics = vyr_monitoring::span_statistics(run, *markers.a(), *markers.b());
        QCOMPARE(text(window, "MARKER_SRC1_MIN"), QString("1.00 mW"));
        QCOMPARE(text(window, "MARKER_SRC1_MAX"), QString("2.00 mW"));
        QCOMPARE(text(window, "MARKER_SRC2_MIN"), QString("500 µW"));
        // The highest sum within one window, found after the step: 2.00 mW + 0.50 mW.
        QCOMPARE(text(window, "MARKER_HARVESTED_MAX"), QString("2.50 mW"));
        QCOMPARE(text(window, "MARKER_LOAD_AVERAGE"), QString("300 µW"));
        // About 120 s: SRC1 half of it at 1 mW and half at 2 mW, the load 0.3 mW throughout.
        QVERIFY(text(window, "MARKER_SRC1_AVERAGE").startsWith("1.4") ||
                text(window, "MARKER_SRC1_AVERAGE").startsWith("1.5"));
        // With a constant load the energy is simply power times duration, about 0.3 mW * 120 s =
        // 36 mJ, so this check doesn't lean on the way span_statistics() adds up energy.
        QCOMPARE(text(window, "MARKER_LOAD_ENERGY"), QString::fromStdString(vyri2c::si_format(
                                                         3e-4 * statistics.duration_s(), "J")));
        const int windows = text(window, "MARKER_SRC1_WINDOWS").toInt();
        // About 119.9 / 0.233 = 515 windows, with two either way allowed for the ends of the span.
        // Text that is no number converts to 0 and fails.
        QVERIFY2(std::abs(windows - statistics.duration_s() / WINDOW_S) <= 2, qPrintable(QString::number(windows)));
        QCOMPARE(text(window, "MARKER_CHG5V_ENERGY"), QString("0 J"));
        QCOMPARE(text(window, "MARKER_DURATION"), vyr_plots::duration_text(*markers.b() - *markers.a()));
        QCOMPARE(text(window, "MARKER_STORAGE_A"), vyr_plots::quantity_text(*statistics.storage_a_v, "V"));
        QCOMPARE(text(window, "MARKER_STORAGE_B"), vyr_plots::quantity_text(*statistics.storage_b_v, "V"));
        QCOMPARE(text(window, "MARKER_STORAGE_CHANGE"), vyr_plots::quantity_text(*statistics.storage_change_v(), "V"));
        QCOMPARE(text(window, "MARKER_MONITOR_ERRORS"), QString("0"));
    }

    void copy_puts_the_span_statistics_on_the_clipboard() {
        Window window;
        window.plots->start_run();
        plots_test::choose_span(*window.plots, "All");
        RunSeries run;
        add_known_passes(window, run, true);
        window.plots->redraw();
        auto* copy = window.plots->findChild<QPushButton*>("MARKER_COPY");
        window.click_at("POWER_CHART", 30);
        QTRY_COMPARE(text(window, "MARKER_HEADER_AVERAGE"), QString("<b>Power</b>"));
        // One marker makes no span to copy. The header is waited for first, so the button is
        // checked after the window has dealt with the marker.
        QVERIFY(!copy->isEnabled());
        window.click_at("POWER_CHART", 200);
        QTRY_VERIFY(copy->isEnabled());
        QTest::mouseClick(copy, Qt::LeftButton);
        const auto markers = window.plots->markers();
        const auto statistics = vyr_monitoring::span_statistics(run, *markers.a(), *markers.b());
        QCOMPARE(window.dialogs->clipboard, vyr_monitoring::span_statistics_tsv(statistics));
        // Every hundredth pass is flagged, starting with i = 0. Between 30 s and 200 s that is i =
        // 200 at 46.8 s up to i = 800 at 186.6 s, seven in all.
        QVERIFY(statistics.monitor_error_windows >= 7);
        QCOMPARE(text(window, "MARKER_MONITOR_ERRORS"), QString::number(statistics.monitor_error_windows));
        // Cells for a spreadsheet: a header and a row per channel of as many tab-separated cells.
        const QStringList rows = QString::fromStdString(window.dialogs->clipboard).split('\n');
        QCOMPARE(rows[0].count('\t'), 5);
        QCOMPARE(rows[1].section('\t', 0, 0), QString("SRC1"));
        QCOMPARE(rows[1].count('\t'), 5);
    }

    // 0.5 V up over 233 s on 0.1 F is 163 mJ, 697 µW; the 188 mJ still missing to VOVCH at 4 V
    // then take 269 s.
    void the_autonomy_panel_tells_what_is_missing_and_the_time_to_full() {
        Window window;
        RunSeries run;
        start_known_run(window, run);
        QTRY_COMPARE(text(window, "AUTONOMY_ESTIMATE"),
                     QString("The run's storage thresholds VOVCH and VOVDIS are not known."));
        window.plots->set_storage_thresholds(vyr_plots::StorageThresholds{2.5, 3.0, 4.0});
        QTRY_COMPARE(text(window, "AUTONOMY_ESTIMATE"), QString("enter the storage capacitance to estimate it"));
        // Without a capacitance the net comes from the measured powers: harvested averages (1.5 +
        // 2.5) / 2 = 2.0 mW, and less the load's 0.3 mW that is 1.70 mW.
        QCOMPARE(text(window, "AUTONOMY_NET"), QString("net +1.70 mW before converter losses"));
        QCOMPARE(text(window, "AUTONOMY_SPAN_TEXT"), QString("3 min 53 s, 0.0 s to 233.0 s"));
        set_capacitance(window, "0.1");
        // Energy goes with the square of the voltage: 0.5 * 0.1 * (3.5² - 3.0²) = 162.5 mJ gained,
        // and 0.5 * 0.1 * (4.0² - 3.5²) = 187.5 mJ to go. The 269 s are shown in whole minutes.
        QTRY_COMPARE(text(window, "AUTONOMY_ESTIMATE"), QString("full in 4 min"));
        QCOMPARE(text(window, "AUTONOMY_NET"), QString("net +697 µW from the storage voltage"));
        QCOMPARE(text(window, "AUTONOMY_STORAGE"), QString("3.50 V (VOVCH 4.00 V, VOVDIS 2.50 V)"));

        // Text that is no number puts a request in place of the estimate; a valid percentage
        // brings the same estimate back.
        window.plots->findChild<QLineEdit*>("AUTONOMY_TOLERANCE_PERCENT")->setText("a lot");
        QTRY_COMPARE(text(window, "AUTONOMY_ESTIMATE"),
                     QString("Give the energy-neutral tolerance as a percentage of the harvested power, such as 1."));
        window.plots->findChild<QLineEdit*>("AUTONOMY_TOLERANCE_PERCENT")->setText("1");
        QTRY_COMPARE(text(window, "AUTONOMY_ESTIMATE"), QString("full in 4 min"));
    }

    void the_autonomy_spans() {
        Window window;
        RunSeries run;
        start_known_run(window, run);
        window.plots->set_storage_thresholds(vyr_plots::StorageThresholds{2.5, 3.0, 4.0});
        set_capacitance(window, "0.1");
        // The last ten minutes at first, all of a shorter run.
        QTRY_COMPARE(text(window, "AUTONOMY_SPAN_TEXT"), QString("3 min 53 s, 0.0 s to 233.0 s"));
        auto* minutes = window.plots->findChild<QSpinBox*>("AUTONOMY_MINUTES");
        QVERIFY(minutes->isEnabled());
        // One minute back from the end of the run: 233 - 60 = 173 s.
        minutes->setValue(1);
        QTRY_COMPARE(text(window, "AUTONOMY_SPAN_TEXT"), QString("1 min 00 s, 173.0 s to 233.0 s"));
        // No marker is placed yet, so there is no span to show and the estimate asks for both
        // markers.
        choose_autonomy_span(window, "Markers A to B");
        QTRY_COMPARE(text(window, "AUTONOMY_ESTIMATE"),
                     QString("Place markers A and B on a chart to estimate over their span."));
        QCOMPARE(text(window, "AUTONOMY_SPAN_TEXT"), QString("—"));
        window.click_at("POWER_CHART", 100);
        window.click_at("POWER_CHART", 200);
        const auto markers = window.plots->markers();
        QTRY_COMPARE(text(window, "AUTONOMY_SPAN_TEXT"), QStringLiteral("%1, %2 s to %3 s")
                                                             .arg(vyr_plots::duration_text(*markers.b() - *markers.a()))
                                                             .arg(*markers.a(), 0, 'f', 1)
                                                             .arg(*markers.b(), 0, 'f', 1));
        const QString estimate = text(window, "AUTONOMY_ESTIMATE");
        QVERIFY2(estimate.startsWith("full in "), qPrintable(estimate));
        choose_autonomy_span(window, "Whole run");
        QVERIFY(!minutes->isEnabled());
        QTRY_COMPARE(text(window, "AUTONOMY_SPAN_TEXT"), QString("3 min 53 s, 0.0 s to 233.0 s"));
    }

    // Passes beyond marker B leave the table alone; with the whole run as the autonomy's span
    // they are figured out a few times a second, however many there are.
    void passes_refigure_only_what_they_change() {
        Window window;
        RunSeries run;
        start_known_run(window, run);
        // The autonomy has to be tied to the markers as well. Over its first choice, the last ten
        // minutes, each new pass would change its span and so the count.
        choose_autonomy_span(window, "Markers A to B");
        window.click_at("POWER_CHART", 50);
        window.click_at("POWER_CHART", 150);
        // Two intervals let a refresh still due from the clicks take place before the count is
        // read.
        QTest::qWait(2 * vyr_plots::PlotsWindow::STATISTICS_INTERVAL_MS);
        const int before = window.plots->statistics_count();
        // Carries on at 233.233 s, right after the known run and well beyond B at 150 s.
        for (int i = 1000; i < 1100; ++i) window.plots->add_pass((i + 1) * WINDOW_S, {1e-3, 0, 0, 0, 3.5}, {});
        QTest::qWait(2 * vyr_plots::PlotsWindow::STATISTICS_INTERVAL_MS);
        QCOMPARE(window.plots->statistics_count(), before);

        choose_autonomy_span(window, "Whole run");
        QTest::qWait(2 * vyr_plots::PlotsWindow::STATISTICS_INTERVAL_MS);
        const int settled = window.plots->statistics_count();
        QElapsedTimer clock;
        clock.start();
        // Adds passes for one second of real time, with i counting on so that run time keeps
        // rising. qWait() also runs the event loop, which timers need in order to fire.
        for (int i = 1100; clock.elapsed() < 1000; ++i) {
            window.plots->add_pass((i + 1) * WINDOW_S, {1e-3, 0, 0, 0, 3.5}, {});
            QTest::qWait(5);
        }
        const int updates = window.plots->statistics_count() - settled;
        // Up to about 200 passes go in, so a refresh for each would far exceed six, while fewer
        // than two would mean that the figures hardly follow the run.
        QVERIFY2(updates >= 2 && updates <= 6, QByteArray::number(updates));
    }

    void pictures_of_the_markers_and_the_autonomy_panel() {
        plots_test::enter_test_folder();
        Window window;
        window.plots->start_run();
        window.plots->set_storage_thresholds(vyr_plots::StorageThresholds{2.6, 3.0, 4.1});
        plots_test::choose_span(*window.plots, "10 min");
        window.add_synthetic_passes(0, 20'000);
        window.plots->redraw();
        set_capacitance(window, "0.1");
        const double last = fixtures::synthetic_time(19'999);
        // Both markers lie within the last 600 s, the part of the long run that is in view.
        window.click_at("POWER_CHART", last - 400);
        window.click_at("POWER_CHART", last - 100);
        QTRY_VERIFY(text(window, "MARKER_SRC1_WINDOWS") != "—");
        const QImage picture = plots_test::grab(*window.plots, "charts_markers");
        QVERIFY(!picture.isNull());
        // Nothing of the panels is cut off at the window's size.
        for (const char* panel : {"MARKER_PANEL", "AUTONOMY_PANEL", "ENERGY_LEDGER"}) {
            auto* widget = window.plots->findChild<QWidget*>(panel);
            // Wrapped text needs more height the narrower the widget is, so where height depends
            // on width it is asked for at the present width; sizeHint() doesn't take that width
            // into account.
            const int needed =
                widget->hasHeightForWidth() ? widget->heightForWidth(widget->width()) : widget->sizeHint().height();
            QVERIFY2(widget->height() >= needed, panel);
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(), panel);
        }
    }
};

QTEST_MAIN(MarkersWindowTest)
#include "markers_window_test.moc"
