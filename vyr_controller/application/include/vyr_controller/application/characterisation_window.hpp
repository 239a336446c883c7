// The "Characterise..." window: a sweep's combinations measured on the kit, ranked, charted, exported.
#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vyr_monitoring/characterisation_run.hpp"

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace vyr_plots {
class CharacterisationChart;
}

namespace vyr_application {

class CharacterisationForm;
class CharacterisationTable;
class VYR58641_GUI;

// A top-level window beside the main one. Start checks the sweep (nothing is sent when it is
// refused), then locks the main window as a monitoring run does and runs the characterisation on a
// worker thread, so that both windows stay responsive: rows, chart and progress follow each
// combination. Stop, closing this window or closing the main window end the run at its next poll;
// the chip's registers of before are written back and what was measured stays, ready to export.
class CharacterisationWindow : public QWidget {
public:
    explicit CharacterisationWindow(VYR58641_GUI& gui);
    ~CharacterisationWindow() override;

    // From Start until the run's end has been handled.
    bool running() const { return running_; }
    void stop();
    // A run of the main window started or ended: Start follows.
    void kit_use_changed();
    // What the run under way or the last one measured, in the sweep's order.
    const std::vector<vyr_monitoring::CombinationRow>& rows() const { return rows_; }

    // The blocking run goes to a worker thread; tests run it on the calling thread instead, with
    // the main window's monitoring clock (a virtual one). Either way its end reaches the window
    // through the event loop, after its rows.
    bool on_worker_thread = true;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void show_plan();
    void start();
    void combination_done(const vyr_monitoring::CombinationRow& row, std::uint64_t done, std::uint64_t total,
                          double seconds_left);
    void finish(vyr_monitoring::CharacterisationOutcome outcome, std::exception_ptr failure);
    // The run's (or the last run's) rows in the table, the chart and the line under the table.
    void show_results();
    std::string end_text(const vyr_monitoring::CharacterisationOutcome& outcome) const;
    void update_controls();
    void export_table();
    void export_json();
    void export_chart();

    VYR58641_GUI& gui_;
    CharacterisationForm* form_;
    QLabel* plan_label_;
    QPushButton* start_button_;
    QPushButton* stop_button_;
    QProgressBar* progress_;
    CharacterisationTable* table_;
    QLabel* results_label_;
    vyr_plots::CharacterisationChart* chart_;
    QPushButton* export_table_button_;
    QPushButton* export_json_button_;
    QPushButton* export_chart_button_;

    // The plan of the run under way or of the last one, with what it measured.
    std::optional<vyr_monitoring::CharacterisationPlan> plan_;
    std::vector<vyr_monitoring::CombinationRow> rows_;
    std::vector<std::uint64_t> not_measured_;
    std::vector<int> backup_;
    bool running_ = false;
    // This window was closed during the run: it closes once the run has ended.
    bool close_asked_ = false;
    std::atomic<bool> stop_requested_ = false;
    QThread* worker_ = nullptr;
};

}  // namespace vyr_application
