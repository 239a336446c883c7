// The monitoring run of the window: start, timer-driven iterations, reset requests, stop and failures.
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <iostream>
#include <utility>

#include "chip_status_view.hpp"
#include "monitoring_run.hpp"
#include "run_entries.hpp"
#include "vyr_controller/application/vyr58641_gui.hpp"
#include "vyr_controller/framework/busy_pointer.hpp"
#include "vyr_controller/framework/control_factories.hpp"
#include "vyr_monitoring/chip_setup.hpp"
#include "vyr_controller/plots/plots_window.hpp"
#include "vyr_controller/plots/storage_thresholds.hpp"
#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/run_summary_file.hpp"
#include "vyr_monitoring/events_log.hpp"
#include "vyr_monitoring/monitoring_settings.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyr_application {

namespace {

// Set to zero at once when the user asks for a reset; the averages behind them follow at the next
// pause.
constexpr std::array<const char*, 4> AVERAGE_DISPLAYS = {"APM_W_AVG_SRC1", "APM_W_AVG_SRC2", "APM_W_AVG_LOAD",
                                                         "APM_W_AVG_CHG5V"};
constexpr std::array<const char*, 4> ENERGY_DISPLAYS = {"APM_J_ACC_SRC1", "APM_J_ACC_SRC2", "APM_J_ACC_LOAD",
                                                        "APM_J_ACC_CHG5V"};
const vyr_framework::FileFilter CSV_FILES{"CSV files", "*.csv"};
constexpr const char* START_WITH_UNRESTORED_REGISTERS =
    "The chip still holds the monitoring set-up of the run that lost the kit: its registers were not "
    "restored.\n\nStart a new run anyway? When it stops, it restores the registers saved before that "
    "earlier run.";
constexpr const char* CLOSE_WITH_UNRESTORED_REGISTERS =
    "The chip still holds the monitoring set-up of the run that lost the kit: its registers were not "
    "restored.\n\nClose anyway?";

using vyr_monitoring::RunEvent;

std::string local_timestamp() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// The reference form of dynamic_cast throws std::bad_cast for a chip of another type, where the
// pointer form would give null.
const vyri2c::VYR58641B& vyr58641b(const vyri2c::VYRxxxxx* chip) { return dynamic_cast<const vyri2c::VYR58641B&>(*chip); }

// Puts a blank line between two messages, and none when either is empty.
std::string joined(const std::string& first, const std::string& second) {
    if (first.empty()) return second;
    if (second.empty()) return first;
    return first + "\n\n" + second;
}

}  // namespace

vyr_framework::ConfigFrameParam& VYR58641_GUI::apm_control(const char* yaml_id) const {
    auto* control = controls_list_apm.get_control_from_yaml_id(yaml_id);
    if (control == nullptr) throw vyri2c::KeyError(yaml_id);
    return *control;
}

// A failure is printed and goes no further, so settings that cannot be saved do not keep a run
// from starting.
void VYR58641_GUI::save_monitoring_entries() {
    vyr_monitoring::EntryTexts texts;
    for (const char* id : vyr_monitoring::MONITORING_WIDGETS_TO_RESTORE)
        texts.emplace_back(id, apm_control(id).text_variable().get());
    try {
        vyr_monitoring::save_monitoring_settings(get_config_folder() / vyr_monitoring::MONITORING_SETTINGS_FILE,
                                                 texts);
    } catch (const vyri2c::VyrError& e) {
        std::cout << "An error occurred: " << vyri2c::describe(e) << std::endl;
    }
}

void VYR58641_GUI::restore_monitoring_entries() {
    const auto restored =
        vyr_monitoring::restore_monitoring_settings(get_config_folder() / vyr_monitoring::MONITORING_SETTINGS_FILE);
    if (restored.file_missing) {
        std::cout << "No \"config_monitoring.yaml\" file found, loading default GUI monitoring configuration."
                  << std::endl;
        return;
    }
    // The texts that could be read are applied even when an error came with them; the error is
    // reported afterwards.
    for (const auto& [id, text] : restored.texts) apm_control(id.c_str()).text_variable().set(text);
    if (restored.error) {
        std::cout << "An error occurred: " << *restored.error << std::endl;
    } else {
        std::cout << "Succesfully loaded config_monitoring.yaml" << std::endl;
    }
}

// The one button both starts and stops.
void VYR58641_GUI::run_monitoring_loop() {
    save_monitoring_entries();
    // A run exists, so this click asks for its end. The run is not torn down here:
    // after_monitoring_pause sees the cleared flag, restores the registers and cleans up.
    if (run_) {
        monitoring_running = false;
        return;
    }
    if (comp_port_var.get().empty()) {
        dialogs().show_error("Error", "Please select a COM port.");
        return;
    }
    if (unrestored_registers_backup &&
        !dialogs().ask_question("Start Monitoring", START_WITH_UNRESTORED_REGISTERS))
        return;
    // The first pass starts from the event loop, after this click has been dealt with, so the
    // window can redraw with its new button text.
    if (start_monitoring_run()) QTimer::singleShot(0, this, [this] { monitoring_iteration(); });
}

// Reads the numbers straight into the result. The first text that is no number is put back to its
// default and ends the check, so a second bad entry is reported at the next start.
std::optional<RunEntries> VYR58641_GUI::checked_run_entries() {
    RunEntries entries;
    std::pair<const char*, double*> numbers[] = {
        {"RTH0_MEAS", &entries.thermistor.rth0}, {"RDIV_MEAS", &entries.thermistor.rdiv},
        {"T0_MEAS", &entries.thermistor.t0},     {"BETA_MEAS", &entries.thermistor.beta},
        {"I5V_CC", &entries.i5v_cc_mA}};
    for (const auto& [id, target] : numbers) {
        auto& entry = apm_control(id);
        const auto number = vyr_panels::number_from_text(entry.text_variable().get());
        if (!number) {
            dialogs().show_error("Error", entry.name + " must be a value that can be converted to float.\n"
                                                       "Resetting to default value.");
            entry.text_variable().set(vyr_framework::entry_default_text(entry));
            return std::nullopt;
        }
        *target = number->as_number();
    }
    // Taken as texts, without a check for numbers here; each pass reads the controls again, so
    // they can be changed during a run.
    entries.alpha_texts = {apm_control("ALPHA_SRC1").text_variable().get(),
                           apm_control("ALPHA_SRC2").text_variable().get(),
                           apm_control("ALPHA_LOAD").text_variable().get()};
    return entries;
}

// Takes the run from checked entries to a poller ready for its first pass. True means that
// monitoring_iteration may be scheduled. False means that there is no run: either none was made,
// or the failure path has already cleaned it up.
bool VYR58641_GUI::start_monitoring_run() {
    // Every number the run needs is checked before the chip is touched.
    const auto entries = checked_run_entries();
    if (!entries) return false;

    // The log's files are created before the chip is touched: a folder that cannot take them
    // stops the start here, with nothing sent.
    std::optional<vyr_monitoring::DataLog> data_log;
    // Cancelling the file dialog clears the check box and the run starts without a log.
    if (data_logging_checkvar->get() && ask_save_save_file()) {
        try {
            data_log.emplace(vyr_monitoring::DataLogNames{data_log_csv_fn, data_log_config_yaml_txt_fn}, [this] {
                print_config_to_file("config.yaml");
                return vyri2c::read_yaml_file(get_config_folder() / "config.yaml");
            });
        } catch (const vyri2c::FileError& e) {
            dialogs().show_error("Error", std::string("The data log cannot be written: ") + e.what() +
                                              "\n\nChoose another folder for it, or clear \"" +
                                              data_logging_checkbutton->text().toStdString() +
                                              "\". Nothing was sent to the chip.");
            return false;
        }
    }

    // From here on a failure has to go through lose_kit or fail_monitoring_run. Their clean-up
    // drops the run and undoes the lock; a bare return would leave the window locked.
    run_ = std::make_unique<MonitoringRun>();
    lock_for_run();
    start_stop_apm_button->setText("Starting...");
    chip_status_view->clear();
    run_->formats = vyr_monitoring::monitoring_formats(monitoring_frame_configs);
    // A first value, so that a failure during the set-up has a time to count from in the events
    // log. It is set again once the set-up is done.
    run_->started_at = monitoring_clock->now();
    if (data_log) {
        run_->data_log = std::move(data_log);
        run_->events_log = vyr_monitoring::events_log_name(run_->data_log->names());
    }
    try {
        run_->bridge = open_bridge();
        const auto& vyr = vyr58641b(CONSTANTS.VYR_I2C);
        {
            // Whether the set-up succeeds or not, a backup still waiting from an earlier run is the
            // user's registers; this run's own would be the set-up that run left behind.
            const auto older_backup = qScopeGuard([this] {
                if (unrestored_registers_backup) run_->state.registers_backup = *unrestored_registers_backup;
            });
            vyr_monitoring::configure_chip_for_monitoring(*run_->bridge, vyr, *monitoring_clock,
                                                          run_->state.registers_backup);
        }
        // Taken right after the set-up and handed to the poller below; the plots and the snapshot
        // come in between and take time of their own.
        const vyri2c::Nanos loaded_at = monitoring_clock->now();
        // Needs the registers backup filled by the set-up, as the storage thresholds are drawn
        // from it.
        start_plots();
        monitoring_running = true;
        start_stop_apm_button->setText("Running, click to stop...");
        run_->record = vyr_monitoring::init_data_log_dict();
        if (run_->data_log) {
            try {
                run_->data_log->set_snapshot(vyr_monitoring::register_snapshot(*run_->bridge, vyr));
            } catch (const vyri2c::VyrError&) {
                // Without its snapshot the log is given up and the run goes on. The events log
                // goes with it, and the cleared check box tells the passes not to log.
                run_->data_log.reset();
                run_->events_log.reset();
                data_logging_checkvar->set(false);
            }
        }
        run_->state.timestamp_at_start = local_timestamp();
        // The run's time zero for the plots and the events log, now that the set-up and the
        // snapshot are over.
        run_->started_at = monitoring_clock->now();
        if (run_->events_log)
            vyr_monitoring::append_run_event(*run_->events_log, run_->state.timestamp_at_start, vyri2c::Nanos{0},
                                             RunEvent::START);
        run_->state.i5v_cc_mA = entries->i5v_cc_mA;
        run_->state.thermistor = entries->thermistor;
        // Last of the objects to be made, since it is built from the others. Its presence also
        // tells fail_monitoring_run that the start was complete.
        run_->poller.emplace(*run_->bridge, vyr, run_->state, run_->record, run_->formats, run_->ledger, loaded_at);
        // The choice of logging is fixed for the run; the clean-up enables the box again.
        data_logging_checkbutton->setEnabled(false);
    } catch (const vyri2c::BridgeError& e) {
        lose_kit(e);
        return false;
    } catch (const vyri2c::VyrError& e) {
        fail_monitoring_run(e);
        return false;
    }
    return true;
}

bool VYR58641_GUI::ask_save_save_file() {
    if (!data_logging_checkvar->get()) {
        data_log_csv_fn.clear();
        return false;
    }
    const auto chosen = dialogs().ask_save_file(QDir::currentPath().toStdString(), ".csv", CSV_FILES);
    // Cancelled: the box is cleared, so the controls show that nothing will be logged.
    if (!chosen) {
        data_logging_checkvar->set(false);
        return false;
    }
    const auto names = vyr_monitoring::data_log_names(*chosen);
    data_log_config_yaml_txt_fn = names.config_txt;
    data_log_csv_fn = names.csv;
    return true;
}

// One pass: poll the chip, show and log a finished window, then arm the next pause. It needs a run
// with a poller, which start_monitoring_run guarantees by scheduling it on success alone.
void VYR58641_GUI::monitoring_iteration() {
    try {
        // Emptied before each pass, because the log row further down is written with what it holds
        // by then.
        run_->state.alpha_src1_2_load.clear();
        vyr_monitoring::PassInputs inputs;
        inputs.alpha_texts = {apm_control("ALPHA_SRC1").text_variable().get(),
                              apm_control("ALPHA_SRC2").text_variable().get(),
                              apm_control("ALPHA_LOAD").text_variable().get()};
        inputs.data_logging = data_logging_checkvar->get();
        // Read once, so the poll and the plotted point carry the same time.
        const vyri2c::Nanos now = monitoring_clock->now();
        // A pass may give no output; then nothing is shown, counted or logged, and the next pause
        // is armed as usual.
        if (const auto output = run_->poller->poll(inputs, now)) {
            const bool monitor_error = output->status.monitor_error();
            // The run's own time, which an energy reset does not move back.
            live_plots().add_pass(std::chrono::duration<double>(now - run_->started_at).count(),
                                  {output->power_w[0], output->power_w[1], output->power_w[2], output->power_w[3],
                                   output->storage_v},
                                  run_->ledger.summary(), monitor_error);
            for (const auto& [id, text] : output->displays) apm_control(id.c_str()).text_variable().set(text);
            // Counted before the status is shown, so the first window with a monitor error reads
            // "1 of 1".
            ++run_->windows;
            if (monitor_error) ++run_->monitor_error_windows;
            chip_status_view->show_status(output->status, run_->monitor_error_windows, run_->windows);
            if (output->append_row && run_->data_log) {
                run_->data_log->append(run_->record, {run_->state.timestamp_at_start, run_->state.alpha_src1_2_load,
                                                      run_->state.thermistor});
            }
        }
    } catch (const vyri2c::BridgeError& e) {
        lose_kit(e);
        // The run is gone after lose_kit, so nothing may touch run_ and no further pause may be
        // armed.
        return;
    } catch (const vyri2c::VyrError& e) {
        fail_monitoring_run(e);
        return;
    }
    // Single shots instead of a repeating timer: a slow pass delays the next one and they cannot
    // pile up. Clicks are handled while the pause runs.
    QTimer::singleShot(monitoring_pause, this, [this] { after_monitoring_pause(); });
}

// Applies what was asked for during the pass or the pause, at a point where no pass is under way,
// and then decides whether the run goes on.
void VYR58641_GUI::after_monitoring_pause() {
    try {
        if (apm_reset_power_average) {
            run_->state.reset_power_average();
            apm_reset_power_average = false;
            // The reset is logged if the user asked for it in this run. The one requested by the
            // previous clean-up is carried out here too, but leaves no event.
            if (std::exchange(run_->power_reset_asked, false)) log_run_event(RunEvent::POWER_AVERAGE_RESET);
        }
        if (apm_reset_energy_accumulator) {
            // The accumulator starts again from the present time, so energy from before the reset
            // is not counted.
            run_->state.reset_energy_accumulator(monitoring_clock->now());
            apm_reset_energy_accumulator = false;
            if (std::exchange(run_->energy_reset_asked, false)) log_run_event(RunEvent::ENERGY_RESET);
        }
    } catch (const vyri2c::FileError& e) {
        fail_monitoring_run(e);
        return;
    }
    // The stop is looked at after the resets, so a reset asked for just before the stop still gets
    // its event ahead of the final one.
    if (monitoring_running) {
        QTimer::singleShot(0, this, [this] { monitoring_iteration(); });
        return;
    }
    restore_and_clean_up();
}

// The regular end of a run: write the registers back, log how it ended and clean up.
void VYR58641_GUI::restore_and_clean_up() {
    std::string failure;
    try {
        failure = restore_run_backup();
    } catch (const vyri2c::BridgeError& e) {
        lose_kit(e);
        // lose_kit has already done the clean-up; a second one would show another box.
        return;
    }
    if (!failure.empty()) {
        // A run whose registers came back different ends with a failure event in place of the stop
        // event.
        log_run_failure(failure);
    } else {
        try {
            log_run_event(RunEvent::STOP);
        } catch (const vyri2c::FileError& e) {
            // The registers are back by now, so a log that cannot be written changes only what the
            // closing box says.
            failure = std::string("The run's events could not be logged: ") + e.what();
        }
    }
    monitoring_clean_up(failure);
}

// Returns an empty text when the chip holds the backup again, or else a description of the
// registers that differ. A lost connection leaves as a BridgeError for the caller to handle.
std::string VYR58641_GUI::restore_run_backup() {
    const auto& backup = run_->state.registers_backup;
    const auto& vyr = vyr58641b(CONSTANTS.VYR_I2C);
    const auto differences = vyr_monitoring::restore_registers(*run_->bridge, vyr, backup);
    if (differences.empty()) {
        // If an older backup was waiting, the start put it in place of this run's own, so this
        // restore has settled that one too.
        unrestored_registers_backup.reset();
        return {};
    }
    offer_register_restore(backup, RESTORE_DIFFERED_TEXT);
    return vyr_monitoring::restore_differences_text(vyr, differences);
}

// Ends a run whose connection failed. The registers cannot be written now, so the backup is kept
// and offered for later.
void VYR58641_GUI::lose_kit(const vyri2c::BridgeError& failure) {
    // The text of the connection box.
    const std::string text = CONSTANTS.ERROR_I2C_NOT_CONNECTED + "\n" + vyri2c::connection_failure_cause(failure);
    // Logging and the offer both read run_, so they come before the clean-up that destroys it.
    log_run_failure(text);
    offer_register_restore(run_->state.registers_backup, LOST_KIT_TEXT);
    monitoring_clean_up(text);
}

// Ends a run on an error other than a lost connection. The kit may still answer, so the registers
// are written back at once and the result is added to the message.
void VYR58641_GUI::fail_monitoring_run(const vyri2c::VyrError& failure) {
    std::string restored;
    // An empty backup means that there is nothing to write back, as when the start failed before
    // the registers were saved.
    if (!run_->state.registers_backup.empty()) {
        try {
            restored = restore_run_backup();
            if (restored.empty()) restored = "The registers were written back.";
        } catch (const vyri2c::BridgeError& e) {
            // The connection failed during the restore, so the backup is offered for later as in
            // lose_kit, while the first error stays at the head of the message.
            offer_register_restore(run_->state.registers_backup, LOST_KIT_TEXT);
            restored = "The registers could not be written back: " + vyri2c::connection_failure_cause(e);
        }
    }
    const char* what = run_->poller ? "Monitoring stopped: " : "Monitoring did not start: ";
    const std::string text = joined(what + vyr_monitoring::run_failure_text(failure), restored);
    log_run_failure(text);
    monitoring_clean_up(text);
}

void VYR58641_GUI::log_run_event(RunEvent event, const std::string& text) {
    // Without a data log there is no events log, so callers need not ask first.
    if (!run_->events_log) return;
    vyr_monitoring::append_run_event(*run_->events_log, local_timestamp(), monitoring_clock->now() - run_->started_at,
                                     event, text);
}

void VYR58641_GUI::log_run_failure(const std::string& text) {
    try {
        log_run_event(RunEvent::FAILURE, text);
    } catch (const vyri2c::FileError&) {
        // The run is over and its box tells why; a log that refuses this row has nothing to add.
    }
}

// Writes the waiting backup to a kit that has been connected again, over a bridge opened for this
// one job.
void VYR58641_GUI::restore_lost_kit_registers() {
    if (!unrestored_registers_backup) return;
    const auto& vyr = vyr58641b(CONSTANTS.VYR_I2C);
    std::vector<vyri2c::RegisterDifference> differences;
    try {
        // Lives inside the try block, so the pointer is back to normal before an error box opens.
        const vyr_framework::BusyPointer busy;
        differences = vyr_monitoring::restore_registers(*open_bridge(), vyr, *unrestored_registers_backup);
    } catch (const vyri2c::BridgeError& e) {
        show_connection_error(e);
        return;
    }
    if (!differences.empty()) {
        dialogs().show_error("Error", vyr_monitoring::restore_differences_text(vyr, differences));
        // The backup stays, and with it the offer, so the user can try again.
        return;
    }
    unrestored_registers_backup.reset();
    update_lost_kit_offer();
}

void VYR58641_GUI::offer_register_restore(const std::vector<int>& backup, const char* why) {
    // An older backup still waiting is the user's configuration; this one would be a set-up.
    if (!unrestored_registers_backup && !backup.empty()) unrestored_registers_backup = backup;
    // The reason shown is the latest one, even when an older backup is kept.
    if (unrestored_registers_backup) lost_kit_label->setText(why);
    update_lost_kit_offer();
}

void VYR58641_GUI::update_lost_kit_offer() {
    const bool offer = !kit_in_use() && unrestored_registers_backup;
    lost_kit_label->setVisible(offer);
    restore_registers_button->setVisible(offer);
}

bool VYR58641_GUI::close_despite_unrestored_registers() {
    // With nothing waiting the window closes without a question.
    return !unrestored_registers_backup || dialogs().ask_question("Quit", CLOSE_WITH_UNRESTORED_REGISTERS);
}

void VYR58641_GUI::start_plots() {
    auto& plots = live_plots();
    // Started before the thresholds are set, so they belong to the new run. The thresholds are
    // then set in either case, to none if need be, so lines from an earlier run cannot stay.
    plots.start_run();
    // The run leaves the storage thresholds as they were; a backup code without a voltage only
    // costs the lines.
    try {
        plots.set_storage_thresholds(vyr_plots::storage_thresholds(run_->state.registers_backup));
    } catch (const vyri2c::VyrError&) {
        plots.set_storage_thresholds(std::nullopt);
    }
}

std::string VYR58641_GUI::write_run_summary() {
    // A run without a data log has no file name to derive the summary's from, and one without a
    // finished window has nothing to sum up.
    if (!run_ || !run_->data_log || run_->windows == 0) return {};
    const auto file = vyr_monitoring::summary_file(run_->data_log->names());
    try {
        vyr_monitoring::write_run_summary(file, run_->ledger.summary());
    } catch (const vyri2c::VyrError& e) {
        // Returned as text so that the clean-up can join it to the run's own failure and show one
        // box.
        return "The run's summary could not be written:\n" + vyr_monitoring::run_failure_text(e);
    }
    return {};
}

// The one way out of a run, whether stopped or failed. It takes the text to show, empty for a run
// that ended well.
void VYR58641_GUI::monitoring_clean_up(std::string failure) {
    // The summary needs the ledger and the log's names, both held by run_, so it is written before
    // the reset below.
    failure = joined(failure, write_run_summary());
    if (plots_window != nullptr && plots_window->running()) plots_window->end_run();
    run_.reset();
    monitoring_running = false;
    unlock_after_run();
    // Leaves both resets pending, to be applied at the next run's first pause. With true the
    // displays are not zeroed, so the last values stay readable.
    reset_apm_energy_accumulator(true);
    reset_apm_power_average(true);
    start_stop_apm_button->setText("Start Monitoring");
    data_logging_checkbutton->setEnabled(true);
    // Shown when the run is gone and the controls are usable again, because the window goes on
    // handling events while a box is open.
    if (!failure.empty()) dialogs().show_error("Error", failure);
    // Last, so that a close asked for during the run does not take the failure box away before it
    // is read.
    close_if_asked_during_run();
}

void VYR58641_GUI::reset_apm_power_average(bool from_run_monitor_loop) {
    // A request only: after_monitoring_pause carries it out between two passes.
    apm_reset_power_average = true;
    // Marks the reset as the user's, which is what gets it an event in the log.
    if (!from_run_monitor_loop && run_) run_->power_reset_asked = true;
    if (!from_run_monitor_loop)
        for (const char* id : AVERAGE_DISPLAYS) apm_control(id).text_variable().set("0");
}

void VYR58641_GUI::reset_apm_energy_accumulator(bool from_run_monitor_loop) {
    apm_reset_energy_accumulator = true;
    if (!from_run_monitor_loop && run_) run_->energy_reset_asked = true;
    if (!from_run_monitor_loop)
        for (const char* id : ENERGY_DISPLAYS) apm_control(id).text_variable().set("0");
}

}  // namespace vyr_application
