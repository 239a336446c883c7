// Shared set-up of the charts window tests: a folder per test, a shown window on recording
// dialogs, the lines a chart draws for a channel.
#pragma once

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "synthetic_run.hpp"
#include "vyr_controller/framework/recording_dialogs.hpp"
#include "vyr_controller/plots/plots_window.hpp"

namespace plots_test {

// A fresh folder named after the running test, made the working directory.
inline std::filesystem::path enter_test_folder() {
    const std::string program = std::filesystem::path(QTest::currentAppName()).filename().string();
    const auto folder =
        std::filesystem::temp_directory_path() / ("vyr_plots_" + program + "_" + QTest::currentTestFunction());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    QDir::setCurrent(QString::fromStdString(folder.string()));
    return folder;
}

struct Window {
    std::shared_ptr<vyr_framework::RecordingDialogs> dialogs = std::make_shared<vyr_framework::RecordingDialogs>();
    std::unique_ptr<vyr_plots::PlotsWindow> plots = std::make_unique<vyr_plots::PlotsWindow>(dialogs);

    // Shown at its own size, so that its plot areas have their width.
    Window() {
        plots->show();
        if (!QTest::qWaitForWindowExposed(plots.get())) qFatal("the charts window was not exposed");
    }

    QChart* chart(const char* name) const { return plots->findChild<QChartView*>(name)->chart(); }

    // The pieces of a channel's line that hold points, in the chart's order.
    std::vector<QLineSeries*> drawn(const char* chart_name, const QString& channel) const {
        std::vector<QLineSeries*> pieces;
        for (QAbstractSeries* series : chart(chart_name)->series()) {
            auto* line = qobject_cast<QLineSeries*>(series);
            if (line != nullptr && line->name() == channel && line->count() > 0) pieces.push_back(line);
        }
        return pieces;
    }

    // The marks a chart draws for the windows the chip's monitor flagged.
    QScatterSeries* marks(const char* chart_name) const {
        for (QAbstractSeries* series : chart(chart_name)->series())
            if (series->objectName() == "MONITOR_ERROR_MARKS") return qobject_cast<QScatterSeries*>(series);
        return nullptr;
    }

    // Passes first to first + count - 1 of the synthetic run, each with an empty summary.
    void add_synthetic_passes(std::size_t first, std::size_t count) const {
        for (std::size_t i = first; i < first + count; ++i)
            plots->add_pass(fixtures::synthetic_time(i), fixtures::synthetic_pass(i), {});
    }
};

}  // namespace plots_test
