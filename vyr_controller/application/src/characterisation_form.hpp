// The settings of a characterisation as the window takes them: sweep file, settle, windows, metric.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vyr_controller/framework/dialogs.hpp"
#include "vyr_monitoring/characterisation.hpp"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace vyr_application {

// The form's sweep checked with its settings: a plan, or why there is none in the user's words.
struct FormPlan {
    std::optional<vyr_monitoring::CharacterisationPlan> plan;
    std::string problem;
    // The plan's notes and the check's warnings, one line each.
    std::vector<std::string> notes;
};

class CharacterisationForm : public QWidget {
public:
    // The dialogs seam serves the file chooser.
    CharacterisationForm(std::shared_ptr<vyr_framework::Dialogs> dialogs, QWidget* parent);

    // The sweep file read and checked as vyrctl characterise checks it; the window's interlock
    // rules refuse it as they refuse a file on the write tab.
    FormPlan plan() const;
    std::filesystem::path sweep_file() const;
    vyr_monitoring::Metric metric() const;

    // Called when the file or a setting that changes the plan changes, and for the metric.
    std::function<void()> on_plan_changed;
    std::function<void()> on_metric_changed;

    QLineEdit* sweep_edit = nullptr;
    QLineEdit* settle_edit = nullptr;
    QSpinBox* windows_spin = nullptr;
    QComboBox* metric_box = nullptr;

private:
    void choose_sweep();

    std::shared_ptr<vyr_framework::Dialogs> dialogs_;
};

}  // namespace vyr_application
