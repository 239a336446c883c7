// Shared set-up of the charts window tests: a folder per test, a shown window on recording
// dialogs, the lines and tick labels a chart draws, the user's span, clicks and drags on a chart,
// pictures to look at.
#pragma once

#include <QChart>
#include <QChartView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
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

// VYR_GRAB_DIR saves the widget as name.png there, to look at; the picture is also returned.
// Qt Charts lays its grid lines out when the event loop next runs.
inline QImage grab(QWidget& widget, const char* name) {
    QTest::qWait(20);
    const QImage image = widget.grab().toImage();
    if (const char* dir = std::getenv("VYR_GRAB_DIR")) image.save(QString("%1/%2.png").arg(dir, name));
    return image;
}

// The user's choice of a span, as the span box reports it, also when it already shows that span.
inline void choose_span(vyr_plots::PlotsWindow& plots, const char* text) {
    auto* span = plots.findChild<QComboBox*>("PLOT_SPAN");
    const int index = span->findText(text);
    span->setCurrentIndex(index);
    emit span->activated(index);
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

    // The value axis' tick labels of a chart from its bottom to its top, with their boxes in the
    // chart's coordinates.
    std::vector<std::pair<QString, QRectF>> value_labels(const char* chart_name) const {
        std::vector<std::pair<QString, QRectF>> labels;
        for (QGraphicsItem* item : chart(chart_name)->childItems()) {
            const auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item);
            if (text != nullptr && text->isVisible())
                labels.emplace_back(text->text(), text->mapRectToParent(text->boundingRect()));
        }
        std::sort(labels.begin(), labels.end(),
                  [](const auto& a, const auto& b) { return a.second.center().y() > b.second.center().y(); });
        return labels;
    }

    // The value axis' title as the chart shows it, left of the tick labels.
    QString value_title(const char* chart_name) const {
        QChart* shown = chart(chart_name);
        for (QGraphicsItem* item : shown->childItems()) {
            const auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
            // The chart's own title, which it has none of, is such an item too.
            if (text == nullptr || !text->isVisible() || text->toPlainText().isEmpty()) continue;
            const QRectF box = text->mapRectToParent(text->boundingRect());
            for (const auto& label : value_labels(chart_name))
                if (box.intersects(label.second)) return "overlaps " + label.first;
            if (box.right() > shown->plotArea().left()) return "in the plot area";
            return text->toPlainText();
        }
        return {};
    }

    // The marks a chart draws for the windows the chip's monitor flagged.
    QScatterSeries* marks(const char* chart_name) const {
        for (QAbstractSeries* series : chart(chart_name)->series())
            if (series->objectName() == "MONITOR_ERROR_MARKS") return qobject_cast<QScatterSeries*>(series);
        return nullptr;
    }

    // Where a chart's plot area shows time t, at its middle height, in its view's viewport.
    QPoint chart_point(const char* chart_name, double t) const {
        auto* view = plots->findChild<QChartView*>(chart_name);
        const QRectF area = view->chart()->plotArea();
        const vyr_plots::TimeRange range = plots->visible_range();
        const double x = area.left() + (t - range.t0) / (range.t1 - range.t0) * area.width();
        return view->mapFromScene(view->chart()->mapToScene(QPointF(x, area.center().y())));
    }

    // The time a pixel of a chart's plot area spans: how near a click comes to the time aimed at.
    double pixel_seconds(const char* chart_name) const {
        const vyr_plots::TimeRange range = plots->visible_range();
        return (range.t1 - range.t0) / chart(chart_name)->plotArea().width();
    }

    void click_at(const char* chart_name, double t) const {
        QTest::mouseClick(plots->findChild<QChartView*>(chart_name)->viewport(), Qt::LeftButton, {},
                          chart_point(chart_name, t));
    }

    // A press at from, a move with the button held to to, and the release there.
    void drag(const char* chart_name, double from, double to) const {
        QWidget* viewport = plots->findChild<QChartView*>(chart_name)->viewport();
        const QPoint start = chart_point(chart_name, from);
        const QPoint end = chart_point(chart_name, to);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(end), viewport->mapToGlobal(QPointF(end)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    }

    // The marker names and times a chart shows over its plot area.
    QStringList marker_labels(const char* chart_name) const {
        QStringList labels;
        for (QGraphicsItem* item : chart(chart_name)->childItems()) {
            const auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item);
            if (text != nullptr && text->isVisible() && chart(chart_name)->plotArea().contains(text->pos()))
                labels << text->text();
        }
        labels.sort();
        return labels;
    }

    // Passes first to first + count - 1 of the synthetic run, each with an empty summary.
    void add_synthetic_passes(std::size_t first, std::size_t count) const {
        for (std::size_t i = first; i < first + count; ++i)
            plots->add_pass(fixtures::synthetic_time(i), fixtures::synthetic_pass(i), {});
    }
};

}  // namespace plots_test
