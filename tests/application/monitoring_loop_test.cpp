// Monitoring runs of the VYR58641 window on a simulated kit in virtual time: start, iterations,
// resets, stop, failures, a close during a run and the data log.
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <fstream>
#include <sstream>

#include "application_window.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace {

using Message = vyr_framework::RecordingDialogs::Message;
using namespace std::chrono_literals;

// The settings a run changes and must put back: the writable registers (the measurements and flags
// move on their own).
std::vector<std::pair<std::string, int>> chip_registers(vyrsim::Kit& kit) {
    std::vector<std::pair<std::string, int>> registers;
    for (const auto& r : vyri2c::VYR58641B::get().REG().get_register_list())
        if (r.writable()) registers.emplace_back(r.name, kit.chip().peek(r.address));
    return registers;
}

std::string file_text(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

}  // namespace

class MonitoringLoopTest : public QObject {
    Q_OBJECT

    std::shared_ptr<vyri2c::VirtualClock> clock;
    std::shared_ptr<vyrsim::Kit> kit;
    app_test::AppWindow made;
    std::vector<std::vector<std::uint8_t>> frames;
    std::size_t seen_frames = 0;

    void unplug() {
        vyrsim::Faults unplugged;
        unplugged.unplugged = true;
        kit->set_faults(unplugged);
    }

    vyr_application::VYR58641_GUI& gui() { return *made.gui; }
    std::string shown(const char* id) {
        return gui().controls_list_apm.get_control_from_yaml_id(id)->text_variable().get();
    }
    void set_entry(const char* id, const char* text) {
        gui().controls_list_apm.get_control_from_yaml_id(id)->text_variable().set(text);
    }
    bool running() { return gui().start_stop_apm_button->text() == "Running, click to stop..."; }

    // Model time passes in small steps while the window handles its timers, as a run meets it.
    void run_for(std::chrono::milliseconds duration) {
        for (auto passed = 0ms; passed < duration; passed += 10ms) {
            clock->advance(10ms);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
    }

    void click_start_stop() {
        gui().start_stop_apm_button->click();
        QCoreApplication::processEvents();
    }

    // Idle again: every tab usable, the About button, the check box and the entries too.
    void verify_idle() {
        QCOMPARE(gui().start_stop_apm_button->text(), QString("Start Monitoring"));
        for (int tab = 0; tab < gui().notebook->count(); ++tab) QVERIFY(gui().notebook->isTabEnabled(tab));
        QVERIFY(gui().about_btn->isEnabled());
        QVERIFY(gui().data_logging_checkbutton->isEnabled());
        QVERIFY(!gui().monitoring_running);
    }

private slots:
    void init() {
        gui_test::enter_test_folder();
        clock = std::make_shared<vyri2c::VirtualClock>();
        kit = std::make_shared<vyrsim::Kit>(clock);
        frames.clear();
        made = app_test::make_app_window(kit);
        gui().monitoring_clock = clock;
        gui().monitoring_pause = 0ms;
        gui().notebook->setCurrentIndex(gui().notebook->count() - 1);
        kit->set_frame_observer([this](std::span<const std::uint8_t> frame, std::span<const std::uint8_t>) {
            frames.emplace_back(frame.begin(), frame.end());
        });
    }
    void cleanup() { made = {}; }

    void a_run_locks_the_window_shows_the_measurements_and_restores_the_chip_when_stopped() {
        const auto before = chip_registers(*kit);
        click_start_stop();
        QVERIFY(running());
        QVERIFY(gui().monitoring_running);
        for (int tab = 0; tab + 1 < gui().notebook->count(); ++tab) QVERIFY(!gui().notebook->isTabEnabled(tab));
        QVERIFY(!gui().about_btn->isEnabled());
        QVERIFY(!gui().data_logging_checkbutton->isEnabled());
        QCOMPARE(kit->chip().peek(vyri2c::VYR58641B::get().REG()["APM"].address), 0x1F);

        run_for(2s);
        QVERIFY(shown("APM_W_SRC1") != "0");
        QVERIFY(shown("STO_MEAS") != "0");
        QCOMPARE(shown("APM_TIME_ELAPSED_SRC1").substr(0, 6), std::string("00:00:"));
        QVERIFY(made.dialogs->messages.empty());

        click_start_stop();
        run_for(50ms);
        verify_idle();
        QCOMPARE(chip_registers(*kit), before);
    }

    void without_a_port_or_with_letters_in_a_thermistor_entry_nothing_starts() {
        gui().comp_port_var.set("");
        click_start_stop();
        QCOMPARE(made.dialogs->messages, (std::vector<Message>{{"error", "Error", "Please select a COM port."}}));
        gui().comp_port_var.set(vyrsim::SIM_PORT_NAME);

        made.dialogs->messages.clear();
        set_entry("RDIV_MEAS", "22k");
        click_start_stop();
        const std::string label = gui().controls_list_apm.get_control_from_yaml_id("RDIV_MEAS")->name;
        QCOMPARE(made.dialogs->messages,
                 (std::vector<Message>{{"error", "Error",
                                        label + " must be a value that can be converted to float.\n"
                                                "Resetting to default value."}}));
        QCOMPARE(shown("RDIV_MEAS"), std::string("22000"));
        verify_idle();
        QVERIFY(frames.empty());
    }

    void an_unplugged_kit_ends_the_run_with_one_box_and_no_restore_and_a_new_run_can_start() {
        click_start_stop();
        run_for(500ms);
        unplug();
        run_for(3s);
        QCOMPARE(made.dialogs->messages.size(), std::size_t{1});
        QVERIFY(made.dialogs->messages.front().text.starts_with(gui().CONSTANTS.ERROR_I2C_NOT_CONNECTED));
        verify_idle();

        kit->set_faults({});
        made.dialogs->messages.clear();
        click_start_stop();
        QVERIFY(running());
        click_start_stop();
        run_for(50ms);
        verify_idle();
        QVERIFY(made.dialogs->messages.empty());
    }

    void a_kit_lost_at_any_stage_leaves_one_box_and_an_idle_window() {
        struct Stage {
            const char* what;
            std::size_t unplug_at_frame;  // frames the kit still answers
        };
        for (const auto& stage : {Stage{"opening", 0}, Stage{"set-up", 3}, Stage{"set-up's end", 12}}) {
            init();
            kit->set_frame_observer([this, stage](std::span<const std::uint8_t>, std::span<const std::uint8_t>) {
                if (++seen_frames > stage.unplug_at_frame) unplug();
            });
            seen_frames = 0;
            if (stage.unplug_at_frame == 0) unplug();
            click_start_stop();
            run_for(3s);
            QVERIFY2(made.dialogs->messages.size() == 1, stage.what);
            QVERIFY2(made.dialogs->messages.front().text.starts_with(gui().CONSTANTS.ERROR_I2C_NOT_CONNECTED),
                     stage.what);
            verify_idle();
            cleanup();
        }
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
        set_entry("T0_MEAS", "0");
        click_start_stop();
        run_for(1s);
        QCOMPARE(made.dialogs->messages.size(), std::size_t{1});
        QVERIFY(made.dialogs->messages.front().text.starts_with("Monitoring stopped: "));
        QVERIFY(made.dialogs->messages.front().text.ends_with("The registers were written back."));
        verify_idle();
        QCOMPARE(chip_registers(*kit), before);
    }

    void a_close_during_a_run_ends_it_restores_the_chip_then_saves_and_closes() {
        gui().show();
        const auto before = chip_registers(*kit);
        click_start_stop();
        run_for(500ms);
        QVERIFY(!gui().close());
        QVERIFY(gui().isVisible());
        run_for(100ms);
        QVERIFY(!gui().isVisible());
        QCOMPARE(chip_registers(*kit), before);
        QVERIFY(std::filesystem::exists(gui().get_config_folder() / "config.yaml"));
    }

    void the_reset_buttons_clear_their_displays_and_restart_the_sums() {
        click_start_stop();
        run_for(2s);
        QVERIFY(shown("APM_J_ACC_SRC1") != "0");
        gui().reset_energy_accumulator_button->click();
        QCOMPARE(shown("APM_J_ACC_SRC1"), std::string("0"));
        QCOMPARE(shown("APM_J_ACC_CHG5V"), std::string("0"));
        run_for(1500ms);
        QCOMPARE(shown("APM_TIME_ELAPSED_SRC1"), std::string("00:00:01"));
        click_start_stop();
        run_for(50ms);

        // While idle the averages clear at once and the request waits for the next run.
        gui().reset_power_average_button->click();
        for (const char* id : {"APM_W_AVG_SRC1", "APM_W_AVG_SRC2", "APM_W_AVG_LOAD", "APM_W_AVG_CHG5V"})
            QCOMPARE(shown(id), std::string("0"));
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
        QVERIFY(!std::filesystem::exists(chosen));
        const std::string csv = file_text(std::filesystem::current_path() / "run1_data.csv");
        QVERIFY(csv.starts_with("\xEF\xBB\xBFTIME,APM_SRC1_RAW,APM_SRC1_W,"));
        QVERIFY(std::count(csv.begin(), csv.end(), '\n') >= 5);
        const std::string config = file_text(std::filesystem::current_path() / "run1_config.txt");
        QVERIFY(config.starts_with("TIMESTAMP_AT_START: \""));
        QVERIFY(config.find("APM: 0x1F") != std::string::npos);

        // Cancelling the name switches logging off for the run.
        made.dialogs->file_answers.push_back(std::nullopt);
        click_start_stop();
        QVERIFY(!gui().data_logging_checkvar->get());
        click_start_stop();
        run_for(50ms);
        verify_idle();
    }

    void the_monitoring_entries_come_back_at_the_next_start() {
        set_entry("ALPHA_SRC1", "2e-09");
        set_entry("I5V_CC", "25");
        click_start_stop();
        click_start_stop();
        run_for(50ms);
        made = app_test::make_app_window(kit);
        QCOMPARE(shown("ALPHA_SRC1"), std::string("2e-09"));
        QCOMPARE(shown("I5V_CC"), std::string("25"));
    }
};

QTEST_MAIN(MonitoringLoopTest)
#include "monitoring_loop_test.moc"
