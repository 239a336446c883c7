// The autonomy panel beside the ledger: over which span, the net power into storage, and how soon
// the storage is full or the load disconnects at that power.
#pragma once

#include <QGroupBox>
#include <QString>
#include <functional>
#include <optional>

#include "vyr_controller/plots/span_autonomy.hpp"

QT_BEGIN_NAMESPACE
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
QT_END_NAMESPACE

namespace vyr_plots {

// In place of the estimate while the tolerance entry holds no percentage.
inline const QString BAD_TOLERANCE_TEXT =
    QStringLiteral("Give the energy-neutral tolerance as a percentage of the harvested power, such as 1.");

class AutonomyPanel : public QGroupBox {
public:
    static constexpr int DEFAULT_MINUTES = 10;

    explicit AutonomyPanel(QWidget* parent = nullptr);

    AutonomySpan span_choice() const;
    double minutes() const;
    // The tolerance entry as a share of the harvested power; nothing when it is no percentage at
    // or above 0 (the entry then says so).
    std::optional<double> neutral_tolerance() const;

    void show_estimate(TimeRange span, const AutonomyFigures& figures, const StorageThresholds& thresholds);
    // What keeps the estimate from being made, in its place; the span when there is one.
    void show_missing(std::optional<TimeRange> span, const QString& what);

    // The span, its minutes or the tolerance changed.
    std::function<void()> on_changed;

private:
    QLabel* add_row(const QString& label, const QString& id);
    void set_span(std::optional<TimeRange> span);

    QGridLayout* grid_;
    QComboBox* span_;
    QSpinBox* minutes_;
    QLineEdit* tolerance_;
    QLabel* span_text_;
    QLabel* net_;
    QLabel* storage_;
    QLabel* estimate_;
};

}  // namespace vyr_plots
