// "Bus log": a window beside the main one that follows, while it is open, every frame the main
// window's connections send and receive, decoded; bounded to the last 100 000 entries.
#pragma once

#include <QModelIndex>
#include <QWidget>

#include <cstddef>
#include <memory>

#include "vyr_controller/framework/dialogs.hpp"
#include "vyri2c/bus_trace/bus_tap.hpp"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace vyr_framework {

class BusLogFilter;
class BusLogModel;

class BusLogWindow : public QWidget {
public:
    static constexpr std::size_t CAPACITY = 100000;

    // The tap is open while the window is: closed, it costs the connections nothing.
    BusLogWindow(std::shared_ptr<vyri2c::BusTap> tap, std::shared_ptr<Dialogs> dialogs, QWidget* parent);
    ~BusLogWindow() override;

    // Shows what the connections handed in since the last time, unless paused; a timer calls it
    // while the window is open.
    void take_entries();
    void clear();
    // The rows shown (those the filter lets through) as text lines or JSON lines.
    void save(bool json);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void update_count();
    // The selected entry whole, wrapped: a burst's bytes and registers are longer than a row.
    void show_detail(const QModelIndex& current);

    std::shared_ptr<vyri2c::BusTap> tap_;
    std::shared_ptr<Dialogs> dialogs_;
    BusLogModel* model_;
    BusLogFilter* filter_;
    QTableView* table_;
    QPushButton* pause_button_;
    QCheckBox* follow_box_;
    QLineEdit* filter_edit_;
    QPlainTextEdit* detail_;
    QLabel* count_label_;
    QTimer* timer_;
};

}  // namespace vyr_framework
