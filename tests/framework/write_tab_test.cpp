/*
 * Drives the write tab the way a user would and checks the three places where its settings end up:
 * the registers of a simulated chip, YAML or text files, and the clipboard. Each test builds its
 * own window, sets control texts, calls the action behind a button and then looks at the recorded
 * message boxes, the files and the chip. Dialogs are recorded and not shown, so the answer to a
 * file dialog has to be queued before the action that asks for it. Many tests also check that a
 * refused action left the screen, the files and the chip's saved settings as they were.
 */
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <fstream>
#include <functional>
#include <sstream>

#include "chip_window.hpp"
#include "vyr_controller/framework/controls_list.hpp"
#include "vyri2c/bridges/connection_failure.hpp"

// The write tab of the VYR58641B on the in-process simulated kit.
class WriteTabTest : public QObject {
    Q_OBJECT

    using Message = vyr_framework::RecordingDialogs::Message;

    // Set by init, which QTest calls before every test function; the files a test reads or writes
    // lie below it.
    std::filesystem::path folder;
    static constexpr const char* NOTE =
        "NOTE: if either SRC1 or SRC2 is configured with an MPPT period of 116 ms, the APM window will automatically "
        "switch to 116 ms for both boost converters, for the buck converter, and for the 5 V charger, regardless of "
        "whether the corresponding converter is enabled or not. This is the case for the SRCxREGU1.CFG2 default "
        "value (MPPT default period is 116 ms).";

    // The saved configuration is read while the tab is being built, so a test that wants a
    // particular file there must write it before this call. Faults passed in the options are in
    // force from the start.
    std::unique_ptr<gui_test::ChipWindow> window_with_tab(vyrsim::KitOptions options = {}) {
        auto chip = gui_test::make_chip_window(std::move(options));
        chip->gui().write_tab_init(chip->top_frames, chip->frames, NOTE);
        return chip;
    }

    // Reads the variable behind the control and not the widget, which works alike for entries,
    // combo boxes and check buttons.
    static std::string text_of(gui_test::ChipWindow& chip, const char* id) {
        return chip.gui().controls_list_write.get_control_from_yaml_id(id)->text_variable().get();
    }
    // Sets the variable directly, so a test can also put in text that the list of a combo box does
    // not offer, such as "Solar".
    static void set_text(gui_test::ChipWindow& chip, const char* id, const std::string& text) {
        chip.gui().controls_list_write.get_control_from_yaml_id(id)->text_variable().set(text);
    }
    // Describes the newest box for a failure message and copes with there being none, where back()
    // would be undefined.
    static QByteArray last(gui_test::ChipWindow& chip) {
        const auto& m = chip.dialogs().messages;
        return m.empty() ? QByteArray("(no box)") : QByteArray::fromStdString(m.back().title + " / " + m.back().text);
    }
    // Gives an empty string for a file that cannot be opened, so a missing file fails the
    // comparisons that expect content.
    static std::string file_text(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The settings kept between starts: tests plant damaged content here, or look at what a write
    // has stored.
    std::filesystem::path saved_config() const { return folder / "config" / "VYR58641" / "config.yaml"; }
    // Looks straight into the simulated chip by register address, without the window's own
    // read-back, so it shows what really arrived.
    static int chip_register(gui_test::ChipWindow& chip, const char* name) {
        return chip.kit->chip().peek(vyri2c::VYR58641B::get().REG()[name].address);
    }

private slots:
    void init() { folder = gui_test::enter_test_folder(); }

    void first_start_shows_the_power_on_settings_and_no_file() {
        auto chip = window_with_tab();
        // 3.788 V is the value of VOVCH without any file, and later tests use it to recognise a
        // reset.
        QCOMPARE(text_of(*chip, "VOVCH"), std::string("3.788"));
        QCOMPARE(text_of(*chip, "SRC1_MODE"), std::string("MPPT"));
        QCOMPARE(chip->gui().loaded_yaml_label->text(), QString("\nCurrently loaded yaml file: None"));
        QVERIFY(chip->dialogs().messages.empty());
        // VYR_GRAB_DIR saves each page of the tab as a picture to look at.
        if (const char* dir = std::getenv("VYR_GRAB_DIR")) {
            chip->gui().show();
            auto* pages = chip->gui().notebook->widget(0)->findChild<QTabWidget*>();
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                // Lets the newly selected page be laid out before it is grabbed.
                QCoreApplication::processEvents();
                chip->gui().grab().save(QString("%1/write_tab_%2.png").arg(dir).arg(i));
            }
        }
    }

    void a_damaged_saved_file_falls_back_to_the_defaults() {
        // Three kinds of damage: an empty file, a syntax error after one good key, and valid YAML
        // in which the other keys are missing. Each must give the same start as no file at all.
        for (const char* text : {"", "VOVDIS: 2.5\nVOVCH: [", "SRC1_MODE: MPPT\n"}) {
            std::filesystem::create_directories(saved_config().parent_path());
            // The temporary stream is closed at the end of this statement, so the text is on disk
            // before the window reads it.
            std::ofstream(saved_config()) << text;
            auto chip = window_with_tab();
            QCOMPARE(text_of(*chip, "VOVCH"), std::string("3.788"));
            QCOMPARE(chip->gui().loaded_yaml_label->text(), QString("\nCurrently loaded yaml file: None"));
        }
    }

    void the_write_button_puts_the_settings_into_the_chip_and_checks_them() {
        auto chip = window_with_tab();
        set_text(*chip, "VOVCH", "4.2");
        chip->gui().write_button_callback();
        QVERIFY2(chip->dialogs().messages.back() == (Message{"info", "Success", "Registers written successfully."}),
                 last(*chip));
        // Code 0x50 is 80 and stands for 4.2 V; the power-on code 0x3A is 58 and stands for 3.788
        // V. That is 0.412 V over 22 codes, about 18.7 mV each.
        QCOMPARE(chip_register(*chip, "VOVCH"), 0x50);
        // A successful write also saves the settings for the next start.
        QVERIFY(file_text(saved_config()).find("VOVCH: 4.2") != std::string::npos);
    }

    void a_register_that_keeps_its_value_is_named_in_the_error_box() {
        vyrsim::KitOptions options;
        // The register keeps its power-on code whatever is written, so only the comparison after
        // the write can notice it.
        options.faults.stuck_register = static_cast<std::uint8_t>(vyri2c::VYR58641B::get().REG()["VOVCH"].address);
        auto chip = window_with_tab(options);
        set_text(*chip, "VOVCH", "4.2");
        chip->gui().write_button_callback();
        // The box gives each difference twice, in volts and as raw codes: 0x50 was written and
        // 0x3A read back.
        QVERIFY(chip->dialogs().messages.back() ==
                (Message{"error", "Error",
                         "The registers read back differ from those written:\n\n"
                         "VOVCH: wrote 4.200 V, read back 3.788 V (0x50 / 0x3A)"}));
    }

    void writing_without_a_port_or_a_kit_is_an_error_box() {
        auto chip = window_with_tab();
        // Removed first, so that its absence after the refused write proves that nothing was
        // saved. Removing a file that is not there is no error.
        std::filesystem::remove(saved_config());
        chip->gui().comp_port_var.set("");
        chip->gui().write_button_callback();
        QVERIFY(chip->dialogs().messages.back() == (Message{"error", "Error", "Please select a COM port."}));
        QVERIFY(!std::filesystem::exists(saved_config()));

        // The port has to be valid again, or the check for an empty port would answer before the
        // silent kit is reached.
        chip->gui().comp_port_var.set(vyrsim::SIM_PORT_NAME);
        vyrsim::Faults mute;
        mute.mute = true;
        // Faults can be changed while the window is open: the kit worked during construction and
        // falls silent only now.
        chip->kit->set_faults(mute);
        chip->gui().write_button_callback();
        QVERIFY(chip->dialogs().messages.back() ==
                (Message{"error", "Error", chip->gui().CONSTANTS.ERROR_I2C_NOT_CONNECTED + "\n" + vyri2c::bridge_silent()}));
    }

    void saving_and_reading_a_file_gives_back_the_settings() {
        auto chip = window_with_tab();
        set_text(*chip, "VOVCH", "4.2");
        set_text(*chip, "TEMP_ENABLE", "Disable");
        // The register image is optional, and QVERIFY must confirm it is there before it is
        // dereferenced below.
        const auto screen = chip->gui().settings_to_registers();
        QVERIFY(screen);
        chip->dialogs().file_answers.push_back(folder / "mine.yml");
        chip->gui().save_to_file();
        // The extension is appended and not exchanged: "mine.yml" becomes "mine.yml.yaml".
        QVERIFY(std::filesystem::exists(folder / "mine.yml.yaml"));
        // The file applied by a controller of its own gives the image of the screen.
        vyri2c::VYR58641B_Controller controller;
        controller.apply_yaml_config(controller.read_yaml(folder / "mine.yml.yaml"));
        QCOMPARE(controller.cfg.register_values_to_list(), *screen);

        // Brings the defaults back first, so that the 4.2 found afterwards can only have come from
        // the file.
        chip->gui().reset_configuration();
        QCOMPARE(text_of(*chip, "VOVCH"), std::string("3.788"));
        chip->dialogs().file_answers.push_back(folder / "mine.yml.yaml");
        chip->gui().read_file();
        QCOMPARE(text_of(*chip, "VOVCH"), std::string("4.2"));
        QCOMPARE(chip->gui().settings_to_registers(), screen);
        QCOMPARE(text_of(*chip, "TEMP_ENABLE"), std::string("Disable"));
        QCOMPARE(chip->gui().loaded_yaml_label->text(),
                 QString::fromStdString("\nCurrently loaded yaml file: " + (folder / "mine.yml.yaml").string()));
        // Loading a file must leave the callbacks switched on; a flag that was never set counts as
        // a failure too.
        QVERIFY(chip->gui().enable_callbacks_write.value_or(false));
    }

    void a_file_that_cannot_be_shown_whole_changes_nothing_on_screen() {
        auto chip = window_with_tab();
        // Written while the screen still shows the defaults, so each damaged copy made from it
        // holds VOVCH at 3.788 unless that line is the one replaced.
        chip->gui().print_config_to_file(folder / "good.yaml", false);
        const std::string good = file_text(folder / "good.yaml");
        // Replaces the whole line of one key and keeps its newline and everything after it. The
        // search includes the newline before the key and the colon after it, so a longer key that
        // contains the name does not match. The key must exist and must not be on the first line.
        const auto with_line = [&good](const std::string& key, const std::string& line) {
            const auto at = good.find("\n" + key + ":") + 1;
            return good.substr(0, at) + line + good.substr(good.find('\n', at));
        };
        // Each reason is a part of the expected box text, not all of it; the name serves as both
        // file name and failure label.
        const struct {
            const char* name;
            std::string content;
            std::string reason;
        } files[] = {
            {"syntax", "VOVDIS: [2.5\n", "line 2"},
            {"empty", "", "the configuration holds no mapping of keys to values"},
            {"list", "- just\n- a list\n", "the configuration holds no mapping of keys to values"},
            {"missing", with_line("VOVCH", "# no VOVCH"), "missing key VOVCH"},
            {"ratio", with_line("SRC1_MPPT_RATIO", "SRC1_MPPT_RATIO: 36"),
             "SRC1_MPPT_RATIO: 36 is not accepted; choose 35, 50, 65, 70, 75, 80 or 85 %, or \"ZMPP\""},
            {"between", with_line("VOVDIS", "VOVDIS: 2.5"),
             "VOVDIS: 2.5 is not accepted; choose one of the 64 values of its list, 2.4 to 3.581 V"},
            {"truth", with_line("TEMP_ENABLE", "TEMP_ENABLE: 2"), "TEMP_ENABLE: 2 is not accepted; choose True or False"},
        };
        // Differs from the 3.788 in the files, so both a partly applied file and a reset to
        // defaults would show up as a changed value.
        set_text(*chip, "VOVCH", "4.2");
        const QString label = chip->gui().loaded_yaml_label->text();
        for (const auto& f : files) {
            const auto path = folder / (std::string(f.name) + ".yaml");
            std::ofstream(path) << f.content;
            chip->dialogs().file_answers.push_back(path);
            // Counting before and after shows that each file gives exactly one box, where looking
            // at the last box alone could not.
            const auto boxes = chip->dialogs().messages.size();
            chip->gui().read_file();
            QVERIFY2(chip->dialogs().messages.size() == boxes + 1, f.name);
            const auto& box = chip->dialogs().messages.back();
            QCOMPARE(box.title, std::string("Error"));
            QVERIFY2(box.text.starts_with(path.string() + " was not loaded:\n\n"), box.text.c_str());
            QVERIFY2(box.text.find(f.reason) != std::string::npos, box.text.c_str());
            QVERIFY2(box.text.ends_with("\n\nThe settings on screen are unchanged."), box.text.c_str());
            // Catches a class name such as "KeyError:" slipping into the text meant for the user.
            QVERIFY2(box.text.find("Error:") == std::string::npos, box.text.c_str());
            QCOMPARE(text_of(*chip, "VOVCH"), std::string("4.2"));
            QCOMPARE(chip->gui().loaded_yaml_label->text(), label);
            QVERIFY(chip->gui().enable_callbacks_write.value_or(false));
        }
    }

    void a_check_button_takes_one_and_refuses_other_values() {
        auto chip = window_with_tab();
        auto ctrl = vyr_framework::ConfigFrameParam::from_description(
            "TEMP_ENABLE", gui_test::yaml("{name: Temperature protection, type: CK, values: [true, false]}"));
        // The number 1 passes for true, but 2 is refused although many languages would treat it as
        // true as well.
        QVERIFY(chip->gui().check_checkbox_boolean_values(ctrl, vyri2c::Value(1)));
        QVERIFY(!chip->gui().check_checkbox_boolean_values(ctrl, vyri2c::Value(2)));
        QVERIFY(chip->dialogs().messages.back() ==
                (Message{"error", "Error",
                         "TEMP_ENABLE: 2 is not accepted; choose True or False\n\nReset parameters."}));
    }

    void a_combo_value_outside_its_choices_resets_everything() {
        auto chip = window_with_tab();
        // Left wrong on purpose and not checked itself: when it is back at 2.513 below, the bad
        // SRC1_MODE has reset the other controls too.
        set_text(*chip, "VOVDIS", "2.5");
        set_text(*chip, "SRC1_MODE", "Solar");
        auto& mode = *chip->gui().controls_list_write.get_control_from_yaml_id("SRC1_MODE");
        QVERIFY(!chip->gui().check_combobox_float_values(mode));
        QVERIFY(chip->dialogs().messages.back() ==
                (Message{"error", "Error",
                         "SRC1_MODE: Solar is not accepted; choose \"MPPT\" or \"Constant Voltage\"\n\nReset parameters."}));
        QCOMPARE(text_of(*chip, "VOVDIS"), std::string("2.513"));

        // More trailing zeros than the format: the matching choice in its format.
        set_text(*chip, "VOVCH", "4.20000");
        QVERIFY(chip->gui().check_combobox_float_values(
            *chip->gui().controls_list_write.get_control_from_yaml_id("VOVCH")));
        QCOMPARE(text_of(*chip, "VOVCH"), std::string("4.200"));
    }

    void the_clipboard_and_the_export_hold_the_register_image() {
        auto chip = window_with_tab();
        chip->gui().registers_to_clipboard();
        const std::string values = chip->dialogs().clipboard;
        // 48 commas separate 49 values. Addresses run up to 0xE4, which is 228, so the list goes
        // by register and does not fill the gaps between addresses.
        QCOMPARE(std::count(values.begin(), values.end(), ','), std::ptrdiff_t{48});
        // The eighth value, 0x3A, is the code for the default VOVCH of 3.788 V.
        QVERIFY(values.starts_with("0x00, 0x01, 0x00, 0x01, 0x00, 0x06, 0x05, 0x3A"));
        QVERIFY2(values.find("0x01, 0x00, 0x00, 0x00, 0x00, 0x00") != std::string::npos, "CTRL holds 1");
        QVERIFY(chip->dialogs().messages.back() ==
                (Message{"info", "",
                         "Register values generated from the interface settings have been copied to the clipboard.\n\n"
                         "The whole register map is represented from VERSION (0x00) to PN4 (0xE4). Read-only "
                         "register values are set to 0x00.\n"}));

        chip->dialogs().file_answers.push_back(folder / "registers.txt");
        chip->gui().registers_to_file();
        // The file holds a heading line and then the same text that went to the clipboard, so both
        // exports must come from the same image.
        QCOMPARE(file_text(folder / "registers.txt"),
                 "All registers, including the read-only registers, are represented. Read-only register values "
                 "are set to 0x00.\n" + values + "\n");
    }

    void an_empty_entry_stops_each_action_naming_it_with_the_focus_on_it() {
        auto chip = window_with_tab();
        chip->gui().show();
        set_text(*chip, "RTH0", "");
        // One message for all five actions: they must refuse in the same words, whatever they were
        // about to do.
        const Message refused{"error", "Error",
                              "RTH0 (Thermistor resistance R0 at T0 (Ω)) is empty.\n\nEnter its value, then try again."};
        auto* entry = chip->gui().controls_list_write.get_control_from_yaml_id("RTH0")->control;
        auto* elsewhere = chip->gui().controls_list_write.get_control_from_yaml_id("BETA")->control;
        chip->gui().activateWindow();
        // QApplication::focusWidget gives null while no window is active, so the focus checks
        // below need the window to be active first.
        QVERIFY(QTest::qWaitForWindowActive(&chip->gui()));
        const std::function<void()> actions[] = {
            [&] { chip->gui().registers_to_clipboard(); },
            [&] { chip->gui().write_button_callback(); },
            [&] { chip->gui().registers_to_file(); },
            [&] {
                // Queued although it should not be used: if the empty entry were noticed too late,
                // never.yaml would appear and the check at the end would fail.
                chip->dialogs().file_answers.push_back(folder / "never.yaml");
                chip->gui().save_to_file();
            },
            [&] { QVERIFY(!chip->gui().close()); },
        };
        for (const auto& action : actions) {
            chip->dialogs().messages.clear();
            // Moves the focus away in each round; otherwise the entry would still hold it from the
            // round before and the last check would prove nothing.
            elsewhere->setFocus();
            QCOMPARE(QApplication::focusWidget(), elsewhere);
            action();
            QCOMPARE(chip->dialogs().messages.size(), std::size_t{1});
            QVERIFY(chip->dialogs().messages.back() == refused);
            QCOMPARE(QApplication::focusWidget(), entry);
        }
        // After all five attempts nothing has been copied or saved, and the refused close has left
        // the window open.
        QVERIFY(chip->dialogs().clipboard.empty());
        QVERIFY(!std::filesystem::exists(folder / "never.yaml"));
        QVERIFY(chip->gui().isVisible());
    }
};

QTEST_MAIN(WriteTabTest)
#include "write_tab_test.moc"
