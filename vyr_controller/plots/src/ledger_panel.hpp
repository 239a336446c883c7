// The energy ledger beside the charts: what each converter moved, the net into storage, what the
// storage voltage implies given a capacitance, the windows received against those expected and
// those the chip's monitor flagged.
#pragma once

#include <cstdint>
#include <functional>

#include <QGroupBox>
#include <QString>
#include <optional>

#include "vyr_monitoring/run_summary.hpp"

QT_BEGIN_NAMESPACE
class QGridLayout;
class QLabel;
class QLineEdit;
QT_END_NAMESPACE

namespace vyr_plots {

class LedgerPanel : public QGroupBox {
public:
    explicit LedgerPanel(QWidget* parent = nullptr);

    // The summary's own capacitance is replaced by the entry's.
    void show_summary(const vyr_monitoring::RunSummary& summary);

    // The capacitance entry as a number of farads above 0; nothing when it is empty or no such
    // number (the entry then says so).
    std::optional<double> capacitance() const;
    void set_capacitance(std::optional<double> farads);

    // The capacitance entry was edited.
    std::function<void()> on_capacitance_changed;

private:
    // A label and its value over one or two columns (the average's), in a new row.
    void add_row(const QString& label, const QString& id, int columns = 1);
    void refresh();
    // A count that may be unknown, highlighted when above 0.
    void set_count(const char* id, const std::optional<std::int64_t>& count);

    QGridLayout* grid_;
    QLineEdit* capacitance_;
    vyr_monitoring::RunSummary summary_;
};

}  // namespace vyr_plots
