// The view of one chart, telling its owner of resizes and of the pointer's position.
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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

}  // namespace vyr_plots
