// A long monitoring run through the window's own code, on the simulated kit and a virtual clock:
// the charts window open but hidden, shown once an hour. Prints, per hour, the process's resident
// memory against what the run's kept per-window data accounts for, and the charts' redraw time;
// at the end, the time from the second marker to its statistics. Usage: soak_bench [HOURS]
// (24 by default); run it on the optimised build.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "application_window.hpp"
#include "vyr_controller/plots/plots_window.hpp"

namespace {

using namespace std::chrono_literals;

// Five series of (time, value) doubles per window, and a pyramid of two 32-bit positions per
// bucket of eight points and up: what a day's run must keep.
constexpr double KEPT_BYTES_PER_WINDOW = 5 * (16 + 8.0 / 7);

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double redraw_ms(vyr_plots::PlotsWindow& plots) {
    QElapsedTimer timer;
    timer.start();
    plots.redraw();
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The two markers by clicks on the power chart, at a tenth and nine tenths of its width, with the
// whole run shown; the time the window takes to figure the statistics out once it does (not the
// throttle's wait before it).
double marker_statistics_ms(vyr_plots::PlotsWindow& plots) {
    auto* span = plots.findChild<QComboBox*>("PLOT_SPAN");
    span->setCurrentIndex(span->findText("All"));
    emit span->activated(span->currentIndex());
    plots.redraw();
    QCoreApplication::processEvents();
    auto* view = plots.findChild<QGraphicsView*>("POWER_CHART");
    const QRect area = view->viewport()->rect();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(area.width() / 10, area.height() / 2));
    QCoreApplication::processEvents();
    const int before = plots.statistics_count();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(area.width() * 9 / 10, area.height() / 2));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10'000) {
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::processEvents();
        if (plots.statistics_count() != before) return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's saved settings go to a folder of the benchmark's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    const int hours = argc > 1 ? std::atoi(argv[1]) : 24;
    auto clock = std::make_shared<vyri2c::VirtualClock>();
    vyrsim::KitOptions options;
    options.max_catch_up.reset();
    auto kit = std::make_shared<vyrsim::Kit>(clock, options);
    auto made = app_test::make_app_window(kit);
    auto& gui = *made.gui;
    gui.monitoring_clock = clock;
    // Each poll when the events are handled: the model time between them is the loop below's.
    gui.monitoring_pause = 0ms;
    gui.start_stop_apm_button->click();
    QCoreApplication::processEvents();
    auto& plots = gui.live_plots();
    plots.show();
    QCoreApplication::processEvents();
    plots.hide();
    const double start_mb = resident_mb();
    std::printf("hour  windows   RSS MB  growth MB  kept data MB  redraw ms\n");
    double worst_redraw = 0;
    for (int hour = 1; hour <= hours; ++hour) {
        const auto end = clock->now() + std::chrono::hours(1);
        // The window's own pause between polls, in model time.
        while (clock->now() < end) {
            clock->advance(50ms);
            QCoreApplication::processEvents();
        }
        plots.show();
        QCoreApplication::processEvents();
        const double redraw = redraw_ms(plots);
        worst_redraw = std::max(worst_redraw, redraw);
        plots.hide();
        const auto windows = static_cast<double>(kit->chip().apm_results());
        const double rss = resident_mb();
        std::printf("%4d  %7.0f  %7.1f  %9.1f  %12.1f  %9.2f\n", hour, windows, rss, rss - start_mb,
                    windows * KEPT_BYTES_PER_WINDOW / (1024.0 * 1024.0), redraw);
        std::fflush(stdout);
    }
    plots.show();
    const double markers = marker_statistics_ms(plots);
    std::printf("worst redraw %.2f ms (budget 16 ms); marker statistics %.1f ms (budget 50 ms)\n", worst_redraw, markers);
    gui.start_stop_apm_button->click();
    QCoreApplication::processEvents();
    return 0;
}
