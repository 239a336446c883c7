// The characterisation window: its layout, the run's start, progress and end, and the exports.
#include "vyr_controller/application/characterisation_window.hpp"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "characterisation_form.hpp"
#include "characterisation_job.hpp"
#include "characterisation_table.hpp"
#include "monitoring_run.hpp"
#include "run_entries.hpp"
#include "vyr_controller/application/vyr58641_gui.hpp"
#include "vyr_controller/plots/characterisation_chart.hpp"
#include "vyr_controller/plots/quantity_text.hpp"
#include "vyr_monitoring/characterisation_report.hpp"
#include "vyr_monitoring/interrupt_pass.hpp"
#include "vyri2c/config/atomic_file.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"

namespace vyr_application {

namespace {

using vyr_monitoring::CharacterisationOutcome;
using End = CharacterisationOutcome::End;

// finish() hands this to the main window together with the registers saved before the run.
constexpr const char* LOST_KIT_DURING_CHARACTERISATION =
    "The kit was lost during a characterisation: the chip may still hold one of its combinations and the "
    "monitoring set-up. Restore its registers once it answers again.";
constexpr const char* RESTORE_WAITING =
    "The chip may still hold the set-up of an earlier run: its registers of before that run were not "
    "restored.\n\nRestore them first with \"Restore registers\" on the monitoring tab; a characterisation "
    "puts back the registers it finds when it starts.";
// Pixels: the table shows about eight rows, the chart gets the rest of the window.
constexpr int TABLE_HEIGHT = 300;
// The two heights are only the splitter's starting sizes; the minimum below also holds when the
// user drags the divider.
constexpr int CHART_HEIGHT = 420;
constexpr int MIN_CHART_HEIGHT = 260;
// The steps named on the line of those not measured; the others are counted.
constexpr std::size_t NAMED_STEPS = 8;
const vyr_framework::FileFilter CSV_FILES{"CSV files", "*.csv"};
const vyr_framework::FileFilter JSON_FILES{"JSON files", "*.json"};
const vyr_framework::FileFilter PICTURES{"PNG or SVG pictures", "*.png *.svg"};

// Pairs keys and values by position and stops at the shorter list: keys a and b with the values 1
// and 2 give "a 1, b 2".
std::string swept_text(const std::vector<std::string>& keys, const vyri2c::List& values) {
    std::string text;
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
        text += (text.empty() ? "" : ", ") + keys[i] + " " + values[i].str();
    return text;
}

std::string about(double seconds) { return vyr_plots::duration_text(seconds).toStdString(); }

// The accessible description doubles as the tooltip. update_controls() counts on that when it puts
// the start button's own tooltip back.
QPushButton* button(const char* text, const char* id, const char* description, QWidget* parent) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(id);
    made->setAccessibleDescription(description);
    made->setToolTip(description);
    return made;
}

}  // namespace

// Qt::Window gives it a frame of its own although the main window stays its parent and deletes it.
// show_plan() and update_controls() come last because they use the controls built before them.
CharacterisationWindow::CharacterisationWindow(VYR58641_GUI& gui) : QWidget(&gui, Qt::Window), gui_(gui) {
    setObjectName("CHARACTERISATION_WINDOW");
    setWindowTitle("Characterise - " + QString::fromStdString(gui.CONSTANTS.VYR_DISPLAY_NAME));
    auto* layout = new QVBoxLayout(this);

    form_ = new CharacterisationForm(gui.shared_dialogs(), this);
    layout->addWidget(form_);

    auto* run_row = new QHBoxLayout;
    start_button_ = button("Start", "CHAR_START",
                           "Checks the sweep, then writes, settles and measures each combination in turn; the chip's "
                           "registers are written back at the end",
                           this);
    stop_button_ = button("Stop", "CHAR_STOP",
                          "Ends the run after the combination's current poll: the registers of before are written "
                          "back and what was measured stays",
                          this);
    run_row->addWidget(start_button_);
    run_row->addWidget(stop_button_);
    run_row->addStretch(1);
    layout->addLayout(run_row);

    plan_label_ = new QLabel(this);
    plan_label_->setObjectName("CHAR_PLAN");
    plan_label_->setWordWrap(true);
    // Plain text, because the label shows file contents and error texts, in which a "<" must not
    // be taken for markup.
    plan_label_->setTextFormat(Qt::PlainText);
    layout->addWidget(plan_label_);

    progress_ = new QProgressBar(this);
    progress_->setObjectName("CHAR_PROGRESS");
    progress_->setAccessibleName("Progress");
    // A range of 0 to 1 at value 0 draws an empty bar; a range of 0 to 0 would show Qt's busy
    // animation.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setFormat("No run yet");
    layout->addWidget(progress_);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* table_side = new QWidget(splitter);
    auto* table_layout = new QVBoxLayout(table_side);
    table_layout->setContentsMargins(0, 0, 0, 0);
    table_ = new CharacterisationTable(table_side);
    results_label_ = new QLabel(table_side);
    results_label_->setObjectName("CHAR_RESULTS");
    results_label_->setWordWrap(true);
    results_label_->setTextFormat(Qt::PlainText);
    results_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    table_layout->addWidget(table_, 1);
    table_layout->addWidget(results_label_);
    chart_ = new vyr_plots::CharacterisationChart(splitter);
    chart_->setMinimumHeight(MIN_CHART_HEIGHT);
    // The order of these two calls puts the table above the chart, and setSizes below gives its
    // heights in that order.
    splitter->addWidget(table_side);
    splitter->addWidget(chart_);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({TABLE_HEIGHT, CHART_HEIGHT});
    layout->addWidget(splitter, 1);

    auto* export_row = new QHBoxLayout;
    export_table_button_ = button("Export table (CSV)...", "CHAR_EXPORT_CSV",
                                  "Saves the rows in the sweep's order as vyrctl characterise writes its CSV file",
                                  this);
    export_json_button_ = button("Export JSON...", "CHAR_EXPORT_JSON",
                                 "Saves the settings, the sweep, the rows, the best combination, those not measured "
                                 "and the chip's registers of before",
                                 this);
    export_chart_button_ = button("Export chart...", "CHAR_EXPORT_CHART", "Saves the chart as a PNG or SVG picture",
                                  this);
    export_row->addWidget(export_table_button_);
    export_row->addWidget(export_json_button_);
    export_row->addWidget(export_chart_button_);
    export_row->addStretch(1);
    layout->addLayout(export_row);

    form_->on_plan_changed = [this] { show_plan(); };
    // Only results already measured are ranked again, so the chip is not touched. The metric is
    // stored in plan_ because the table, the chart and the JSON export take it from there.
    form_->on_metric_changed = [this] {
        if (running_ || !plan_) return;
        // A finished run is ranked again by the metric chosen now; its files follow.
        plan_->settings.metric = form_->metric();
        show_results();
    };
    connect(start_button_, &QPushButton::clicked, this, [this] { start(); });
    connect(stop_button_, &QPushButton::clicked, this, [this] { stop(); });
    connect(export_table_button_, &QPushButton::clicked, this, [this] { export_table(); });
    connect(export_json_button_, &QPushButton::clicked, this, [this] { export_json(); });
    connect(export_chart_button_, &QPushButton::clicked, this, [this] { export_chart(); });

    resize(1000, 940);
    show_plan();
    update_controls();
}

CharacterisationWindow::~CharacterisationWindow() {
    // The run writes the chip's registers back before its thread ends.
    stop_requested_ = true;
    // Blocks until the run has ended, as the worker uses this object and the main window. It
    // cannot deadlock: the worker only queues its calls to this thread and never waits for them.
    // Calls still queued are dropped by Qt when the object goes, so finish() does not run after
    // this.
    if (worker_ != nullptr) {
        worker_->wait();
        delete worker_;
    }
}

// Only sets the flag, which the run asks for through its stop_requested hook, and returns at once.
// running_ stays true until finish(), as the registers are still being written back.
void CharacterisationWindow::stop() {
    if (!running_) return;
    stop_requested_ = true;
    progress_->setFormat("Stopping: the registers of before are being written back...");
    update_controls();
}

void CharacterisationWindow::kit_use_changed() { update_controls(); }

// During a run the window refuses to close, asks for a stop and remembers the wish; finish()
// closes it once the outcome has arrived.
void CharacterisationWindow::closeEvent(QCloseEvent* event) {
    if (!running_) {
        event->accept();
        return;
    }
    close_asked_ = true;
    stop();
    event->ignore();
}

void CharacterisationWindow::show_plan() {
    // plan_label_ keeps describing the plan under way while the run lasts.
    if (running_) return;
    const FormPlan checked = form_->plan();
    std::string text;
    if (checked.plan) {
        text = std::to_string(checked.plan->steps.count()) + " combinations, about " +
               about(checked.plan->estimated_s()) + ".";
    } else {
        text = checked.problem;
    }
    for (const auto& note : checked.notes) text += "\nNote: " + note;
    plan_label_->setText(QString::fromStdString(text));
    // Red is for a real problem. With no file chosen yet the text is only a prompt and keeps the
    // normal colour.
    plan_label_->setStyleSheet(checked.plan || form_->sweep_file().empty() ? QString() : "color: #c62828;");
}

// All checks come first; until they have passed, the results of the last run stay and nothing is
// locked. Then the job is put together, the old results are cleared, the main window is locked and
// the work begins, in that order.
void CharacterisationWindow::start() {
    if (running_ || gui_.kit_in_use()) return;
    auto& dialogs = gui_.dialogs();
    // Checked afresh instead of trusting the label, as the sweep file may have changed on disk
    // since. show_plan() has to follow before running_ is set, because it does nothing during a
    // run.
    FormPlan checked = form_->plan();
    show_plan();
    if (!checked.plan) {
        const auto file = form_->sweep_file();
        dialogs.show_error("Error", file.empty() ? checked.problem
                                                 : vyri2c::path_text(file) + " cannot be characterised:\n\n" +
                                                       checked.problem + "\n\nNothing was sent to the chip.");
        return;
    }
    if (gui_.comp_port_var.get().empty()) {
        dialogs.show_error("Error", "Please select a COM port.");
        return;
    }
    // A run saves the registers it finds and puts those back. Started now, it would take the
    // leftovers of the earlier run for the state to return to.
    if (gui_.unrestored_registers_backup) {
        dialogs.show_error("Error", RESTORE_WAITING);
        return;
    }
    gui_.save_monitoring_entries();
    const auto entries = gui_.checked_run_entries();
    if (!entries) return;

    vyr_monitoring::CharacterisationInputs inputs;
    inputs.pass.alpha_texts = entries->alpha_texts;
    inputs.thermistor = entries->thermistor;
    inputs.i5v_cc_mA = entries->i5v_cc_mA;
    inputs.formats = vyr_monitoring::monitoring_formats(gui_.monitoring_frame_configs);
    vyri2c::List frames;
    for (const auto& frame : gui_.config_frames_write) frames.push_back(frame->cfg_dict);
    // The job gets its own copy of the plan, so a metric chosen later changes plan_ alone. The
    // dynamic_cast on a reference throws if the chip is of another type, which happens here before
    // anything is locked. The job keeps a plain pointer to the chip, so the chip has to outlive
    // the run.
    CharacterisationJob job{*checked.plan,
                            inputs,
                            vyri2c::Value(std::move(frames)),
                            gui_.monitoring_clock,
                            &dynamic_cast<const vyri2c::VYR58641B&>(*gui_.CONSTANTS.VYR_I2C),
                            [&gui = gui_] { return gui.open_bridge(); }};

    // Moved only now, after the job has copied it. From here on the results shown and exported
    // belong to this plan, so those of the last run are cleared.
    plan_ = std::move(checked.plan);
    rows_.clear();
    not_measured_.clear();
    backup_.clear();
    table_->start(plan_->steps.swept_keys(), plan_->settings.metric);
    // An empty list of rows wipes the old curve and sets the chart up for the new keys and metric.
    chart_->show_rows(plan_->steps.swept_keys(), {}, plan_->settings.metric);
    results_label_->clear();
    const auto total = static_cast<int>(plan_->steps.count());
    progress_->setRange(0, total);
    progress_->setValue(0);
    progress_->setFormat(QString::fromStdString("0 of %m combinations, about " + about(plan_->estimated_s()) +
                                                " left"));
    // Set before update_controls(), which reads both flags to disable the form and enable the stop
    // button.
    running_ = true;
    stop_requested_ = false;
    gui_.lock_for_run();
    gui_.start_stop_apm_button->setEnabled(false);
    update_controls();

    vyr_monitoring::CharacterisationHooks hooks;
    // Called on the thread of the run, while stop() writes the flag on the main thread; hence the
    // atomic load.
    hooks.stop_requested = [this] { return stop_requested_.load(); };
    hooks.combination_done = [this](const vyr_monitoring::CombinationRow& row, std::uint64_t done,
                                    std::uint64_t all, double left) {
        // Widgets may be used on the main thread only, so the call is queued to it. The row is
        // captured by value because the run may have moved on by the time it is shown.
        QMetaObject::invokeMethod(
            this, [this, row, done, all, left] { combination_done(row, done, all, left); }, Qt::QueuedConnection);
    };
    // The lambda owns the job and the hooks, since start() returns while the worker still needs
    // them.
    auto work = [this, job = std::move(job), hooks = std::move(hooks)] {
        CharacterisationOutcome outcome;
        std::exception_ptr failure;
        try {
            outcome = run_job(job, hooks);
        } catch (...) {
            // Not a failure of the kit: the main thread reports it as any unhandled failure.
            failure = std::current_exception();
        }
        // Queued from the same thread after every combination_done, and Qt delivers such calls in
        // order, so finish() comes after the last row. An exception cannot leave a thread, so it
        // travels along as a pointer.
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome), failure] { finish(outcome, failure); },
            Qt::QueuedConnection);
    };
    // Without a worker the run takes place inside start(). Its calls are queued all the same, so
    // the rows and finish() arrive only when the event loop runs again, and worker_ stays null.
    if (on_worker_thread) {
        worker_ = QThread::create(std::move(work));
        worker_->start();
    } else {
        work();
    }
}

// Runs on the main thread, once per row. The table takes just the new row, while the chart is
// drawn again from all rows so far.
void CharacterisationWindow::combination_done(const vyr_monitoring::CombinationRow& row, std::uint64_t done,
                                              std::uint64_t total, double seconds_left) {
    rows_.push_back(row);
    table_->add_row(row);
    chart_->show_rows(plan_->steps.swept_keys(), rows_, plan_->settings.metric);
    progress_->setRange(0, static_cast<int>(total));
    progress_->setValue(static_cast<int>(done));
    // After a stop the message set by stop() stays, even if one more row arrives. %v and %m are
    // filled in by the progress bar: after 3 of 12 it reads "3 of 12 combinations" and the time
    // left.
    if (!stop_requested_)
        progress_->setFormat(QString::fromStdString(done == total ? "%v of %m combinations"
                                                                  : "%v of %m combinations, about " +
                                                                        about(seconds_left) + " left"));
}

void CharacterisationWindow::finish(CharacterisationOutcome outcome, std::exception_ptr failure) {
    // A QThread must have ended before it is deleted. The wait is short, since queueing this call
    // was the last thing the work did. worker_ is null if the run used no thread.
    if (worker_ != nullptr) {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
    if (failure) std::rethrow_exception(failure);
    running_ = false;
    // The outcome's own lists replace the rows gathered on the way. They are moved out, so later
    // code has to read rows_ and not_measured_, not the outcome's fields.
    rows_ = std::move(outcome.rows);
    not_measured_ = std::move(outcome.not_measured);
    backup_ = outcome.backup;
    show_results();
    progress_->setFormat(outcome.end == End::DONE ? "%v of %m combinations"
                                                  : "%v of %m combinations measured");

    // Must follow the move above: end_text() takes the step that differed from not_measured_.
    const std::string text = end_text(outcome);
    // The two cases are separate: a lost kit, and a restore that reported a problem. Each offers
    // the registers of before the run, with its own explanation.
    if (outcome.end == End::KIT_LOST) gui_.offer_register_restore(outcome.backup, LOST_KIT_DURING_CHARACTERISATION);
    if (!outcome.restore_problem.empty()) gui_.offer_register_restore(outcome.backup, RESTORE_DIFFERED_TEXT);
    // Unlocks before the error is shown, so the controls already match the ended run while the
    // user reads it.
    gui_.unlock_after_run();
    update_controls();
    if (!text.empty()) gui_.dialogs().show_error("Error", text);
    // running_ is false by now, so closeEvent() accepts. The exchange clears the wish, which would
    // otherwise close the window at the end of the next run as well. The main window's own
    // postponed closing comes last.
    if (std::exchange(close_asked_, false)) close();
    gui_.close_if_asked_during_run();
}

// An empty text means there is nothing to report, and finish() then shows no dialog. That is the
// case for a completed or stopped run whose registers were restored without a problem.
std::string CharacterisationWindow::end_text(const CharacterisationOutcome& outcome) const {
    std::string text;
    switch (outcome.end) {
        case End::DONE:
        case End::STOPPED: break;
        case End::READ_BACK_DIFFERS: {
            text = "The registers read back differ from those written";
            // Takes the first step not measured as the one that differed, and leaves the step out
            // if the list is empty.
            if (!not_measured_.empty()) {
                const auto step = not_measured_.front();
                text += " for step " + std::to_string(step + 1) + " (" +
                        swept_text(plan_->steps.swept_keys(), plan_->steps.swept_values(step)) + ")";
            }
            text += ":\n";
            for (const auto& line : outcome.read_back_lines) text += "\n" + line;
            text += "\n\nThe characterisation stopped there; the chip's registers of before were written back.";
            break;
        }
        case End::FAILED: text = "The characterisation stopped: " + outcome.failure; break;
        case End::KIT_LOST: text = gui_.CONSTANTS.ERROR_I2C_NOT_CONNECTED + "\n" + outcome.failure; break;
    }
    // A problem with the restore can come with any end, so it is added after the switch, with a
    // blank line before it only if there is text already.
    if (!outcome.restore_problem.empty()) text += (text.empty() ? "" : "\n\n") + outcome.restore_problem;
    return text;
}

// Needs plan_ to be set: start() has set it before finish() comes here, and the metric callback
// checks it first. Table, chart and best line all get the same keys, rows and metric, so they
// agree on the ranking.
void CharacterisationWindow::show_results() {
    const auto& keys = plan_->steps.swept_keys();
    const auto metric = plan_->settings.metric;
    table_->start(keys, metric);
    table_->show_rows(rows_);
    chart_->show_rows(keys, rows_, metric);
    std::string text = vyr_monitoring::best_line(keys, rows_, metric);
    if (!not_measured_.empty()) {
        text += "\nNot measured (" + std::to_string(not_measured_.size()) + " of " +
                std::to_string(plan_->steps.count()) + "): ";
        // Names at most eight steps, counted from 1 as in the table. With 10 of 12 not measured,
        // it names eight and ends with "; and 2 more.".
        for (std::size_t i = 0; i < not_measured_.size() && i < NAMED_STEPS; ++i)
            text += (i ? "; " : "") + std::string("step ") + std::to_string(not_measured_[i] + 1) + " (" +
                    swept_text(keys, plan_->steps.swept_values(not_measured_[i])) + ")";
        if (not_measured_.size() > NAMED_STEPS)
            text += "; and " + std::to_string(not_measured_.size() - NAMED_STEPS) + " more";
        text += ".";
    }
    results_label_->setText(QString::fromStdString(text));
}

// Works out every button from the current state, so it can be called after any change. It has to
// be called whenever running_, stop_requested_ or the use of the kit changes.
void CharacterisationWindow::update_controls() {
    const bool kit_free = !gui_.kit_in_use();
    start_button_->setEnabled(!running_ && kit_free);
    // The start button explains itself unless another user of the kit is what disables it; then
    // the tooltip gives that reason.
    start_button_->setToolTip(running_ || kit_free ? start_button_->accessibleDescription()
                                                   : "A monitoring run is using the kit: stop it first");
    // Goes grey after the first click, as a second stop would change nothing.
    stop_button_->setEnabled(running_ && !stop_requested_);
    form_->setEnabled(!running_);
    // The table and the chart need at least one row. The JSON file needs only a plan, because it
    // also holds the steps not measured and the saved registers, which matter when no row was
    // measured.
    const bool results = !running_ && plan_ && !rows_.empty();
    export_table_button_->setEnabled(results);
    export_json_button_->setEnabled(!running_ && plan_.has_value());
    export_chart_button_->setEnabled(results);
}

// Reads plan_ unchecked, relying on update_controls() to enable the button only when there is a
// plan with rows. Writes rows_ in their own order, whatever column the table is sorted by.
void CharacterisationWindow::export_table() {
    const auto file =
        gui_.dialogs().ask_save_file(std::filesystem::current_path(), ".csv", CSV_FILES);
    // No file means the user cancelled, which is not an error.
    if (!file) return;
    try {
        vyri2c::replace_file_content(*file, vyr_monitoring::characterisation_csv(plan_->steps.swept_keys(), rows_));
    } catch (const vyri2c::FileError& e) {
        gui_.dialogs().show_error("Error", "The table could not be written: " + vyri2c::describe(e));
    }
}

// Relies on its button being enabled only with a plan. The metric written is the one last chosen,
// as the form's callback stores it in plan_.
void CharacterisationWindow::export_json() {
    const auto file =
        gui_.dialogs().ask_save_file(std::filesystem::current_path(), ".json", JSON_FILES);
    if (!file) return;
    try {
        vyri2c::replace_file_content(*file,
                                     vyr_monitoring::characterisation_json(*plan_, rows_, not_measured_, backup_));
    } catch (const vyri2c::FileError& e) {
        gui_.dialogs().show_error("Error", "The results could not be written: " + vyri2c::describe(e));
    }
}

// Draws on what the chart shows, so it needs no access to plan_ or rows_. It catches VyrError,
// where the two exports above catch FileError.
void CharacterisationWindow::export_chart() {
    const auto file = gui_.dialogs().ask_save_file(std::filesystem::current_path(), ".png", PICTURES);
    if (!file) return;
    try {
        chart_->export_to(*file);
    } catch (const vyri2c::VyrError& e) {
        gui_.dialogs().show_error("Error", "The chart could not be written: " + vyri2c::describe(e));
    }
}

}  // namespace vyr_application
