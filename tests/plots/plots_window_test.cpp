/*
 * Drives the charts window as a live run and its user would, then checks what it draws, labels,
 * sums up and exports. A test builds a Window, calls start_run, feeds it passes through add_pass
 * and reads the results back from the chart series, the tick labels and the widgets found by
 * object name. add_pass leaves the drawing to a later redraw, so a test either calls redraw()
 * itself or lets the event loop run until the redraw has happened. A pass outside start_run and
 * end_run throws, so the order of these calls matters. The helpers ahead of the class search
 * pictures for a colour and turn tick labels back into numbers to hold against the axis.
 */
#include <QAbstractAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLogValueAxis>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "plots_test_support.hpp"
#include "vyri2c/core/errors.hpp"

using plots_test::Window;
using vyr_plots::TimeRange;

namespace {

// Stands for a channel without a reading in a pass: the line breaks there and the readout shows a
// dash, unlike a zero, which is a value of its own.
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

// A pixel of the image within a small distance of the colour, as antialiased lines keep it.
bool has_colour(const QImage& image, QColor colour) {
    // The distance is the sum of the three channel differences and must stay below 24. For SRC1's
    // (31, 119, 180), a pixel (36, 124, 188) is 5 + 5 + 8 = 18 away and matches, while (39, 127,
    // 188) is 24 away and does not.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <
                24)
                return true;
        }
    return false;
}

// Tells a blank picture from a drawn one by comparing the pixels with the top left one. The image
// must not be empty, since pixel (0, 0) is read first.
bool uniform(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

void choose_span(const Window& window, const char* text) { plots_test::choose_span(*window.plots, text); }

// Reads the span box itself, so that a test sees a span the window switched to on its own as well
// as one the user chose.
QString span_text(const Window& window) { return window.plots->findChild<QComboBox*>("PLOT_SPAN")->currentText(); }

// A tick label's number in its unit: "1.5 mW" is 0.0015.
double label_value(const QString& label, const QString& unit) {
    // "1.5 mW" splits at its first space into "1.5" and "mW"; cutting the unit's one character off
    // leaves the prefix "m". "0 W" leaves an empty prefix, which the table maps to 1.
    const QString number = label.section(' ', 0, 0);
    const QString prefix = label.section(' ', 1).chopped(unit.size());
    const std::map<QString, double> factors = {{"p", 1e-12}, {"n", 1e-9}, {"µ", 1e-6}, {"m", 1e-3},
                                               {"", 1.0},    {"k", 1e3},  {"M", 1e6}};
    // at() throws on a prefix that the table lacks, so check_value_labels matches a label's form
    // before it asks for the value.
    return number.toDouble() * factors.at(prefix);
}

// Every label ends in the unit, reads the value at its height on the axis, stands left of the
// plot area and differs from the others.
void check_value_labels(const Window& window, const char* chart_name, const QString& unit) {
    // A failing QVERIFY2 returns from this helper alone: the failure is recorded, but the calling
    // test carries on with its next line.
    const auto labels = window.value_labels(chart_name);
    QVERIFY2(labels.size() >= 3, chart_name);
    QChart* chart = window.chart(chart_name);
    const QRectF area = chart->plotArea();
    QAbstractAxis* axis = chart->axes(Qt::Vertical).value(0);
    // One of the two casts yields null, depending on the state of the log checkbox; log being null
    // is what selects the linear formulas below.
    const auto* log = qobject_cast<QLogValueAxis*>(axis);
    const auto* linear = qobject_cast<QValueAxis*>(axis);
    const double low = log != nullptr ? log->min() : linear->min();
    const double high = log != nullptr ? log->max() : linear->max();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const auto& [text, box] = labels[i];
        const QRegularExpression form(QString("^-?[0-9]+(\\.[0-9]+)? [pnµmkM]?%1$").arg(QRegularExpression::escape(unit)));
        QVERIFY2(form.match(text).hasMatch(), qPrintable(text));
        QVERIFY2(box.right() <= area.left() && box.left() >= 0, qPrintable(text));
        // y grows downwards, so the fraction is measured up from the plot area's bottom. On a log
        // axis from 10 µW to 10 mW, a label a third of the way up should read 1e-5 * 1000^(1/3) =
        // 1e-4 W, that is 100 µW; a linear axis adds the fraction of its span instead.
        const double fraction = (area.bottom() - box.center().y()) / area.height();
        const double at_height = log != nullptr ? low * std::pow(high / low, fraction) : low + fraction * (high - low);
        const double value = label_value(text, unit);
        // A linear axis may be off by 1 % of its span, for instance 20 µW on 0 to 2 mW. On a log
        // axis that would swamp the lower decades, so the tolerance there is 1 % of the value
        // itself.
        const double tolerance = log != nullptr ? 0.01 * at_height : 0.01 * (high - low);
        QVERIFY2(std::abs(value - at_height) <= tolerance, qPrintable(text + " at " + QString::number(at_height)));
        // The labels come sorted from bottom to top, so a strict rise proves both their order and
        // that no two read the same, as they would with too few decimals.
        if (i > 0) QVERIFY2(value > label_value(labels[i - 1].first, unit), qPrintable(text));
    }
}

// Sends a real mouse press and release to the button, so that the signals of a user's click are
// emitted, which setting the checked state alone would not fully do.
void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

}  // namespace

// QTest runs the private slots as separate tests. They share no members, and each builds its own
// window, so one can be run alone or moved without affecting the others.
class PlotsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void a_day_renders_with_its_series() {
        const auto folder = plots_test::enter_test_folder();
        Window window;
        window.plots->start_run();
        window.plots->set_storage_thresholds(vyr_plots::StorageThresholds{2.6, 3.0, 4.1});
        // Without this choice the window would switch to its last ten minutes once the run gets
        // longer than that, and the picture would not show the day.
        choose_span(window, "All");
        // Passes are about 0.233 s apart, so 370,000 of them cover some 86,200 s, just under 24
        // hours.
        window.add_synthetic_passes(0, 370'000);
        window.plots->redraw();
        QTest::qWait(20);
        const QImage image = plots_test::grab(*window.plots, "charts_day");
        QVERIFY(image.save(QString::fromStdString((folder / "day.png").string())));
        QVERIFY(!uniform(image));
        QVERIFY(has_colour(image, QColor(0x1f, 0x77, 0xb4)));  // SRC1
        QVERIFY(has_colour(image, QColor(0xd6, 0x27, 0x28)));  // STO
        click(window.plots->findChild<QCheckBox*>("POWER_LOG_AXIS"));
        QTest::qWait(20);
        const QImage log_image = plots_test::grab(*window.plots, "charts_day_log");
        QVERIFY(log_image.save(QString::fromStdString((folder / "day_log.png").string())));
        QVERIFY(has_colour(log_image, QColor(0xff, 0x7f, 0x0e)));  // SRC2
    }

    void passes_redraw_at_most_two_points_per_pixel_column() {
        Window window;
        window.plots->start_run();
        choose_span(window, "All");
        window.add_synthetic_passes(0, 100'000);
        // No event loop has run since the passes were added, so nothing may be drawn yet; the
        // QTRY_COMPARE that follows runs it until the redraw has come.
        QVERIFY(window.drawn("POWER_CHART", "SRC1").empty());
        QTRY_COMPARE(window.drawn("POWER_CHART", "SRC1").size(), std::size_t{1});
        // Read after the redraw, because the width of the tick labels can change the plot area and
        // with it the number of pixel columns.
        const int columns = static_cast<int>(window.chart("POWER_CHART")->plotArea().width());
        const TimeRange range = window.plots->visible_range();
        QCOMPARE(range.t1, fixtures::synthetic_time(99'999));
        const double column = (range.t1 - range.t0) / columns;
        for (const char* name : {"SRC1", "SRC2", "LOAD", "CHG5V"}) {
            const auto pieces = window.drawn("POWER_CHART", name);
            QCOMPARE(pieces.size(), std::size_t{1});
            // With 800 columns, for example, the 100,000 passes must shrink to 400 to 1600 points.
            // The upper bound keeps the drawing cheap, the lower one catches a line thinned so far
            // that it loses its shape.
            QVERIFY2(pieces[0]->count() <= 2 * columns && pieces[0]->count() >= columns / 2, name);
            // Thinning must not cut the ends off: the first and last points have to lie within one
            // pixel column of the range's borders.
            QVERIFY(pieces[0]->at(0).x() < range.t0 + column);
            QVERIFY(pieces[0]->at(pieces[0]->count() - 1).x() > range.t1 - column);
        }
        QCOMPARE(window.drawn("STORAGE_CHART", "STO").size(), std::size_t{1});
    }

    void passes_in_a_burst_are_drawn_once() {
        Window window;
        window.plots->start_run();
        // Lets the redraws caused by showing the window and starting the run pass first, so that
        // they are not counted as the burst's.
        QTest::qWait(2 * vyr_plots::PlotsWindow::REDRAW_INTERVAL_MS);
        const int before = window.plots->redraw_count();
        window.add_synthetic_passes(0, 1000);
        QCOMPARE(window.plots->redraw_count(), before);
        QTRY_COMPARE(window.plots->redraw_count(), before + 1);
        // One redraw has to serve the whole burst. Waiting three more intervals shows that no
        // second one was left pending.
        QTest::qWait(3 * vyr_plots::PlotsWindow::REDRAW_INTERVAL_MS);
        QCOMPARE(window.plots->redraw_count(), before + 1);
    }

    void a_hidden_window_draws_only_once_it_is_shown() {
        // Window shows itself in its constructor, so this test builds a PlotsWindow directly to
        // keep it hidden while the passes arrive.
        auto dialogs = std::make_shared<vyr_framework::RecordingDialogs>();
        vyr_plots::PlotsWindow plots(dialogs);
        plots.start_run();
        const int before = plots.redraw_count();
        for (std::size_t i = 0; i < 50; ++i)
            plots.add_pass(fixtures::synthetic_time(i), fixtures::synthetic_pass(i), {});
        QTest::qWait(3 * vyr_plots::PlotsWindow::REDRAW_INTERVAL_MS);
        QCOMPARE(plots.redraw_count(), before);
        plots.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plots));
        QVERIFY(plots.redraw_count() > before);
    }

    void passes_for_a_second_redraw_about_ten_times() {
        Window window;
        window.plots->start_run();
        const int before = window.plots->redraw_count();
        QElapsedTimer clock;
        clock.start();
        for (std::size_t i = 0; clock.elapsed() < 1000; ++i) {
            window.add_synthetic_passes(i, 1);
            // Waiting runs the event loop, which gives the redraw timer its chance to fire between
            // passes. A timer restarted at each pass would keep being put off by passes 5 ms apart
            // and fail the lower bound.
            QTest::qWait(5);
        }
        const int redraws = window.plots->redraw_count() - before;
        // Passes never starve the redraw, nor does each pass get its own.
        QVERIFY2(redraws >= 3 && redraws <= 11, QByteArray::number(redraws));
    }

    void a_break_is_not_joined() {
        Window window;
        window.plots->start_run();
        for (std::size_t i = 0; i < 100; ++i) {
            auto values = fixtures::synthetic_pass(i);
            // Channel 0 is SRC1. Its line must end at pass 49 and start again at pass 51, while
            // SRC2, which has its value at pass 50, stays in one piece.
            if (i == 50) values[0] = NAN_VALUE;
            window.plots->add_pass(fixtures::synthetic_time(i), values, {});
        }
        window.plots->redraw();
        const auto pieces = window.drawn("POWER_CHART", "SRC1");
        QCOMPARE(pieces.size(), std::size_t{2});
        QCOMPARE(pieces[0]->at(pieces[0]->count() - 1).x(), fixtures::synthetic_time(49));
        QCOMPARE(pieces[1]->at(0).x(), fixtures::synthetic_time(51));
        QCOMPARE(window.drawn("POWER_CHART", "SRC2").size(), std::size_t{1});
    }

    void a_log_axis_leaves_zeros_out() {
        Window window;
        window.plots->start_run();
        for (std::size_t i = 0; i < 100; ++i) {
            auto values = fixtures::synthetic_pass(i);
            // SRC2 is positive in passes 0 to 39 and 60 to 99 and zero in between, so a log axis,
            // which has no place for zero, must show two pieces. CHG5V is zero throughout and must
            // vanish there altogether.
            values[1] = i >= 40 && i < 60 ? 0.0 : 1e-3 * static_cast<double>(i + 1);
            values[3] = 0;
            window.plots->add_pass(fixtures::synthetic_time(i), values, {});
        }
        auto* log = window.plots->findChild<QCheckBox*>("POWER_LOG_AXIS");
        click(log);
        QVERIFY(qobject_cast<QLogValueAxis*>(window.chart("POWER_CHART")->axes(Qt::Vertical).value(0)) != nullptr);
        const auto pieces = window.drawn("POWER_CHART", "SRC2");
        QCOMPARE(pieces.size(), std::size_t{2});
        for (const QLineSeries* piece : pieces)
            for (const QPointF& point : piece->points()) QVERIFY(point.y() > 0);
        QVERIFY(window.drawn("POWER_CHART", "CHG5V").empty());

        // Back on the linear axis the zeros count as ordinary values again: SRC2 is joined into
        // one line and CHG5V reappears. This shows that the log axis drops points from the drawing
        // and not from the stored data.
        click(log);
        QVERIFY(qobject_cast<QValueAxis*>(window.chart("POWER_CHART")->axes(Qt::Vertical).value(0)) != nullptr);
        QCOMPARE(window.drawn("POWER_CHART", "SRC2").size(), std::size_t{1});
        QCOMPARE(window.drawn("POWER_CHART", "CHG5V").size(), std::size_t{1});
    }

    void span_follow_and_pause_move_the_view() {
        Window window;
        window.plots->start_run();
        window.add_synthetic_passes(0, 4000);
        const double first = fixtures::synthetic_time(0);
        double last = fixtures::synthetic_time(3999);
        choose_span(window, "1 min");
        QCOMPARE(window.plots->visible_range(), (TimeRange{last - 60, last}));

        auto* follow = window.plots->findChild<QCheckBox*>("PLOT_FOLLOW");
        // Switching follow off freezes the view. last still holds the time of pass 3999 in the
        // next comparison, so the 1000 new passes must not have moved it.
        click(follow);
        window.add_synthetic_passes(4000, 1000);
        window.plots->redraw();
        QCOMPARE(window.plots->visible_range(), (TimeRange{last - 60, last}));
        const auto pieces = window.drawn("POWER_CHART", "SRC1");
        // The line goes on to the first point beyond the span, and no further.
        QVERIFY(pieces[0]->at(pieces[0]->count() - 1).x() < last + 1.5 * fixtures::PASS_INTERVAL_S);

        // Switching follow on again has to jump to the newest pass at once, without a redraw()
        // from the test.
        click(follow);
        last = fixtures::synthetic_time(4999);
        QCOMPARE(window.plots->visible_range(), (TimeRange{last - 60, last}));

        choose_span(window, "All");
        QCOMPARE(window.plots->visible_range(), (TimeRange{first, last}));

        choose_span(window, "10 min");
        auto* scroll = window.plots->findChild<QScrollBar*>("PLOT_SCROLL");
        QVERIFY(scroll->isEnabled());
        // The scroll bar counts tenths of a second: 1000 puts the left border at 100 s, and the 10
        // min span ends it at 700 s, well inside the run of about 1165 s. Scrolling must also
        // switch follow off, or the next pass would pull the view back.
        scroll->setValue(1000);
        QVERIFY(!follow->isChecked());
        QTRY_COMPARE(window.plots->visible_range(), (TimeRange{100, 700}));
    }

    // A live run shows whole until it is longer than ten minutes, then its last ten minutes;
    // a span the user chose holds, "All" too.
    void a_live_run_shows_whole_until_it_gets_long() {
        Window window;
        window.plots->start_run();
        QCOMPARE(span_text(window), QString("All"));
        const std::size_t whole_run_passes = 2575;  // the last at 600.0 s
        window.add_synthetic_passes(0, whole_run_passes);
        window.plots->redraw();
        double last = fixtures::synthetic_time(whole_run_passes - 1);
        QCOMPARE(window.plots->visible_range(), (TimeRange{fixtures::synthetic_time(0), last}));
        QCOMPARE(span_text(window), QString("All"));

        // The run stood at the ten minute limit and still showed whole. 100 more passes add about
        // 23 s and push it over, which must change the span box as well as the range.
        window.add_synthetic_passes(whole_run_passes, 100);
        window.plots->redraw();
        last = fixtures::synthetic_time(whole_run_passes + 99);
        QCOMPARE(window.plots->visible_range(), (TimeRange{last - 600, last}));
        QCOMPARE(span_text(window), QString("10 min"));
        QVERIFY(window.plots->findChild<QScrollBar*>("PLOT_SCROLL")->isEnabled());

        // "All" is already showing when it is chosen here, so the window has to learn of the
        // choice from the box's activated signal; a mere index change would not occur. start_run
        // must drop the previous span and begin at "All" again.
        for (const char* chosen : {"All", "1 min"}) {
            window.plots->start_run();
            QCOMPARE(span_text(window), QString("All"));
            choose_span(window, chosen);
            // 3000 passes last about 699 s, past the ten minutes at which a span nobody chose
            // would have changed.
            window.add_synthetic_passes(0, 3000);
            window.plots->redraw();
            QCOMPARE(span_text(window), QString(chosen));
            last = fixtures::synthetic_time(2999);
            const double first = std::string(chosen) == "All" ? fixtures::synthetic_time(0) : last - 60;
            QCOMPARE(window.plots->visible_range(), (TimeRange{first, last}));
        }
    }

    // Tick labels in the chart's unit with SI prefixes, on linear and logarithmic axes; the axis
    // titles carry no unit that could contradict them.
    void value_axes_label_their_ticks_with_prefixes_and_units() {
        Window window;
        window.plots->start_run();
        for (int i = 0; i <= 100; ++i) {
            // watts rises from 20 µW to 2 mW, the second channel is half of it and the third
            // mirrors it downwards. The smallest power is thus 10 µW and the largest 2 mW. The
            // storage moves by just 10 mV, from 3.30 to 3.31 V, which forces its labels to carry
            // more decimals.
            const double watts = 2e-5 + 1.98e-3 * i / 100.0;
            window.plots->add_pass(1.0 + i, {watts, watts / 2, 2e-3 - watts + 2e-5, 1e-3, 3.3 + 1e-4 * i}, {});
        }
        window.plots->redraw();
        // value_title returns a description of the problem instead of the title when it overlaps a
        // tick label or reaches into the plot area, so this comparison checks the placement too.
        QCOMPARE(window.value_title("POWER_CHART"), QString("Power"));
        QCOMPARE(window.value_title("STORAGE_CHART"), QString("Storage voltage"));
        check_value_labels(window, "POWER_CHART", "W");
        check_value_labels(window, "STORAGE_CHART", "V");
        const auto power = window.value_labels("POWER_CHART");
        QCOMPARE(power.front().first, QString("0 W"));
        QVERIFY(std::any_of(power.begin(), power.end(), [](const auto& label) { return label.first == "1 mW"; }));
        QVERIFY(std::any_of(power.begin(), power.end(), [](const auto& label) { return label.first == "2 mW"; }));
        const auto storage = window.value_labels("STORAGE_CHART");
        QVERIFY2(storage.front().first.startsWith("3.3"), qPrintable(storage.front().first));
        plots_test::grab(*window.plots, "charts_axes");

        click(window.plots->findChild<QCheckBox*>("POWER_LOG_AXIS"));
        check_value_labels(window, "POWER_CHART", "W");
        std::vector<QString> decades;
        for (const auto& label : window.value_labels("POWER_CHART")) decades.push_back(label.first);
        // The log axis widens to whole decades: the smallest value, 10 µW, is already on one, and
        // the largest, 2 mW, is rounded up to 10 mW.
        QCOMPARE(decades, (std::vector<QString>{"10 µW", "100 µW", "1 mW", "10 mW"}));
        plots_test::grab(*window.plots, "charts_axes_log");
    }

    void the_readout_names_each_shown_series_value() {
        Window window;
        window.plots->start_run();
        for (double t : {1.0, 2.0, 3.0}) window.plots->add_pass(t, {1e-3 * t, 0, 2.5e-3, NAN_VALUE, 3.3}, {});
        window.plots->redraw();
        // 2.2 s falls between two passes and takes the values of the one at 2 s, so SRC1 reads 2 *
        // 1 mW, while the time shown remains the one asked for. SRC2's zero reads "0 W" and
        // CHG5V's missing value a dash.
        QCOMPARE(window.plots->readout_text(2.2),
                 QString("t = 2.200 s    SRC1 2.00 mW    SRC2 0 W    LOAD 2.50 mW    CHG5V —    STO 3.30 V"));
        // Two seconds past the last pass there is nothing near enough to read, so the channels
        // show dashes and not the last known values.
        QCOMPARE(window.plots->readout_text(5.0),
                 QString("t = 5.000 s    SRC1 —    SRC2 —    LOAD —    CHG5V —    STO —"));
        click(window.plots->findChild<QCheckBox*>("SHOW_SRC2"));
        QCOMPARE(window.plots->readout_text(1.0),
                 QString("t = 1.000 s    SRC1 1.00 mW    LOAD 2.50 mW    CHG5V —    STO 3.30 V"));
    }

    void the_pointer_shows_the_readout() {
        Window window;
        window.plots->start_run();
        choose_span(window, "All");
        for (double t : {1.0, 2.0, 3.0}) window.plots->add_pass(t, {1e-3 * t, 0, 2.5e-3, 0, 3.3}, {});
        window.plots->redraw();
        auto* view = window.plots->findChild<QChartView*>("STORAGE_CHART");
        const QRectF area = view->chart()->plotArea();
        const TimeRange range = window.plots->visible_range();
        const double x = area.left() + (2.0 - range.t0) / (range.t1 - range.t0) * area.width();
        QTest::mouseMove(view->viewport(), view->mapFromScene(QPointF(x, area.center().y())));
        const QString text = window.plots->findChild<QLabel*>("PLOT_READOUT")->text();
        // The text starts "t = 2.000 s", so its third word is the time. The pointer sits on a
        // whole pixel, hence the margin of 0.01 s; the values after the first gap of four spaces
        // must match the readout for 2 s exactly.
        QVERIFY2(std::abs(text.section(' ', 2, 2).toDouble() - 2.0) < 0.01, qPrintable(text));
        QCOMPARE(text.section("    ", 1), window.plots->readout_text(2.0).section("    ", 1));
    }

    void thresholds_are_level_lines() {
        Window window;
        window.plots->start_run();
        window.add_synthetic_passes(0, 100);
        window.plots->set_storage_thresholds(vyr_plots::StorageThresholds{2.6, 3.0, 4.1});
        const TimeRange range = window.plots->visible_range();
        const auto vovdis = window.drawn("STORAGE_CHART", "VOVDIS 2.60 V");
        QCOMPARE(vovdis.size(), std::size_t{1});
        // A level needs two points, at the borders of the visible range. The series is named after
        // the threshold and its voltage, which is why the lookup includes "2.60 V".
        QCOMPARE(vovdis[0]->points(), (QList<QPointF>{{range.t0, 2.6}, {range.t1, 2.6}}));
        QCOMPARE(window.drawn("STORAGE_CHART", "VOVCH 4.10 V").size(), std::size_t{1});
        auto* vchrdy = window.plots->findChild<QCheckBox*>("SHOW_VCHRDY");
        QCOMPARE(vchrdy->text(), QString("VCHRDY 3.00 V"));
        click(vchrdy);
        QVERIFY(window.drawn("STORAGE_CHART", "VCHRDY 3.00 V").empty());
        click(vchrdy);
        QCOMPARE(window.drawn("STORAGE_CHART", "VCHRDY 3.00 V").size(), std::size_t{1});
        // Without thresholds both the lines and their checkboxes have to go, so that no stale
        // voltage stays on display.
        window.plots->set_storage_thresholds(std::nullopt);
        QVERIFY(window.drawn("STORAGE_CHART", "VOVDIS 2.60 V").empty());
        QVERIFY(!window.plots->findChild<QCheckBox*>("SHOW_VOVDIS")->isVisible());
    }

    void the_ledger_shows_the_summary_and_the_storage_balance() {
        Window window;
        window.plots->start_run();
        vyr_monitoring::RunSummary summary;
        summary.duration_s = 233;
        summary.windows_received = 990;
        // SRC1 gives 1.0 J over 200 s, that is 5 mW. SRC1 and SRC2 make 1.5 J harvested; the net
        // is 1.5 - 0.8 + 0.2 = 0.9 J, so CHG5V counts as energy coming in.
        summary.channels = {vyr_monitoring::ChannelEnergy{1.0, 200}, vyr_monitoring::ChannelEnergy{0.5, 200},
                            vyr_monitoring::ChannelEnergy{0.8, 200}, vyr_monitoring::ChannelEnergy{0.2, 233}};
        summary.storage_start_v = 3.0;
        summary.storage_end_v = 3.3;
        window.plots->add_pass(1, fixtures::synthetic_pass(0), summary);
        window.plots->redraw();
        const auto label = [&](const char* id) { return window.plots->findChild<QLabel*>(id)->text(); };
        QCOMPARE(label("LEDGER_DURATION"), QString("3 min 53 s"));
        QCOMPARE(label("LEDGER_SRC1_J"), QString("1.00 J"));
        QCOMPARE(label("LEDGER_SRC1_W"), QString("5.00 mW"));
        QCOMPARE(label("LEDGER_HARVESTED_J"), QString("1.50 J"));
        QCOMPARE(label("LEDGER_LOAD_J"), QString("800 mJ"));
        QCOMPARE(label("LEDGER_CHG5V_J"), QString("200 mJ"));
        QCOMPARE(label("LEDGER_NET_J"), QString("900 mJ"));
        QCOMPARE(label("LEDGER_STORAGE_V"), QString("3.00 V → 3.30 V"));
        // The energy change needs a capacitance, and none has been entered yet, so the row shows a
        // dash instead of a zero.
        QCOMPARE(label("LEDGER_STORAGE_J"), QString("—"));
        // 233 s at 0.233 s a window make 1000 expected windows; 990 arrived, so 10 are missing and
        // the label is highlighted.
        QCOMPARE(label("LEDGER_WINDOWS_EXPECTED"), QString("1000"));
        QCOMPARE(label("LEDGER_WINDOWS_MISSED"), QString("10"));
        QVERIFY(window.plots->findChild<QLabel*>("LEDGER_WINDOWS_MISSED")->property("highlighted").toBool());
        QCOMPARE(label("LEDGER_MONITOR_ERROR_WINDOWS"), QString("—"));

        const struct {
            const char* id;
            QString name;
        } storage_rows[] = {{"LEDGER_STORAGE_J", "Energy change of the storage (½CV²)"},
                            {"LEDGER_STORAGE_MINUS_NET_J", "Difference from the net"}};
        for (const auto& row : storage_rows) {
            QCOMPARE(window.plots->findChild<QLabel*>(row.id)->accessibleName(), row.name);
            const auto labels = window.plots->findChildren<QLabel*>();
            QVERIFY2(std::any_of(labels.begin(), labels.end(),
                                 [&row](const QLabel* shown) { return shown->text() == row.name && shown->isVisible(); }),
                     row.id);
        }

        auto* capacitance = window.plots->findChild<QLineEdit*>("STORAGE_CAPACITANCE_F");
        // ½ * 0.1 * (3.3² - 3.0²) = 0.05 * 1.89 = 0.0945 J; less the net of 0.9 J that gives
        // -0.8055 J.
        QTest::keyClicks(capacitance, "0.1");
        QCOMPARE(label("LEDGER_STORAGE_J"), QString("94.5 mJ"));
        // -0.80549999... J as stored: the exact value rounds down.
        QCOMPARE(label("LEDGER_STORAGE_MINUS_NET_J"), QString("-805 mJ"));
        QCOMPARE(window.plots->storage_capacitance(), std::optional(0.1));
        // A negative capacitance is refused: the dash returns, the tooltip holds a text and
        // storage_capacitance() is empty, so the earlier 0.1 F is not kept.
        capacitance->setText("-2");
        QCOMPARE(label("LEDGER_STORAGE_J"), QString("—"));
        QVERIFY(!capacitance->toolTip().isEmpty());
        QCOMPARE(window.plots->storage_capacitance(), std::optional<double>());
        // Setting the value from code must fill the field and recompute the ledger as typing does:
        // 0.0235 * 1.89 = 0.0444 J.
        window.plots->set_storage_capacitance(0.047);
        QCOMPARE(capacitance->text(), QString("0.047"));
        QCOMPARE(label("LEDGER_STORAGE_J"), QString("44.4 mJ"));
        plots_test::grab(*window.plots, "charts_ledger");

        summary.windows_received = 1000;
        window.plots->add_pass(2, fixtures::synthetic_pass(1), summary);
        window.plots->redraw();
        QCOMPARE(label("LEDGER_WINDOWS_MISSED"), QString("0"));
        QVERIFY(!window.plots->findChild<QLabel*>("LEDGER_WINDOWS_MISSED")->property("highlighted").toBool());
    }

    // Marks at the flagged passes' times, one per pixel column however many windows share it.
    void monitor_errors_are_marked_on_the_power_chart() {
        const struct {
            const char* what;
            std::size_t every;
        } cases[] = {{"a window in a thousand", 1000}, {"every window", 1}};
        for (const auto& c : cases) {
            Window window;
            window.plots->start_run();
            choose_span(window, "All");
            const std::size_t passes = 100'000;
            vyr_monitoring::RunSummary summary;
            // Gives the optional a value before the loop increments through it; left empty, the
            // ledger would show a dash, as in the ledger test.
            summary.monitor_error_windows = 0;
            for (std::size_t i = 0; i < passes; ++i) {
                const bool flagged = i % c.every == 0;
                if (flagged) ++*summary.monitor_error_windows;
                summary.windows_received = static_cast<std::int64_t>(i + 1);
                window.plots->add_pass(fixtures::synthetic_time(i), fixtures::synthetic_pass(i), summary, flagged);
            }
            window.plots->redraw();
            const int columns = static_cast<int>(window.chart("POWER_CHART")->plotArea().width());
            const QScatterSeries* marks = window.marks("POWER_CHART");
            QVERIFY2(marks != nullptr, c.what);
            if (c.every == 1) {
                // With all passes flagged, many share a pixel column and collapse into one mark.
                // One more or less is allowed for rounding at the borders.
                QVERIFY2(marks->count() <= columns + 1 && marks->count() >= columns - 1, c.what);
            } else {
                // 100 marks a thousand passes apart must all survive, at the exact times of their
                // passes and not at the middle of a column.
                QCOMPARE(marks->count(), static_cast<int>(passes / c.every));
                for (int m = 0; m < marks->count(); ++m)
                    QCOMPARE(marks->at(m).x(), fixtures::synthetic_time(static_cast<std::size_t>(m) * c.every));
            }
            const auto* axis = qobject_cast<QValueAxis*>(window.chart("POWER_CHART")->axes(Qt::Vertical).first());
            QVERIFY2(marks->at(0).y() > axis->min() && marks->at(0).y() < axis->max(), c.what);
            QVERIFY2(window.marks("STORAGE_CHART")->count() == 0, c.what);
            auto* ledger = window.plots->findChild<QLabel*>("LEDGER_MONITOR_ERROR_WINDOWS");
            QCOMPARE(ledger->text(), QString::number(*summary.monitor_error_windows));
            QVERIFY2(ledger->property("highlighted").toBool(), c.what);
        }
    }

    void passes_outside_a_run_are_refused() {
        Window window;
        QVERIFY_THROWS_EXCEPTION(vyri2c::AssertionError, window.add_synthetic_passes(0, 1));
        window.plots->start_run();
        window.add_synthetic_passes(0, 10);
        window.plots->end_run();
        QVERIFY(!window.plots->running());
        // end_run has to draw the passes still waiting for a redraw, and the chart keeps them
        // after the run is over.
        QCOMPARE(window.drawn("POWER_CHART", "SRC1").size(), std::size_t{1});
        QVERIFY_THROWS_EXCEPTION(vyri2c::AssertionError, window.add_synthetic_passes(10, 1));
    }

    void export_writes_png_and_svg() {
        const auto folder = plots_test::enter_test_folder();
        Window window;
        window.plots->start_run();
        window.add_synthetic_passes(0, 5000);
        auto& dialogs = *window.dialogs;
        // The recording dialogs hand these out in turn to the three clicks; the empty one plays a
        // user who cancels, which must raise no message.
        dialogs.file_answers = {folder / "charts.png", folder / "charts.svg", std::nullopt};
        auto* button = window.plots->findChild<QPushButton*>("PLOT_EXPORT");
        for (int i = 0; i < 3; ++i) click(button);
        QCOMPARE(dialogs.file_requests.size(), std::size_t{3});
        QCOMPARE(dialogs.file_requests[0].default_extension, std::string(".png"));
        QCOMPARE(dialogs.file_requests[0].initial_folder, folder);
        QVERIFY(dialogs.messages.empty());

        QImage png;
        QVERIFY(png.load(QString::fromStdString((folder / "charts.png").string())));
        const int width = window.plots->findChild<QChartView*>("POWER_CHART")->viewport()->width();
        QCOMPARE(png.width(), width);
        QVERIFY(!uniform(png));
        QVERIFY(has_colour(png, QColor(0x1f, 0x77, 0xb4)));
        QFile svg(QString::fromStdString((folder / "charts.svg").string()));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        QVERIFY(text.startsWith("<?xml") || text.startsWith("<svg"));
        QVERIFY(text.contains("<svg") && text.contains("</svg>"));
        QVERIFY(text.contains(">Elapsed time (s)<"));
        QVERIFY(text.contains(">SRC1<"));  // the legend
        // Two files and no third: the cancelled export wrote nothing and the others left no
        // temporary file behind.
        QCOMPARE(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
    }

    void export_failures_are_told() {
        const auto folder = plots_test::enter_test_folder();
        Window window;
        auto& dialogs = *window.dialogs;
        // The first answer has an extension that is not supported, the second a folder that does
        // not exist. Both must end in an error message naming the path, and the refused format
        // must leave no file.
        dialogs.file_answers = {folder / "charts.jpg", folder / "missing" / "charts.png"};
        auto* button = window.plots->findChild<QPushButton*>("PLOT_EXPORT");
        click(button);
        click(button);
        const std::string name = (folder / "charts.jpg").string();
        const std::string missing = (folder / "missing" / "charts.png").string();
        using Message = vyr_framework::RecordingDialogs::Message;
        QCOMPARE(dialogs.messages.size(), std::size_t{2});
        QCOMPARE(dialogs.messages[0],
                 (Message{"error", "Export", "A chart export is a .png or .svg file, not " + name + "."}));
        QCOMPARE(dialogs.messages[1],
                 (Message{"error", "Export", "Cannot write " + missing + ": No such file or directory."}));
        QVERIFY(!std::filesystem::exists(folder / "charts.jpg"));
    }
};

// Supplies main() with an application object, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(PlotsWindowTest)
#include "plots_window_test.moc"
