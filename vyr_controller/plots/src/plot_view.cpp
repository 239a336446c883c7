// A chart view whose events reach the charts window through callbacks.
#include "plot_view.hpp"

#include <QMouseEvent>

namespace vyr_plots {

PlotView::PlotView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
    setRenderHint(QPainter::Antialiasing);
    // Without tracking, moves arrive just while a button is held, and the readout could not follow
    // the pointer. Mouse events reach a scroll area through its viewport, which therefore needs
    // tracking too.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void PlotView::resizeEvent(QResizeEvent* event) {
    // The base class goes first, so the callback finds the view already resized.
    QChartView::resizeEvent(event);
    if (on_resized) on_resized();
}

double PlotView::chart_x(const QMouseEvent& event) const {
    // Viewport to scene, then to chart: a scene x of 130 with the chart at 10 gives 120.
    return mapToScene(event.position().toPoint()).x() - chart()->pos().x();
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    // Moves carry the held buttons in buttons(). The drag is reported first, so the pointer
    // callback already sees its effect.
    if ((event->buttons() & Qt::LeftButton) && on_dragged) on_dragged(chart_x(*event));
    if (on_pointer_moved) on_pointer_moved(chart_x(*event));
}

void PlotView::mousePressEvent(QMouseEvent* event) {
    QChartView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && on_pressed) on_pressed(chart_x(*event));
}

void PlotView::mouseReleaseEvent(QMouseEvent* event) {
    QChartView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && on_released) on_released();
}

void PlotView::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    if (on_pointer_left) on_pointer_left();
}

}  // namespace vyr_plots
