/*
 * Checks the logic behind the plots without opening a window: the time range to show, the value
 * under the pointer, the wording of quantities and durations, and the storage thresholds read from
 * a register image. Where a slot has a twin ending in _data, Qt Test calls the twin to fill a
 * table and then runs the slot once per row, QFETCH picking the columns by name. Pausing, live
 * runs and scrolling are tested as sequences instead, because there a range depends on the calls
 * made before it.
 */
#include <QTest>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "vyr_controller/plots/quantity_text.hpp"
#include "vyr_controller/plots/series_value.hpp"
#include "vyr_controller/plots/storage_thresholds.hpp"
#include "vyr_controller/plots/time_window.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"

using vyr_plots::SpanChoice;
using vyr_plots::TimeRange;
using vyr_plots::TimeWindow;

// Lets an optional be a column of a test table. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

// Points at 1, 2, 3 s, a break, then 10 and 11 s.
vyr_monitoring::SeriesPyramid two_segments() {
    // Each value is ten times its time, so a result tells which point it came from. The NaN at 5 s
    // makes the break between the segments.
    vyr_monitoring::SeriesPyramid series;
    for (double t : {1.0, 2.0, 3.0}) series.append(t, t * 10);
    series.append(5, NAN_VALUE);
    for (double t : {10.0, 11.0}) series.append(t, t * 10);
    return series;
}

}  // namespace

class PlotLogicTest : public QObject {
    Q_OBJECT

private slots:
    void following_ranges_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("has_data");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<double>("t0");
        QTest::addColumn<double>("t1");
        // The column holds an int, so the choice is cast here and cast back in following_ranges().
        const int minute = static_cast<int>(SpanChoice::MINUTE);
        const int hour = static_cast<int>(SpanChoice::HOUR);
        const int all = static_cast<int>(SpanChoice::ALL);
        QTest::newRow("a minute of a long run ends at the latest point")
            << minute << true << 0.233 << 500.0 << 440.0 << 500.0;
        // Until the data fill the span, the range hangs on the first point: 0.233 + 60 = 60.233.
        // After that it hangs on the last, as in the row before: 500 - 60 = 440.
        QTest::newRow("a minute of a short run starts at its first point")
            << minute << true << 0.233 << 20.0 << 0.233 << 60.233;
        QTest::newRow("an hour of a short run") << hour << true << 1.0 << 100.0 << 1.0 << 3601.0;
        QTest::newRow("all of a run") << all << true << 0.233 << 5000.0 << 0.233 << 5000.0;
        // First and last coincide here, and a range of zero width would have no scale.
        QTest::newRow("all of a single point is a second wide") << all << true << 7.0 << 7.0 << 7.0 << 8.0;
        QTest::newRow("a minute before any data") << minute << false << 0.0 << 0.0 << 0.0 << 60.0;
        QTest::newRow("all before any data") << all << false << 0.0 << 0.0 << 0.0 << 60.0;
    }

    void following_ranges() {
        QFETCH(int, choice);
        QFETCH(bool, has_data);
        QFETCH(double, first);
        QFETCH(double, last);
        QFETCH(double, t0);
        QFETCH(double, t1);
        TimeWindow window;
        // An empty optional stands for a run without data; first and last of such a row are
        // ignored.
        const std::optional<TimeRange> data = has_data ? std::optional(TimeRange{first, last}) : std::nullopt;
        window.set_choice(static_cast<SpanChoice>(choice), data);
        const TimeRange range = window.range(data);
        QCOMPARE(range.t0, t0);
        QCOMPARE(range.t1, t1);
    }

    // pause() is given no data, so it holds the range the window last worked out, here 40 to 100
    // s, however far the data go on.
    void pause_freezes_and_follow_catches_up() {
        TimeWindow window;
        window.set_choice(SpanChoice::MINUTE, TimeRange{0, 100});
        QCOMPARE(window.range(TimeRange{0, 100}), (TimeRange{40, 100}));
        window.pause();
        QCOMPARE(window.range(TimeRange{0, 300}), (TimeRange{40, 100}));
        // A span chosen while paused keeps the right end; ALL shows the data as it is then.
        window.set_choice(SpanChoice::TEN_MINUTES, TimeRange{0, 300});
        // Ten minutes back from the kept right end is 100 - 600 = -500. The range isn't clipped to
        // the data, which start at 0.
        QCOMPARE(window.range(TimeRange{0, 300}), (TimeRange{-500, 100}));
        window.set_choice(SpanChoice::ALL, TimeRange{0, 300});
        // ALL is frozen as well: it keeps the 300 s of the moment it was chosen, though the data
        // now reach 400 s.
        QCOMPARE(window.range(TimeRange{0, 400}), (TimeRange{0, 300}));
        window.follow();
        QCOMPARE(window.range(TimeRange{0, 400}), (TimeRange{0, 400}));
    }

    // A live run shows whole until it is longer than ten minutes, then its last ten minutes,
    // unless the user chose a span; paused, nothing moves until the view follows again.
    void a_live_run_shows_whole_until_it_gets_long() {
        TimeWindow window;
        window.start_live();
        QCOMPARE(window.choice(), SpanChoice::ALL);
        QCOMPARE(window.range(TimeRange{0.233, 300}), (TimeRange{0.233, 300}));
        QCOMPARE(window.range(TimeRange{0.233, 600.233}), (TimeRange{0.233, 600.233}));
        // range() itself makes the switch: 600.5 - 0.233 = 600.267 s is over ten minutes, so the
        // choice changes during this call and the range starts at 600.5 - 600 = 0.5 s. The 600 s
        // of the call before are still shown whole.
        QCOMPARE(window.range(TimeRange{0.233, 600.5}), (TimeRange{0.5, 600.5}));
        QCOMPARE(window.choice(), SpanChoice::TEN_MINUTES);
        QCOMPARE(window.range(TimeRange{0.233, 1000}), (TimeRange{400, 1000}));

        // ALL is tried too because, chosen by the user, it looks like the automatic one and yet
        // must not be switched.
        for (SpanChoice chosen : {SpanChoice::ALL, SpanChoice::MINUTE}) {
            window.start_live();
            window.set_choice(chosen, TimeRange{0.233, 100});
            // Called just for its effect on the choice; at this length an automatic ALL would give
            // way to ten minutes.
            window.range(TimeRange{0.233, 5000});
            QCOMPARE(window.choice(), chosen);
        }

        window.start_live();
        QCOMPARE(window.range(TimeRange{0.233, 500}), (TimeRange{0.233, 500}));
        window.pause();
        // 900 s would be long enough for the switch, but while paused neither the range nor the
        // choice moves.
        QCOMPARE(window.range(TimeRange{0.233, 900}), (TimeRange{0.233, 500}));
        QCOMPARE(window.choice(), SpanChoice::ALL);
        window.follow();
        QCOMPARE(window.range(TimeRange{0.233, 900}), (TimeRange{300, 900}));
        QCOMPARE(window.choice(), SpanChoice::TEN_MINUTES);
    }

    void scrolling_pauses_at_the_span() {
        TimeWindow window;
        window.set_choice(SpanChoice::MINUTE, std::nullopt);
        // The argument is the left end of the view, so a minute from there ends at 1000 + 60 =
        // 1060 s.
        window.scroll_to(1000);
        QVERIFY(!window.following());
        QCOMPARE(window.range(TimeRange{0, 5000}), (TimeRange{1000, 1060}));
    }

    void values_under_the_pointer_data() {
        QTest::addColumn<double>("t");
        QTest::addColumn<std::optional<double>>("value");
        QTest::newRow("on a point") << 2.0 << std::optional(20.0);
        // Values aren't interpolated: 2.4 s gives the 20 of the point at 2 s, not 24.
        QTest::newRow("nearer the earlier point") << 2.4 << std::optional(20.0);
        QTest::newRow("nearer the later point") << 2.6 << std::optional(30.0);
        QTest::newRow("half-way takes the earlier") << 2.5 << std::optional(20.0);
        QTest::newRow("first point") << 1.0 << std::optional(10.0);
        QTest::newRow("last point") << 11.0 << std::optional(110.0);
        QTest::newRow("before the series") << 0.5 << std::optional<double>();
        QTest::newRow("after the series") << 12.0 << std::optional<double>();
        QTest::newRow("in the break") << 6.0 << std::optional<double>();
        // Only 0.1 s from a point, but already in the break: a value needs the pointer on a point
        // or between two points of one segment.
        QTest::newRow("just after a segment") << 3.1 << std::optional<double>();
        QTest::newRow("just before the next segment") << 9.9 << std::optional<double>();
    }

    void values_under_the_pointer() {
        QFETCH(double, t);
        QFETCH(std::optional<double>, value);
        QCOMPARE(vyr_plots::value_at(two_segments(), t), value);
    }

    void empty_series_has_no_value() { QCOMPARE(vyr_plots::value_at({}, 1.0), std::optional<double>()); }

    void quantities_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("milli") << 1.234e-3 << "W" << "1.23 mW";
        QTest::newRow("micro") << 45.67e-6 << "W" << "45.7 µW";
        QTest::newRow("hundreds") << 456.7 << "J" << "457 J";
        QTest::newRow("negative") << -0.01234 << "J" << "-12.3 mJ";
        // The prefix is settled after rounding to three digits. 999.6 rounds to 1000 and so moves
        // on to 1.00 kJ instead of reading 1000 J.
        QTest::newRow("rounding carries into the next prefix") << 999.6 << "J" << "1.00 kJ";
        QTest::newRow("rounding carries into the next decade") << 9.996e-3 << "W" << "10.0 mW";
        QTest::newRow("exact power of a thousand") << 1.0 << "V" << "1.00 V";
        QTest::newRow("zero") << 0.0 << "W" << "0 W";
        QTest::newRow("degrees without a prefix") << 25.06 << "°C" << "25.1 °C";
        QTest::newRow("not a number") << NAN_VALUE << "V" << "—";
    }

    void quantities() {
        QFETCH(double, value);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(vyr_plots::quantity_text(value, unit), text);
    }

    void durations_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("under a minute") << 12.34 << "12.3 s";
        // Once minutes are shown, seconds are cut rather than rounded: 245.9 - 240 = 5.9 reads 05.
        QTest::newRow("minutes") << 245.9 << "4 min 05 s";
        // 7389 = 2 * 3600 + 3 * 60 + 9, with minutes and seconds padded to two digits.
        QTest::newRow("hours") << 7389.0 << "2 h 03 min 09 s";
    }

    void durations() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(vyr_plots::duration_text(seconds), text);
    }

    void thresholds_from_a_register_image() {
        const auto& chip = vyri2c::VYR58641B::get();
        // The image has one entry per register, placed by address; all but the three set below
        // stay 0.
        std::vector<int> image(chip.REG().get_register_count(), 0);
        image[static_cast<std::size_t>(chip.REG()["VOVDIS"].address)] = 8;
        image[static_cast<std::size_t>(chip.REG()["VCHRDY"].address)] = 29;
        image[static_cast<std::size_t>(chip.REG()["VOVCH"].address)] = 80;
        const auto thresholds = vyr_plots::storage_thresholds(image);
        QCOMPARE(thresholds.vovdis, 2.55);
        QCOMPARE(thresholds.vchrdy, 3.0);
        QCOMPARE(thresholds.vovch, 4.2);
    }

    void thresholds_need_the_whole_image() {
        // An image of seven entries is refused with an exception instead of being read in part.
        QVERIFY_THROWS_EXCEPTION(vyri2c::AssertionError, vyr_plots::storage_thresholds(std::vector<int>(7, 0)));
    }
};

QTEST_MAIN(PlotLogicTest)
#include "plot_logic_test.moc"
