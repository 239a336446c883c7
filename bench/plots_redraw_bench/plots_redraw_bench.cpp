// The charts window over a day of passes (about 370,000 per series): a redraw of every series with
// the paint that follows it, offscreen with Qt's software rasteriser (budget 16 ms), the redraw
// without the paint, and a pass added to the window (budget 50 us).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QPixmap>
#include <cstdlib>
#include <memory>

#include "synthetic_run.hpp"
#include "vyr_controller/framework/recording_dialogs.hpp"
#include "vyr_controller/plots/plots_window.hpp"

namespace {

constexpr std::size_t DAY_PASSES = 370'000;

// A shown window at its own size with a day of passes and the thresholds drawn.
struct DayWindow {
    std::unique_ptr<vyr_plots::PlotsWindow> plots =
        std::make_unique<vyr_plots::PlotsWindow>(std::make_shared<vyr_framework::RecordingDialogs>());
    std::size_t passes = 0;

    explicit DayWindow(const char* span) {
        plots->show();
        plots->start_run();
        plots->set_storage_thresholds(vyr_plots::StorageThresholds{2.6, 3.0, 4.1});
        // As the user chooses it: "All" is already shown, and would give way to ten minutes as
        // the day grows unless chosen.
        auto* choice = plots->findChild<QComboBox*>("PLOT_SPAN");
        const int index = choice->findText(span);
        choice->setCurrentIndex(index);
        emit choice->activated(index);
        while (passes < DAY_PASSES) add_pass();
        settle();
    }

    void add_pass() {
        plots->add_pass(fixtures::synthetic_time(passes), fixtures::synthetic_pass(passes), {});
        ++passes;
    }

    // The layout and paint the event loop does after a redraw.
    static void settle() { QCoreApplication::processEvents(); }

    void paint_charts() const {
        for (const char* name : {"POWER_CHART", "STORAGE_CHART"})
            benchmark::DoNotOptimize(plots->findChild<QChartView*>(name)->grab());
    }
};

// Each iteration adds a pass first, so that the view moves as in a live run.
void BM_RedrawDayAndPaint(benchmark::State& state, const char* span) {
    DayWindow window(span);
    for (auto _ : state) {
        window.add_pass();
        window.plots->redraw();
        DayWindow::settle();
        window.paint_charts();
    }
}

void BM_RedrawDayWithoutPaint(benchmark::State& state, const char* span) {
    DayWindow window(span);
    for (auto _ : state) {
        window.add_pass();
        window.plots->redraw();
    }
}

// Passes of the second day, so that every append lands on a full day; the throttled redraw does
// not run, since the event loop does not.
void BM_AddPassAfterADay(benchmark::State& state) {
    DayWindow window("All");
    for (auto _ : state) window.add_pass();
}

BENCHMARK_CAPTURE(BM_RedrawDayAndPaint, all, "All")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedrawDayAndPaint, ten_minutes, "10 min")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedrawDayWithoutPaint, all, "All")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedrawDayWithoutPaint, ten_minutes, "10 min")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPassAfterADay)->Unit(benchmark::kMicrosecond);

QtMessageHandler previous_handler = nullptr;

// The offscreen platform says at every window shown that it cannot propagate size hints.
void quiet_about_size_hints(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QStringLiteral("propagateSizeHints"))) previous_handler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    previous_handler = qInstallMessageHandler(quiet_about_size_hints);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
