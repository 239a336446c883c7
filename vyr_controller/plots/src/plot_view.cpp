// A chart view whose events reach the charts window through callbacks.
#include "plot_view.hpp"

#include <QMouseEvent>

namespace vyr_plots {

PlotView::PlotView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void PlotView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    if (on_resized) on_resized();
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    if (on_pointer_moved) on_pointer_moved(mapToScene(event->position().toPoint()).x() - chart()->pos().x());
}

void PlotView::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    if (on_pointer_left) on_pointer_left();
}

}  // namespace vyr_plots
