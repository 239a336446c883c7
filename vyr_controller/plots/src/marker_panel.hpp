// The markers' table under the charts: per channel the power and energy between A and B, the
// span's duration and storage voltages, or the window at a lone marker's instant.
#pragma once

#include <QGroupBox>
#include <QString>
#include <functional>
#include <optional>

#include "vyr_controller/plots/marker_pair.hpp"
#include "vyr_monitoring/span_statistics.hpp"

QT_BEGIN_NAMESPACE
class QGridLayout;
class QLabel;
class QPushButton;
QT_END_NAMESPACE

namespace vyr_plots {

class MarkerPanel : public QGroupBox {
public:
    explicit MarkerPanel(QWidget* parent = nullptr);

    // What the shown data records: a data log has no charger and no monitor flags.
    void set_recorded(bool charger, bool monitor_errors);

    // The table empty, the hint on how to place markers.
    void show_nothing();
    // A lone marker: the values of the window at its instant, as the statistics of the instant
    // give them, per channel where the data has one there.
    void show_window(Marker marker, const vyr_monitoring::SpanStatistics& instant);
    void show_span(const vyr_monitoring::SpanStatistics& statistics);

    std::function<void()> on_copy;
    std::function<void()> on_clear;

private:
    QLabel* cell(const QString& id) const;
    void set_headers(bool span);
    void set_cell(const QString& id, const QString& text);
    void set_markers(const std::optional<double>& a, const std::optional<double>& b);
    void show_channel(std::size_t row, const vyr_monitoring::SpanChannelFigures& figures);

    QGridLayout* table_;
    QPushButton* copy_;
    QPushButton* clear_;
    bool charger_recorded_ = true;
    bool errors_recorded_ = true;
};

}  // namespace vyr_plots
