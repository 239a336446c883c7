// The view of one chart, telling its owner of resizes, of the pointer and of presses and drags.
#pragma once

#include <QChartView>
#include <functional>

namespace vyr_plots {

class PlotView : public QChartView {
public:
    explicit PlotView(QChart* chart, QWidget* parent = nullptr);

    std::function<void()> on_resized;
    // The pointer's x in chart coordinates.
    std::function<void(double x)> on_pointer_moved;
    std::function<void()> on_pointer_left;
    // The left button pressed, moved while held, and let go, at x in chart coordinates.
    std::function<void(double x)> on_pressed;
    std::function<void(double x)> on_dragged;
    std::function<void()> on_released;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double chart_x(const QMouseEvent& event) const;
};

}  // namespace vyr_plots
