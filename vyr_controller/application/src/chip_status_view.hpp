// The chip's status flags and the monitor's errors on the monitoring tab, as the last window left them.
#pragma once

#include <QFrame>

#include <vector>

#include "vyr_monitoring/chip_status.hpp"

class QLabel;

namespace vyr_application {

class ChipStatusView final : public QFrame {
public:
    // One indicator per status flag of the chip, none read yet; margins as the frames beside it.
    ChipStatusView(QWidget* parent, const vyri2c::VYR58641B& chip, int padx, int pady);

    // A run starts: nothing read in it yet.
    void clear();
    // After a pass: its flags and monitor errors, and how many of the run's windows had monitor errors.
    void show_status(const vyr_monitoring::ChipStatus& status, int error_windows, int windows);

private:
    std::vector<QLabel*> indicators_;
    QLabel* monitor_errors_;
    QLabel* error_windows_;
};

}  // namespace vyr_application
