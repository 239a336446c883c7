// Monitoring runs of the VYR58641 window on a simulated kit in virtual time: start, iterations,
// resets, stop, failures, a close during a run and the data log.
#include <QChart>
#include <QChartView>
#include <QXYSeries>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QDateTime>
#include <QTest>
#include <QTextDocumentFragment>

#include <csignal>
#include <fstream>
#include <sstream>

#include "application_window.hpp"
#include "vyr_controller/plots/plots_window.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyr_controller/framework/termination_signals.hpp"

namespace {

using Message = vyr_framework::RecordingDialogs::Message;
using namespace std::chrono_literals;

// The tests compare this whole text with the label, so a change of wording in the window has to be
// made here too. The adjacent literals join into one string without line breaks.
const char* const LOST_KIT_TEXT =
    "The kit was lost during monitoring: the chip still holds the monitoring set-up. Restore its registers "
    "once it answers again.";
const char* const RESTORE_DIFFERED_TEXT =
    "The chip did not hold all the registers written back after the last run: it may still hold part of the "
    "monitoring set-up. Restore its registers again.";
// Compared in full with the recorded question, including the blank line between the explanation
// and the question itself.
const char* const START_QUESTION =
    "The chip still holds the monitoring set-up of the run that lost the kit: its registers were not "
    "restored.\n\nStart a new run anyway? When it stops, it restores the registers saved before that "
    "earlier run.";
const char* const CLOSE_QUESTION =
    "The chip still holds the monitoring set-up of the run that lost the kit: its registers were not "
    "restored.\n\nClose anyway?";

// The settings a run changes and must put back: the writable registers (the measurements and flags
// move on their own).
// The writable registers before CTRL, which a restore leaves at 1 so that the chip runs them.
std::vector<std::pair<std::string, int>> chip_registers(vyrsim::Kit& kit) {
    // Peeks into the simulated chip instead of reading over the bus. That adds no frame to a
    // recorded exchange, and it works while the kit is unplugged, when a test wants to see what
    // the chip still holds.
    const auto& registers_of_chip = vyri2c::VYR58641B::get().REG();
    std::vector<std::pair<std::string, int>> registers;
    for (const auto& r : registers_of_chip.get_register_list())
        if (r.writable() && r.address < registers_of_chip["CTRL"].address)
            registers.emplace_back(r.name, kit.chip().peek(r.address));
    // The pairs keep the order of the register list, so two snapshots can be compared as whole
    // vectors.
    return registers;
}

// Binary mode keeps the byte order mark and the \r\n line ends that the log tests look for. A file
// that cannot be opened gives an empty string, so the checks on its contents fail instead of the
// helper.
std::string file_text(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

}  // namespace

// Qt Test runs init() before and cleanup() after each private slot, on one object, so the fields
// outlive a test and init() has to renew them. A test clicks the window's own buttons, moves
// virtual time with run_for() and then compares the recorded dialogs, the displays and the
// simulated chip's registers. A click only asks for a stop: the restore needs some more virtual
// time, hence the run_for() between a stop and verify_idle().
class MonitoringLoopTest : public QObject {
    Q_OBJECT

    std::shared_ptr<vyri2c::VirtualClock> clock;
    // Kept beside the window so that a test can set faults and look into the chip while the window
    // talks to it.
    std::shared_ptr<vyrsim::Kit> kit;
    app_test::AppWindow made;
    // Requests seen by the observer that init() installs. A test that calls use_kit() again gets a
    // new kit without that observer.
    std::vector<std::vector<std::uint8_t>> frames;
    // Used only by the test that unplugs the kit at a chosen frame. init() does not reset it, so
    // that test does so before each run.
    std::size_t seen_frames = 0;

    // The window on a kit with these options and the test's clock, showing the monitoring tab; runs pause 0 ms.
    void use_kit(const vyrsim::KitOptions& options) {
        // Kit options are fixed at construction, so other options mean a new kit and a new window
        // on it.
        kit = std::make_shared<vyrsim::Kit>(clock, options);
        made = app_test::make_app_window(kit);
        // The kit and the run take their time from the same clock object, so advancing it moves
        // the chip's model and the loop together.
        gui().monitoring_clock = clock;
        gui().monitoring_pause = 0ms;
        // The monitoring tab is the last one. The check for locked tabs relies on the same
        // position.
        gui().notebook->setCurrentIndex(gui().notebook->count() - 1);
    }

    // VYR_GRAB_DIR saves the window as a picture to look at.
    void grab(const char* name) {
        // Without the variable nothing happens and the window stays hidden. With it the window is
        // shown and its pending events are handled before the picture is taken, so a test that
        // checks visibility should not call this.
        if (const char* dir = std::getenv("VYR_GRAB_DIR")) {
            gui().show();
            QCoreApplication::processEvents();
            gui().grab().save(QString("%1/%2.png").arg(dir, name));
        }
    }

    void unplug() {
        // Starts from default faults, so unplugging replaces whatever fault was set before. In the
        // same way set_faults({}) plugs the kit in again and clears all others.
        vyrsim::Faults unplugged;
        unplugged.unplugged = true;
        kit->set_faults(unplugged);
    }

    vyr_application::VYR58641_GUI& gui() { return *made.gui; }
    // Reads the variable behind the control, the same one set_entry() writes, so displays and
    // entries are handled alike by their YAML id.
    std::string shown(const char* id) {
        return gui().controls_list_apm.get_control_from_yaml_id(id)->text_variable().get();
    }
    void set_entry(const char* id, const char* text) {
        gui().controls_list_apm.get_control_from_yaml_id(id)->text_variable().set(text);
    }
    // One button both starts and stops, and its exact text tells which of the two the next click
    // will do.
    bool running() { return gui().start_stop_apm_button->text() == "Running, click to stop..."; }

    void run_for(std::chrono::milliseconds duration) { app_test::run_for(*clock, duration); }
    void click_start_stop() { app_test::click_start_stop(gui()); }

    // Idle again: every tab usable, the About button, the check box and the entries too.
    // The chip's status flags in the order the chip defines them.
    QList<QLabel*> status_indicators() {
        // The indicators are recognised by the prefix of their object names. The order matters to
        // the caller, which collects the lit ones and compares them with an ordered list.
        QList<QLabel*> indicators;
        for (auto* label : gui().findChildren<QLabel*>())
            if (label->objectName().startsWith("MONTAB_STATUS_")) indicators.push_back(label);
        return indicators;
    }
    // The labels may hold rich text, so the markup is removed before comparing. A missing label
    // gives "<absent>", which shows up in the failure message instead of a null pointer being
    // followed.
    QString plain_text(const char* id) {
        auto* label = gui().findChild<QLabel*>(id);
        return label ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : QString("<absent>");
    }

    // isHidden() tells whether the widget itself was hidden, while isVisible() would be false for
    // everything in a window that is not shown, as in the tests that never call show().
    bool offering_restore() {
        return !gui().lost_kit_label->isHidden() && !gui().restore_registers_button->isHidden();
    }

    // A run that the kit leaves: one connection box, an idle window.
    void lose_the_kit_during_a_run() {
        // Clears the messages but not the queued answers, so a caller can queue a "yes" first for
        // the question that a waiting restore raises. A failed check leaves only this helper: the
        // calling test goes on, marked as failed.
        made.dialogs->messages.clear();
        click_start_stop();
        QVERIFY(running());
        run_for(500ms);
        unplug();
        run_for(3s);
        const auto& messages = made.dialogs->messages;
        // Counts errors only, because a run started while registers wait puts its question into
        // the same list before the connection error.
        QCOMPARE(std::count_if(messages.begin(), messages.end(), [](const Message& m) { return m.kind == "error"; }),
                 1);
        // Only the start is compared, since details such as the lost port follow the general text.
        QVERIFY(messages.back().text.starts_with(gui().CONSTANTS.ERROR_I2C_NOT_CONNECTED));
        verify_idle();
    }

    // Checks the visible state and the internal flag together, so that a window that looks idle
    // while its run still counts as active does not pass. It needs no time of its own: after a
    // stop the caller has to advance the clock first.
    void verify_idle() {
        QCOMPARE(gui().start_stop_apm_button->text(), QString("Start Monitoring"));
        for (int tab = 0; tab < gui().notebook->count(); ++tab) QVERIFY(gui().notebook->isTabEnabled(tab));
        QVERIFY(gui().about_btn->isEnabled());
        QVERIFY(gui().data_logging_checkbutton->isEnabled());
        QVERIFY(!gui().monitoring_running);
    }

private slots:
    // The folder is entered first, so that configuration and log files land there, and the clock
    // is made before use_kit() passes it to the kit. The observer comes last, so frames sent while
    // the window is being built are not recorded.
    void init() {
        gui_test::enter_test_folder();
        clock = std::make_shared<vyri2c::VirtualClock>();
        frames.clear();
        use_kit({});
        // The first span is the request and the second is ignored. The bytes are copied because a
        // span is only a view of them.
        kit->set_frame_observer([this](std::span<const std::uint8_t> frame, std::span<const std::uint8_t>) {
            frames.emplace_back(frame.begin(), frame.end());
        });
    }
    // Drops the window while its kit and clock still exist. The next init() replaces those two.
    void cleanup() { made = {}; }


    void a_run_locks_the_window_shows_the_measurements_and_restores_the_chip_when_stopped() {
        // Taken before the first click, as the state that the restore must bring back.
        const auto before = chip_registers(*kit);
        click_start_stop();
        QVERIFY(running());
        QVERIFY(gui().monitoring_running);
        // Stops one short of the count: the last tab, where the stop button is, stays usable
        // during a run.
        for (int tab = 0; tab + 1 < gui().notebook->count(); ++tab) QVERIFY(!gui().notebook->isTabEnabled(tab));
        QVERIFY(!gui().about_btn->isEnabled());
        QVERIFY(!gui().data_logging_checkbutton->isEnabled());
        QCOMPARE(kit->chip().peek(vyri2c::VYR58641B::get().REG()["APM"].address), 0x1F);

        run_for(2s);
        // "0" is what a display shows without a result, so any other text proves that a window was
        // received and converted.
        QVERIFY(shown("APM_W_SRC1") != "0");
        QVERIFY(shown("STO_MEAS") != "0");
        // Leaves out the seconds, which depend on when the last window came in: after 2 s both
        // "00:00:01" and "00:00:02" would pass.
        QCOMPARE(shown("APM_TIME_ELAPSED_SRC1").substr(0, 6), std::string("00:00:"));
        QVERIFY(made.dialogs->messages.empty());

        click_start_stop();
        // The click only asks for the stop. This time lets the loop end and write the registers
        // back.
        run_for(50ms);
        verify_idle();
        QCOMPARE(chip_registers(*kit), before);
    }

    void the_chip_status_and_the_windows_with_monitor_errors_show_during_a_run() {
        struct Case {
            const char* what;
            double storage_v;
            bool charger_always_connected;
            std::vector<QString> flags_on;
            const char* monitor_errors;
            bool every_window_flagged;
        };
        // The two cases are opposites: with the first no window may be flagged, with the second
        // all of them must be, so neither a counter stuck at zero nor one that counts everything
        // passes both.
        const Case cases[] = {
            {"charged, the charger unplugged", 3.0, false, {"Charge ready"}, "Monitor errors: none", false},
            // The chip limits the charging current of an overdischarged storage, and the monitor says
            // so for every window.
            {"overdischarged, the charger plugged in", 1.5, true, {"Overdischarge", "5 V charger connected"},
             "Monitor errors: 5 V charger current limited", true},
        };
        for (const auto& c : cases) {
            vyrsim::KitOptions options;
            options.model.storage_initial_v = c.storage_v;
            // An on-time as long as the whole period leaves no unplugged part, so the charger is
            // always connected.
            if (c.charger_always_connected) options.model.charger_on_s = options.model.charger_period_s;
            use_kit(options);
            const auto indicators = status_indicators();
            QCOMPARE(indicators.size(), qsizetype{10});
            // Before the first reading an indicator is neither on nor off. After the run each must
            // have become one of the two.
            for (auto* indicator : indicators) QCOMPARE(indicator->accessibleDescription(), QString("not read"));
            grab("monitoring_not_read");

            click_start_stop();
            run_for(2s);
            std::vector<QString> on;
            for (auto* indicator : indicators) {
                QVERIFY(indicator->accessibleDescription() == "on" || indicator->accessibleDescription() == "off");
                if (indicator->accessibleDescription() == "on") on.push_back(indicator->accessibleName());
            }
            // Compares names and order, so an additional lit flag fails as much as a missing one.
            QVERIFY2(on == c.flags_on, c.what);
            QCOMPARE(plain_text("MONTAB_MONITOR_ERRORS"), QString(c.monitor_errors));
            // The first group is the number of flagged windows, the second the number of all
            // windows, as in "7 of 7" for the overdischarged case and "0 of 7" for the charged
            // one.
            const auto count = QRegularExpression("^Windows with monitor errors: (\\d+) of (\\d+)$")
                                   .match(plain_text("MONTAB_MONITOR_ERROR_WINDOWS"));
            QVERIFY2(count.hasMatch(), qPrintable(plain_text("MONTAB_MONITOR_ERROR_WINDOWS")));
            // A lower bound, because the exact number of windows in 2 s depends on timing. It also
            // keeps the comparison below from passing with "0 of 0".
            QVERIFY(count.captured(2).toInt() >= 7);
            QCOMPARE(count.captured(1).toInt(), c.every_window_flagged ? count.captured(2).toInt() : 0);
            // The charts window counts the same windows and marks the flagged ones.
            vyr_plots::PlotsWindow& plots = *gui().plots_window;
            // Drawn on demand so that the label and the marks are up to date when they are read.
            plots.redraw();
            QCOMPARE(plots.findChild<QLabel*>("LEDGER_MONITOR_ERROR_WINDOWS")->text(), count.captured(1));
            int marks = 0;
            // The marks are found by their object name. If the chart has no such series the count
            // stays 0, which is what the case without errors expects.
            for (const QAbstractSeries* series : plots.findChild<QChartView*>("POWER_CHART")->chart()->series())
                if (series->objectName() == "MONITOR_ERROR_MARKS")
                    marks = static_cast<int>(qobject_cast<const QXYSeries*>(series)->count());
            QVERIFY2((marks > 0) == c.every_window_flagged, c.what);
            grab(c.every_window_flagged ? "monitoring_errors" : "monitoring_status");
            // The run is ended before the next pass replaces the kit and the window.
            click_start_stop();
            run_for(50ms);
        }
    }

    void without_a_port_or_with_letters_in_a_thermistor_entry_nothing_starts() {
        gui().comp_port_var.set("");
        click_start_stop();
        QCOMPARE(made.dialogs->messages, (std::vector<Message>{{"error", "Error", "Please select a COM port."}}));
        // Puts the port back, so that the second half gets past the port check and reaches the
        // check of the entries.
        gui().comp_port_var.set(vyrsim::SIM_PORT_NAME);

        made.dialogs->messages.clear();
        set_entry("RDIV_MEAS", "22k");
        click_start_stop();
        // The message names the control by its label, so the expected text is built from that
        // label instead of repeating it here.
        const std::string label = gui().controls_list_apm.get_control_from_yaml_id("RDIV_MEAS")->name;
        QCOMPARE(made.dialogs->messages,
                 (std::vector<Message>{{"error", "Error",
                                        label + " must be a value that can be converted to float.\n"
                                                "Resetting to default value."}}));
        // The refused "22k" is replaced by the default, so a second click would find a valid
        // number.
        QCOMPARE(shown("RDIV_MEAS"), std::string("22000"));
        verify_idle();
        // Covers both refusals: neither may send anything to the kit.
        QVERIFY(frames.empty());
    }

    void an_unplugged_kit_ends_the_run_with_one_box_and_an_offer_to_restore_the_registers_later() {
        const auto before = chip_registers(*kit);
        lose_the_kit_during_a_run();
        QVERIFY(offering_restore());
        QCOMPARE(gui().lost_kit_label->text(), QString(LOST_KIT_TEXT));
        grab("monitoring_lost_kit");
        // The lost run could not write anything back, so the chip must still differ from its state
        // before the run. This confirms that the later restore has something to do.
        QVERIFY(chip_registers(*kit) != before);

        // Still unplugged: the usual box, and the offer stays.
        made.dialogs->messages.clear();
        gui().restore_registers_button->click();
        QCOMPARE(made.dialogs->messages.size(), std::size_t{1});
        QVERIFY(made.dialogs->messages.front().text.starts_with(gui().CONSTANTS.ERROR_I2C_NOT_CONNECTED));
        // A failed restore must not discard the backup, or the next attempt would have nothing to
        // write.
        QVERIFY(offering_restore());

        kit->set_faults({});
        made.dialogs->messages.clear();
        // Only the frames of the successful restore are of interest from here on.
        frames.clear();
        gui().restore_registers_button->click();
        QVERIFY(made.dialogs->messages.empty());
        QCOMPARE(chip_registers(*kit), before);
        QVERIFY(!offering_restore());
        // The alignment check, the 49 bytes from address 0 in one write, CTRL 1 so that the chip
        // runs them, and the registers before CTRL read back.
        QCOMPARE(frames.size(), std::size_t{4});
        QCOMPARE(frames[0][0], std::uint8_t{'R'});
        const std::vector<std::uint8_t> head(frames[1].begin(), frames[1].begin() + 4);
        // The count 50 is one byte for the register address, here 0, plus the 49 data bytes. 0xA2
        // is the chip's I2C address with the write bit.
        QCOMPARE(head, (std::vector<std::uint8_t>{'S', 0xA2, 50, 0}));
        // Four bytes of header, 49 of data and the closing 'P' make 54.
        QCOMPARE(frames[1].size(), std::size_t{4 + 49 + 1});
        // A count of 2: register address 23, which is CTRL, and its value 1.
        QCOMPARE(frames[2], (std::vector<std::uint8_t>{'S', 0xA2, 2, 23, 1, 'P'}));
        // Sets the register address to 1, then reads with 0xA3 and a count of 22, which covers
        // registers 1 to 22 and so ends just before CTRL at 23.
        QCOMPARE(frames[3], (std::vector<std::uint8_t>{'S', 0xA2, 1, 1, 'S', 0xA3, 22, 'P'}));

        // Nothing waits any more: the next run starts without a question.
        click_start_stop();
        QVERIFY(running());
        click_start_stop();
        run_for(50ms);
        verify_idle();
        QVERIFY(made.dialogs->messages.empty());
    }

    void a_new_run_while_registers_wait_asks_first_and_restores_the_older_backup_at_its_stop() {
        const auto before = chip_registers(*kit);
        lose_the_kit_during_a_run();
        kit->set_faults({});
        made.dialogs->messages.clear();
        frames.clear();

        click_start_stop();
        // No answer is queued here, and the recording dialogs then count the question as declined:
        // the run does not start and the offer stays.
        QCOMPARE(made.dialogs->messages, (std::vector<Message>{{"question", "Start Monitoring", START_QUESTION}}));
        QVERIFY(!running());
        QVERIFY(frames.empty());
        QVERIFY(offering_restore());

        // Answers the next question with yes.
        made.dialogs->question_answers.push_back(true);
        click_start_stop();
        QVERIFY(running());
        // The offer disappears while the new run is active, although the older backup is still
        // kept for its stop.
        QVERIFY(!offering_restore());
        run_for(1s);
        click_start_stop();
        run_for(50ms);
        verify_idle();
        // The snapshot is from before the first run. A backup read at the second start would have
        // held the monitoring set-up, and restoring that would fail here.
        QCOMPARE(chip_registers(*kit), before);
        QVERIFY(!offering_restore());
        // The two questions, one declined and one accepted, and no other box.
        QCOMPARE(made.dialogs->messages.size(), std::size_t{2});
    }

    void a_run_that_loses_the_kit_again_keeps_the_older_backup_to_restore() {
        const auto before = chip_registers(*kit);
        lose_the_kit_during_a_run();
        kit->set_faults({});
        // Queued before the helper, whose start click raises the question about the waiting
        // registers.
        made.dialogs->question_answers.push_back(true);
        lose_the_kit_during_a_run();
        QVERIFY(offering_restore());
        kit->set_faults({});
        gui().restore_registers_button->click();
        // Had the second run replaced the backup with its own reading, this restore would write
        // the monitoring set-up back.
        QCOMPARE(chip_registers(*kit), before);
    }

    void closing_with_registers_waiting_asks_whether_to_close_anyway() {
        gui().show();
        lose_the_kit_during_a_run();
        made.dialogs->messages.clear();
        // close() returns false when the window refuses the close. With no answer queued the
        // question counts as declined.
        QVERIFY(!gui().close());
        QVERIFY(gui().isVisible());
        QCOMPARE(made.dialogs->messages, (std::vector<Message>{{"question", "Quit", CLOSE_QUESTION}}));
        made.dialogs->question_answers.push_back(true);
        QVERIFY(gui().close());
        QVERIFY(!gui().isVisible());
    }

    void a_close_refused_after_the_kit_was_lost_at_the_stop_is_not_repeated_by_a_later_run() {
        gui().show();
        click_start_stop();
        run_for(500ms);
        // Refused for now, because the run has to end first. The request stays pending and is
        // taken up again when the run is over.
        QVERIFY(!gui().close());
        unplug();
        run_for(3s);
        QVERIFY(gui().isVisible());
        // The restore failed, so the pending close turns into the question. It is declined for
        // want of an answer, and that must also end the close request.
        QCOMPARE(made.dialogs->messages.back(), (Message{"question", "Quit", CLOSE_QUESTION}));
        QVERIFY(offering_restore());

        kit->set_faults({});
        gui().restore_registers_button->click();
        // A complete, successful run afterwards. If the old request were still pending, the window
        // would close at this stop.
        click_start_stop();
        run_for(500ms);
        click_start_stop();
        run_for(50ms);
        verify_idle();
        QVERIFY(gui().isVisible());
    }

    void a_kit_lost_at_any_stage_leaves_one_box_and_an_idle_window() {
        struct Stage {
            const char* what;
            std::size_t unplug_at_frame;  // frames the kit still answers
            bool backup_read;             // the chip may hold part of the set-up: restore offered
        };
        // Frames: the alignment check, the GPIO set-up, the backup read twice, then the writes.
        for (const auto& stage : {Stage{"opening", 0, false}, Stage{"backup", 3, false}, Stage{"set-up", 4, true},
                                  Stage{"set-up's end", 13, true}}) {
            // Called by hand because each stage needs a fresh kit, window and clock, and Qt calls
            // it only once per test.
            init();
            // Replaces the recorder from init(), so frames stays empty in this test. The stage is
            // captured by copy.
            kit->set_frame_observer([this, stage](std::span<const std::uint8_t>, std::span<const std::uint8_t>) {
                if (++seen_frames > stage.unplug_at_frame) unplug();
            });
            seen_frames = 0;
            // The observer acts only when a frame arrives, so a kit that is to answer none is
            // unplugged before the click.
            if (stage.unplug_at_frame == 0) unplug();
            click_start_stop();
            run_for(3s);
            QVERIFY2(made.dialogs->messages.size() == 1, stage.what);
            QVERIFY2(made.dialogs->messages.front().text.starts_with(gui().CONSTANTS.ERROR_I2C_NOT_CONNECTED),
                     stage.what);
            verify_idle();
            QVERIFY2(offering_restore() == stage.backup_read, stage.what);
            cleanup();
        }
        // The last stage cleaned up after itself, so the final part needs a set-up of its own.
        // Qt's own cleanup() ends it.
        init();
        click_start_stop();
        run_for(500ms);
        // Lost as the stop is asked: the restore, or the last poll before it, fails.
        gui().start_stop_apm_button->click();
        unplug();
        run_for(3s);
        QCOMPARE(made.dialogs->messages.size(), std::size_t{1});
        QVERIFY(made.dialogs->messages.front().text.starts_with(gui().CONSTANTS.ERROR_I2C_NOT_CONNECTED));
        verify_idle();
    }

    void a_reading_the_run_cannot_convert_stops_it_restores_the_chip_and_says_why() {
        const auto before = chip_registers(*kit);
        // Unlike "22k", a zero is a valid number and passes the check at the start. The failure
        // appears only when the run converts a reading with it.
        set_entry("T0_MEAS", "0");
        click_start_stop();
        run_for(2s);
        QCOMPARE(made.dialogs->messages.size(), std::size_t{1});
        QVERIFY(made.dialogs->messages.front().text.starts_with("Monitoring stopped: "));
        QVERIFY(made.dialogs->messages.front().text.ends_with("The registers were written back."));
        verify_idle();
        // The kit still answers here, so the registers can be put back at once and nothing is left
        // to offer.
        QCOMPARE(chip_registers(*kit), before);
    }

    void a_close_while_the_run_stops_waits_for_its_restore() {
        gui().show();
        const auto before = chip_registers(*kit);
        click_start_stop();
        run_for(500ms);
        gui().start_stop_apm_button->click();
        // The stop has been asked but its restore is still to come, so the close is put off and
        // carried out once the restore is done.
        QVERIFY(!gui().close());
        run_for(100ms);
        QVERIFY(!gui().isVisible());
        QCOMPARE(chip_registers(*kit), before);
    }

    void a_close_during_a_run_ends_it_restores_the_chip_then_saves_and_closes() {
        gui().show();
        const auto before = chip_registers(*kit);
        click_start_stop();
        run_for(500ms);
        QVERIFY(!gui().close());
        // The window must stay open until the restore is through. It then closes by itself,
        // without a second close().
        QVERIFY(gui().isVisible());
        run_for(100ms);
        QVERIFY(!gui().isVisible());
        QCOMPARE(chip_registers(*kit), before);
        QVERIFY(std::filesystem::exists(gui().get_config_folder() / "config.yaml"));
    }

    void a_stop_on_a_never_configured_chip_leaves_its_power_monitor_at_rest() {
        // At power-on CTRL reads 0: the backup alone would leave the chip running the set-up.
        QCOMPARE(kit->chip().peek(vyri2c::VYR58641B::get().REG()["CTRL"].address), 0);
        const auto before = chip_registers(*kit);
        click_start_stop();
        run_for(1s);
        click_start_stop();
        run_for(100ms);
        verify_idle();
        QVERIFY(made.dialogs->messages.empty());
        QCOMPARE(chip_registers(*kit), before);
        // chip_registers() leaves CTRL out, so equal registers do not show whether the power
        // monitor still runs. Its results do: they must not change over the next 2 s.
        const auto results = kit->chip().apm_results();
        run_for(2s);
        QCOMPARE(kit->chip().apm_results(), results);
    }

    void a_chip_that_does_not_take_the_set_up_or_the_restore_is_named_in_one_box() {
        const auto& reg = vyri2c::VYR58641B::get().REG();
        // APM ignores writes from the start: the set-up is refused before CTRL.
        vyrsim::Faults stuck_apm;
        stuck_apm.stuck_register = static_cast<std::uint8_t>(reg["APM"].address);
        kit->set_faults(stuck_apm);
        click_start_stop();
        run_for(500ms);
        // The register keeps its power-on value 0x00 whatever is written, while the set-up wants
        // 0x1F. The whole message is compared, so it must name the register, its address and both
        // values.
        QCOMPARE(made.dialogs->messages,
                 (std::vector<Message>{{"error", "Error",
                                        "Monitoring did not start: The chip did not take the monitoring set-up: "
                                        "APM (0x13) reads 0x00, not 0x1F.\n\nThe registers were written back."}}));
        verify_idle();
        // The registers before the set-up were written back and read back as expected, so nothing
        // waits.
        QVERIFY(!offering_restore());

        // APM sticks during the run: the restore cannot take it back, and says so.
        kit->set_faults({});
        made.dialogs->messages.clear();
        click_start_stop();
        run_for(500ms);
        // Set only once the run has written 0x1F to APM. The register now holds that value against
        // the restore, the reverse of the first half: it reads 0x1F where the backup has 0x00.
        kit->set_faults(stuck_apm);
        click_start_stop();
        run_for(100ms);
        QCOMPARE(made.dialogs->messages.size(), std::size_t{1});
        QCOMPARE(made.dialogs->messages.front().text,
                 std::string("The registers saved before the run were written back, but the chip does not hold "
                             "them all:\n  APM (0x13) reads 0x1F, not 0x00\nRestore the registers again, or write a "
                             "configuration before relying on the chip."));
        verify_idle();
        // The restore went through on the bus but did not take effect, so the offer comes with its
        // own text instead of the one about a lost kit.
        QVERIFY(offering_restore());
        QCOMPARE(gui().lost_kit_label->text(), QString(RESTORE_DIFFERED_TEXT));
        grab("monitoring_restore_differed");
        kit->set_faults({});
        gui().restore_registers_button->click();
        QVERIFY(!offering_restore());
        QCOMPARE(kit->chip().peek(reg["APM"].address), 0);
    }

    void a_chip_that_never_sends_a_window_ends_the_run_in_one_box() {
        vyrsim::Faults stuck_ctrl;
        // With CTRL stuck at 0 the set-up registers are accepted but the chip never starts
        // measuring, so the run begins and then waits in vain.
        stuck_ctrl.stuck_register = static_cast<std::uint8_t>(vyri2c::VYR58641B::get().REG()["CTRL"].address);
        kit->set_faults(stuck_ctrl);
        click_start_stop();
        run_for(3s);
        QCOMPARE(made.dialogs->messages.size(), std::size_t{1});
        const std::string& text = made.dialogs->messages.front().text;
        QVERIFY2(text.starts_with("Monitoring stopped: No measurement window came in "), text.c_str());
        // The message lists what the chip holds, and CTRL 0x00 in it points to the cause.
        QVERIFY2(text.find("The chip holds APM 0x1F, APMACC 0x00, IRQEN0 0x00, IRQEN1 0x40, CTRL 0x00.") !=
                     std::string::npos,
                 text.c_str());
        verify_idle();
    }

    void a_termination_signal_during_a_run_ends_it_as_a_close_does() {
        for (const int signal : {SIGTERM, SIGHUP}) {
            init();
            // Repeated for each signal because init() has made a new window.
            vyr_framework::close_on_termination_signals(gui());
            gui().show();
            const auto before = chip_registers(*kit);
            click_start_stop();
            run_for(500ms);
            // Without the handlers installed above, the default action of either signal would end
            // the test process itself.
            std::raise(signal);
            // Gives the loop time to end the run, restore the registers and close the window.
            run_for(200ms);
            QVERIFY2(!gui().isVisible(), "closed");
            QCOMPARE(chip_registers(*kit), before);
            QVERIFY(std::filesystem::exists(gui().get_config_folder() / "config.yaml"));
            cleanup();
        }
    }

    void a_data_log_that_cannot_be_written_is_refused_before_the_chip_is_touched() {
        gui().data_logging_checkvar->set(true);
        // The folder does not exist, so no file can be created under this name.
        made.dialogs->file_answers.push_back(std::filesystem::current_path() / "no_such_folder" / "run.csv");
        frames.clear();
        click_start_stop();
        run_for(100ms);
        QCOMPARE(made.dialogs->messages.size(), std::size_t{1});
        const std::string& text = made.dialogs->messages.front().text;
        QVERIFY2(text.starts_with("The data log cannot be written: cannot write "), text.c_str());
        QVERIFY2(text.ends_with("Nothing was sent to the chip."), text.c_str());
        // The log is tried before the alignment check, the first frame of a run, so a refusal
        // leaves the chip as it was.
        QVERIFY(frames.empty());
        verify_idle();
    }

    void a_lost_kit_and_a_summary_that_cannot_be_written_share_one_box() {
        const auto folder = std::filesystem::current_path();
        // A folder where the summary file would go: it cannot be replaced.
        std::filesystem::create_directory(folder / "run9_summary.json");
        gui().data_logging_checkvar->set(true);
        // The summary's name comes from this one: "run9.csv" leads to "run9_summary.json", which
        // the folder made above already occupies.
        made.dialogs->file_answers.push_back(folder / "run9.csv");
        click_start_stop();
        run_for(1s);
        unplug();
        run_for(3s);
        QCOMPARE(made.dialogs->messages.size(), std::size_t{1});
        const std::string& text = made.dialogs->messages.front().text;
        QVERIFY2(text.starts_with(gui().CONSTANTS.ERROR_I2C_NOT_CONNECTED), text.c_str());
        // The connection error comes first, and the summary's error follows it after a blank line
        // in the same box.
        QVERIFY2(text.find("\n\nThe run's summary could not be written:\n") != std::string::npos, text.c_str());
        verify_idle();
    }

    void the_reset_buttons_clear_their_displays_and_restart_the_sums() {
        click_start_stop();
        run_for(2s);
        QVERIFY(shown("APM_J_ACC_SRC1") != "0");
        gui().reset_energy_accumulator_button->click();
        // Read without advancing the clock: the click itself clears the displays, not the next
        // window.
        QCOMPARE(shown("APM_J_ACC_SRC1"), std::string("0"));
        QCOMPARE(shown("APM_J_ACC_CHG5V"), std::string("0"));
        run_for(1500ms);
        // Counted from the reset: 1.5 s shows as one full second. Without the restart it would be
        // about 3.5 s since the start.
        QCOMPARE(shown("APM_TIME_ELAPSED_SRC1"), std::string("00:00:01"));
        click_start_stop();
        run_for(50ms);

        // While idle the averages clear at once and the request waits for the next run.
        gui().reset_power_average_button->click();
        for (const char* id : {"APM_W_AVG_SRC1", "APM_W_AVG_SRC2", "APM_W_AVG_LOAD", "APM_W_AVG_CHG5V"})
            QCOMPARE(shown(id), std::string("0"));
        // The request is kept as a flag that the next run takes up and clears, as checked after
        // the start below.
        QVERIFY(gui().apm_reset_power_average);
        click_start_stop();
        run_for(100ms);
        QVERIFY(!gui().apm_reset_power_average);
        click_start_stop();
        run_for(50ms);
    }

    void the_data_log_gets_a_row_per_window_beside_the_chosen_name() {
        const auto chosen = std::filesystem::current_path() / "run1.csv";
        gui().data_logging_checkvar->set(true);
        made.dialogs->file_answers.push_back(chosen);
        click_start_stop();
        run_for(2s);
        click_start_stop();
        run_for(50ms);
        // The chosen name serves only as a stem for "run1_data.csv", "run1_config.txt" and
        // "run1_summary.json".
        QVERIFY(!std::filesystem::exists(chosen));
        const std::string csv = file_text(std::filesystem::current_path() / "run1_data.csv");
        // The first three bytes are the UTF-8 byte order mark, followed directly by the header
        // line.
        QVERIFY(csv.starts_with("\xEF\xBB\xBFTIME,APM_SRC1_RAW,APM_SRC1_W,"));
        // One line end belongs to the header, so this asks for at least four rows of data.
        QVERIFY(std::count(csv.begin(), csv.end(), '\n') >= 5);
        const std::string config = file_text(std::filesystem::current_path() / "run1_config.txt");
        QVERIFY(config.starts_with("TIMESTAMP_AT_START: \""));
        QVERIFY(config.find("APM: 0x1F") != std::string::npos);
        // The summary counts every window, the first included, which the CSV leaves out.
        const std::string summary = file_text(std::filesystem::current_path() / "run1_summary.json");
        // Line ends without the header's. With 8 line ends there are 7 rows, and the summary must
        // then report 8 windows received.
        const auto rows = std::count(csv.begin(), csv.end(), '\n') - 1;
        QVERIFY2(summary.find("\"received\": " + std::to_string(rows + 1)) != std::string::npos, summary.c_str());

        // Cancelling the name switches logging off for the run.
        made.dialogs->file_answers.push_back(std::nullopt);
        click_start_stop();
        QVERIFY(!gui().data_logging_checkvar->get());
        click_start_stop();
        run_for(50ms);
        verify_idle();
    }

    void a_logged_run_writes_its_events_beside_its_data_file() {
        const auto folder = std::filesystem::current_path();
        gui().data_logging_checkvar->set(true);
        made.dialogs->file_answers.push_back(folder / "run1.csv");
        click_start_stop();
        run_for(1s);
        gui().reset_energy_accumulator_button->click();
        run_for(500ms);
        gui().reset_power_average_button->click();
        run_for(500ms);
        click_start_stop();
        run_for(50ms);

        // The same log again, for a run that loses the kit.
        gui().data_logging_checkvar->set(true);
        // The same name on purpose: the second run adds its events to the existing file, so both
        // starts are found in it below.
        made.dialogs->file_answers.push_back(folder / "run1.csv");
        click_start_stop();
        run_for(500ms);
        unplug();
        run_for(3s);

        const std::string bytes = file_text(folder / "run1_events.csv");
        QVERIFY(bytes.starts_with("\xEF\xBB\xBFTIMESTAMP,ELAPSED_S,EVENT,TEXT\r\n"));
        // Drops the three bytes of the byte order mark before splitting at the line ends.
        const QStringList rows = QString::fromStdString(bytes.substr(3)).split("\r\n");
        // One header, six events and the empty piece after the last line end.
        QCOMPARE(rows.size(), qsizetype{1 + 6 + 1});
        QCOMPARE(rows.back(), QString());
        // The groups are the local time, the elapsed seconds with three decimals, the event and
        // its text, which may be empty.
        const QRegularExpression row("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d),(\\d+\\.\\d{3}),([A-Z_]+),(.*)$");
        struct Expected {
            const char* event;
            double elapsed_s;  // model seconds since the run's start, within the 0.1 s an iteration may take
        };
        // The times follow the run_for() calls above: 1 s to the first reset, 500 ms more to the
        // second and 500 ms more to the stop. The second run counts from 0 again and fails when it
        // is unplugged after 500 ms.
        const Expected expected[] = {{"START", 0.0}, {"ENERGY_RESET", 1.0}, {"POWER_AVERAGE_RESET", 1.5},
                                     {"STOP", 2.0},  {"START", 0.0},        {"FAILURE", 0.5}};
        for (int i = 0; i < 6; ++i) {
            // Row 0 is the header, so event i is in row i + 1.
            const auto match = row.match(rows[i + 1]);
            QVERIFY2(match.hasMatch(), qPrintable(rows[i + 1]));
            QCOMPARE(match.captured(3), QString(expected[i].event));
            QVERIFY2(std::abs(match.captured(2).toDouble() - expected[i].elapsed_s) <= 0.1, qPrintable(rows[i + 1]));
            QVERIFY(QDateTime::fromString(match.captured(1), "yyyy-MM-dd HH:mm:ss").isValid());
        }
        // Line breaks in the error become spaces, which keeps the event on one line of the file.
        // The text naming the lost port follows after a space.
        QCOMPARE(row.match(rows[6]).captured(4),
                 QString::fromStdString(gui().CONSTANTS.ERROR_I2C_NOT_CONNECTED).replace('\n', ' ') + ' ' +
                     QString::fromStdString(vyri2c::port_lost(vyrsim::SIM_PORT_NAME)));
        for (int i : {1, 2, 3, 4, 5}) QCOMPARE(row.match(rows[i]).captured(4), QString());
    }

    void the_charts_follow_the_run_and_a_data_log_replays_in_a_window_of_its_own() {
        const auto folder = std::filesystem::current_path();
        gui().data_logging_checkvar->set(true);
        made.dialogs->file_answers.push_back(folder / "run1.csv");
        click_start_stop();
        run_for(1500ms);
        // The displays' time base moves back; the charts' time axis must not.
        gui().reset_energy_accumulator_button->click();
        run_for(1s);
        click_start_stop();
        run_for(50ms);
        QVERIFY(made.dialogs->messages.empty());
        QVERIFY(gui().plots_window != nullptr);
        // The reset came at 1.5 s and the run went on to about 2.5 s. A readout at 2.0 s therefore
        // exists only if the charts' time went on past the reset.
        QVERIFY(gui().plots_window->readout_text(2.0).contains("SRC1"));
        gui().plots_button->click();
        QVERIFY(gui().plots_window->isVisible());

        made.dialogs->file_answers.push_back(folder / "run1_data.csv");
        gui().open_data_log_button->click();
        // The charts window has no meta-object of its own, so it is found by its name.
        const auto windows = gui().findChildren<QWidget*>("PLOTS_WINDOW", Qt::FindDirectChildrenOnly);
        // The charts of the live run and the replay, both direct children of the window: a replay
        // must not take over the live charts.
        QCOMPARE(windows.size(), qsizetype{2});
        QVERIFY(std::any_of(windows.begin(), windows.end(), [](QWidget* w) {
            // The cast relies on the object name alone, so no other kind of widget may be called
            // "PLOTS_WINDOW".
            return static_cast<vyr_plots::PlotsWindow*>(w)->replaying() && w->isVisible();
        }));

        // The temporary stream closes at the end of the statement, so the file is complete before
        // the button opens it. Its name fits a data log but its columns do not.
        std::ofstream(folder / "other_data.csv") << "TIME,SOMETHING\r\n1.000,2\r\n";
        made.dialogs->file_answers.push_back(folder / "other_data.csv");
        gui().open_data_log_button->click();
        QCOMPARE(made.dialogs->messages.size(), std::size_t{1});
        QVERIFY(made.dialogs->messages.front().text.starts_with("This file is no data log of a run:\n"));
        QVERIFY(made.dialogs->messages.front().text.find("line 1") != std::string::npos);
    }

    void the_monitoring_entries_come_back_at_the_next_start() {
        set_entry("ALPHA_SRC1", "2e-09");
        set_entry("I5V_CC", "25");
        click_start_stop();
        click_start_stop();
        run_for(50ms);
        // The first window was never closed, so the entries must have been stored by then. The new
        // window bypasses use_kit() and has no test clock, which is enough because no run is
        // started in it.
        made = app_test::make_app_window(kit);
        QCOMPARE(shown("ALPHA_SRC1"), std::string("2e-09"));
        QCOMPARE(shown("I5V_CC"), std::string("25"));
    }
};

// Makes a main() with a QApplication, which the widgets need. The include after it is required
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MonitoringLoopTest)
#include "monitoring_loop_test.moc"
