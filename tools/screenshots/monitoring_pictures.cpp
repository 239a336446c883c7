#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QTest>

#include "picture.hpp"
#include "pictures.hpp"
#include "vyr_controller/plots/plots_window.hpp"
#include "widget_actions.hpp"

namespace screenshots {

namespace {

using namespace std::chrono_literals;

// Long enough for every average and energy field to hold a value.
constexpr auto FIELDS_FILLED = 20s;
// Minutes in which the storage voltage climbs visibly.
constexpr auto RUN_LENGTH = 8min;
constexpr const char* STORAGE_CAPACITANCE = "0.1";
// The markers' statistics are figured out on a real-time throttle; far more than it takes.
constexpr int STATISTICS_WAIT_MS = 10'000;

void stop_run(WindowOnKit& window) {
    click(*window.gui, "MONTAB_START_STOP");
    // The run ends after its current iteration, writing the registers back.
    for (int step = 0; window.gui->monitoring_running && step < 100; ++step) run_for(window, 50ms);
    vyri2c::require(!window.gui->monitoring_running, "the monitoring run did not stop");
    window.dialogs->require_no_box("The monitoring run");
}

// Clicks on the power chart at fractions of its width, as a user places A and then B; then waits
// for the statistics of both, which the window figures out on a timer.
void place_markers(vyr_plots::PlotsWindow& plots, double a, double b) {
    auto& view = part<QGraphicsView>(plots, "POWER_CHART");
    const QRect area = view.viewport()->rect();
    const auto click_at = [&](double at) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          QPoint(static_cast<int>(area.width() * at), area.height() / 2));
    };
    click_at(a);
    settle();
    click_at(b);
    const int before = plots.statistics_count();
    QElapsedTimer waited;
    waited.start();
    while (plots.statistics_count() == before && waited.elapsed() < STATISTICS_WAIT_MS)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    vyri2c::require(plots.statistics_count() != before, "the markers' statistics did not come");
    settle();
}

}  // namespace

void monitoring_pictures(WindowOnKit& window, Album& album) {
    auto& gui = *window.gui;
    select_tab(*gui.notebook, "Monitoring");
    click(gui, "MONTAB_START_STOP");
    vyri2c::require(gui.monitoring_running, "the monitoring run did not start");
    run_for(window, FIELDS_FILLED);
    window.dialogs->require_no_box("The monitoring run");
    album.add("monitoring.png", framed(gui));

    run_for(window, RUN_LENGTH - FIELDS_FILLED);
    // Stopped, the charts hold still while their statistics are figured out in real time.
    stop_run(window);
    click(gui, "MONTAB_PLOTS");
    auto& plots = gui.live_plots();
    choose(plots, "PLOT_SPAN", "All");
    // The simulated kit's storage, so that the ledger and the autonomy panel say all they can.
    type_into(plots, "STORAGE_CAPACITANCE_F", STORAGE_CAPACITANCE);
    plots.redraw();
    settle();
    place_markers(plots, 0.3, 0.8);
    plots.redraw();
    settle();
    album.add("charts.png", framed(plots));
}

}  // namespace screenshots
