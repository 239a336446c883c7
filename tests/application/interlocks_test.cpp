// The write tab's interlocks through the real controls of the VYR58641 window, and the read tab's
// thermistor entries.
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "application_window.hpp"
#include "vyr_controller/application/thermistor_rules.hpp"
#include "vyr_panels/temperatures.hpp"
#include "vyri2c/config/storage_threshold_rules.hpp"

namespace {

using Message = vyr_framework::RecordingDialogs::Message;
using Texts = std::vector<std::pair<const char*, const char*>>;

// Expected when the buck output is what changed; a changed storage threshold is answered with one
// of the vyri2c messages instead.
constexpr const char* VLOAD_MESSAGE =
    "Vload should be at least 100mV below Vchrdybuck.\n\nVchrdybuck is now set to a value above Vload.";

Message error(const char* text) { return {"error", "Error", text}; }

}  // namespace

// Slots change controls of the window in made, by text variable or by key press, then read back
// texts, enabled flags and the message boxes that the dialogs object recorded. References obtained
// through gui() or write_control() belong to the current window and must not be kept across an
// assignment to made.
class InterlocksTest : public QObject {
    Q_OBJECT

    app_test::AppWindow made;

    vyr_application::VYR58641_GUI& gui() { return *made.gui; }

    vyr_framework::ConfigFrameParam& write_control(const char* id) {
        auto* control = gui().controls_list_write.get_control_from_yaml_id(id);
        // qFatal ends the whole test program, so a misspelled id stops the run with its name
        // instead of dereferencing a null pointer.
        if (!control) qFatal("no control %s", id);
        return *control;
    }

    // As a pick in a combo box or a text typed into an entry sets it.
    void set(const char* id, const char* text) { write_control(id).text_variable().set(text); }
    std::string text(const char* id) { return write_control(id).text_variable().get(); }
    // isEnabled() does not depend on the window being visible, so the scenarios can check greying
    // without calling show(). It is also false when a parent widget is disabled.
    bool usable(const char* id) { return write_control(id).control->isEnabled(); }

    // The texts follow the order of TEMPERATURE_THRESHOLDS, and later loops rely on that to match
    // index i with its id.
    std::vector<std::string> threshold_texts() {
        std::vector<std::string> texts;
        for (const char* id : vyr_application::TEMPERATURE_THRESHOLDS) texts.push_back(text(id));
        return texts;
    }

    // The saved settings with some lines replaced, as a user edits a file.
    std::filesystem::path edited(const Texts& lines) {
        const auto saved = std::filesystem::current_path() / "saved.yaml";
        gui().print_config_to_file(saved, false);
        std::ifstream in(saved);
        const auto path = std::filesystem::current_path() / "edited.yaml";
        std::ofstream out(path);
        for (std::string line; std::getline(in, line);) {
            // A match at position 0 that includes the colon ties the replacement to the full key
            // at the start of a line. With SRC2_LOW, a longer key that merely begins that way
            // stays untouched, and so does an indented one. A key that the file does not contain
            // changes nothing and is not reported.
            for (const auto& [key, value] : lines)
                if (line.rfind(std::string(key) + ":", 0) == 0) line = std::string(key) + ": " + value;
            out << line << "\n";
        }
        // The output stream is destroyed on return, which flushes and closes the file before the
        // caller loads it.
        return path;
    }

private slots:
    // A window takes up saved settings when it is made, as the start-up slot below shows, so the
    // folder has to be entered first.
    void init() {
        gui_test::enter_test_folder();
        made = app_test::make_app_window();
    }
    // Qt Test calls this after a failed slot too, so a window left half-way through a test does
    // not reach the next one.
    void cleanup() { made = {}; }

    // Runs the scenarios one by one on a fresh window. An empty messages list demands that no box
    // appeared, whereas an empty texts, greyed or usable list simply checks nothing.
    void each_interlock_repairs_greys_and_explains_as_the_controls_change() {
        // The reset thresholds show their shortest texts, except the changed one, which the combo-box
        // check that follows every change formats.
        struct Scenario {
            const char* what;
            Texts steps;
            std::vector<Message> messages;
            Texts texts;
            std::vector<const char*> greyed;
            std::vector<const char*> usable;
        };
        // In the toggled-boost scenario the entry shows the pinned 0.113 when the boost comes back
        // on. If that were taken for the user's choice, MPPT would return 0.113 instead of 0.300.
        // The storage scenarios with two steps set up the limit first: VOVCH goes to 2.700 while
        // VCHRDY is still below it, and only VCHRDY at 2.700 then breaks the rule, so one message
        // is expected.
        const Scenario scenarios[] = {
            {"constant voltage pins the source-low threshold",
             {{"SRC1_MODE", "MPPT"}, {"SRC1_LOW", "0.300"}, {"SRC1_MODE", "Constant Voltage"}},
             {},
             {{"SRC1_LOW", "0.113"}},
             {"SRC1_LOW", "SRC1_MPPT_RATIO", "SRC1_MPPT_WAIT", "SRC1_MPPT_PERIOD"},
             {"SRC1_LVL"}},
            {"back in MPPT the threshold comes back",
             {{"SRC1_MODE", "MPPT"}, {"SRC1_LOW", "0.300"}, {"SRC1_MODE", "Constant Voltage"}, {"SRC1_MODE", "MPPT"}},
             {},
             {{"SRC1_LOW", "0.300"}},
             {"SRC1_LVL"},
             {"SRC1_LOW", "SRC1_MPPT_RATIO", "SRC1_MPPT_WAIT", "SRC1_MPPT_PERIOD"}},
            {"the boost toggled in constant voltage forgets nothing",
             {{"SRC1_MODE", "MPPT"}, {"SRC1_LOW", "0.300"}, {"SRC1_MODE", "Constant Voltage"},
              {"BOOST1_ENABLE", "Disable"}, {"BOOST1_ENABLE", "Enable"}, {"SRC1_MODE", "MPPT"}},
             {},
             {{"SRC1_LOW", "0.300"}},
             {},
             {"SRC1_LOW"}},
            {"choosing MPPT again keeps the chosen threshold",
             {{"SRC1_MODE", "MPPT"}, {"SRC1_LOW", "0.255"}, {"SRC1_MODE", "MPPT"}},
             {},
             {{"SRC1_LOW", "0.255"}},
             {},
             {}},
            {"a disabled boost greys its source",
             {{"BOOST2_ENABLE", "Disable"}},
             {},
             {},
             {"SRC2_MODE", "SRC2_LVL", "SRC2_MPPT_RATIO", "SRC2_MPPT_PERIOD", "SRC2_MPPT_WAIT", "BOOST2_HP_EN",
              "BOOST2_TMULT", "SRC2_LOW"},
             {"SRC1_MODE"}},
            {"an enabled boost restores what MPPT needs",
             {{"SRC2_MODE", "MPPT"}, {"BOOST2_ENABLE", "Disable"}, {"BOOST2_ENABLE", "Enable"}},
             {},
             {},
             {"SRC2_LVL"},
             {"SRC2_MODE", "SRC2_MPPT_RATIO", "SRC2_MPPT_PERIOD", "SRC2_MPPT_WAIT", "BOOST2_HP_EN", "BOOST2_TMULT",
              "SRC2_LOW"}},
            {"an enabled boost restores what constant voltage needs",
             {{"SRC2_MODE", "Constant Voltage"}, {"BOOST2_ENABLE", "Disable"}, {"BOOST2_ENABLE", "Enable"}},
             {},
             {{"SRC2_LOW", "0.113"}},
             {"SRC2_LOW", "SRC2_MPPT_RATIO"},
             {"SRC2_MODE", "SRC2_LVL"}},
            {"overdischarge equal to charge-ready",
             {{"VOVDIS", "2.550"}},
             {error(vyri2c::VOVDIS_VCHRDY_MESSAGE)},
             {{"VOVDIS", "2.513"}, {"VCHRDY", "2.55"}, {"VOVCH", "3.788"}, {"VCHRDYBUCK", "2.55"}},
             {},
             {}},
            {"buck charge-ready under overdischarge",
             {{"VCHRDYBUCK", "2.456"}},
             {error(vyri2c::VOVDIS_VLOAD_VCHRDYBUCK_MESSAGE)},
             {{"VOVDIS", "2.513"}, {"VCHRDY", "2.55"}, {"VOVCH", "3.788"}, {"VCHRDYBUCK", "2.550"}},
             {},
             {}},
            {"buck charge-ready at the buck output resets above it",
             {{"BUCK_VLOAD", "2.5"}, {"VCHRDYBUCK", "2.500"}},
             {error(vyri2c::VOVDIS_VLOAD_VCHRDYBUCK_MESSAGE)},
             {{"VOVDIS", "2.513"}, {"VCHRDY", "2.55"}, {"VOVCH", "3.788"}, {"VCHRDYBUCK", "3.413"}},
             {},
             {}},
            {"charge-ready equal to overcharge",
             {{"VOVCH", "2.700"}, {"VCHRDY", "2.700"}},
             {error(vyri2c::VCHRDY_VOVCH_MESSAGE)},
             {{"VOVDIS", "2.513"}, {"VCHRDY", "2.550"}, {"VOVCH", "3.788"}, {"VCHRDYBUCK", "2.55"}},
             {},
             {}},
            {"a buck output at its charge-ready threshold moves the threshold up",
             {{"VCHRDYBUCK", "3.300"}, {"BUCK_VLOAD", "3.3"}},
             {error(VLOAD_MESSAGE)},
             {{"VCHRDYBUCK", "3.413"}, {"BUCK_VLOAD", "3.3"}},
             {},
             {"BUCK_TMULT"}},
            {"a buck that is off has no timing", {{"BUCK_VLOAD", "OFF"}}, {}, {}, {"BUCK_TMULT"}, {}},
            {"no power monitored",
             {{"APM_SRC1_ENABLE", "Disable"}, {"APM_SRC2_ENABLE", "Disable"}, {"APM_LOAD_ENABLE", "Disable"},
              {"APM_CHG5VEN", "Disable"}},
             {},
             {},
             {"APM_MODE", "APM_WINDOW"},
             {}},
            {"only the 5 V charger monitored",
             {{"APM_SRC1_ENABLE", "Disable"}, {"APM_SRC2_ENABLE", "Disable"}, {"APM_LOAD_ENABLE", "Disable"},
              {"APM_CHG5VEN", "Enable"}},
             {},
             {},
             {"APM_MODE"},
             {"APM_WINDOW"}},
            {"a disabled 5 V charger switches constant voltage off",
             {{"CHG5V_EN", "Enable"}, {"CHG5V_CVEN", "Enable"}, {"CHG5V_EN", "Disable"}},
             {},
             {{"CHG5V_CVEN", "Disable"}},
             {"CHG5V_CVEN", "CHG5V_THRESH"},
             {}},
            {"constant-voltage charging offers its threshold",
             {{"CHG5V_EN", "Enable"}, {"CHG5V_CVEN", "Enable"}},
             {},
             {},
             {},
             {"CHG5V_CVEN", "CHG5V_THRESH"}},
            {"temperature protection off",
             {{"TEMP_ENABLE", "Disable"}},
             {},
             {},
             {"TEMP_COLD_CHARGE", "TEMP_HOT_CHARGE", "TEMP_COLD_DISCHARGE", "TEMP_HOT_DISCHARGE", "RTH0", "BETA",
              "RDIV", "T0"},
             {}},
            {"temperature protection on",
             {{"TEMP_ENABLE", "Disable"}, {"TEMP_ENABLE", "Enable"}},
             {},
             {},
             {},
             {"TEMP_COLD_CHARGE", "TEMP_HOT_DISCHARGE", "RTH0", "T0"}},
        };
        for (const auto& s : scenarios) {
            // A new folder and window per scenario keep settings and recorded messages of the
            // previous one out of this one.
            gui_test::enter_test_folder();
            made = app_test::make_app_window();
            // The interlocks react to each change as it is made, so the order of the steps is part
            // of the scenario.
            for (const auto& [id, value] : s.steps) set(id, value);
            // The whole list is compared, so an extra box raised by an early step fails the
            // scenario as well.
            QVERIFY2(made.dialogs->messages == s.messages, s.what);
            for (const auto& [id, value] : s.texts)
                QVERIFY2(text(id) == value, qPrintable(QString("%1: %2 shows %3").arg(s.what, id, text(id).c_str())));
            for (const char* id : s.greyed) QVERIFY2(!usable(id), qPrintable(QString("%1: %2").arg(s.what, id)));
            for (const char* id : s.usable) QVERIFY2(usable(id), qPrintable(QString("%1: %2").arg(s.what, id)));
        }
    }

    // While a text is being typed, a refusal shows only as a tooltip and a style on the entry; the
    // message box and the default come when editing ends. This keeps passing states such as a lone
    // minus sign from interrupting the user.
    void a_thermistor_entry_is_checked_as_typed_and_put_back_only_when_left() {
        const auto before = threshold_texts();
        auto* entry = qobject_cast<QLineEdit*>(write_control("RTH0").control);
        QVERIFY(entry);
        gui().show();
        // The tooltip and the first line of the message box share this wording.
        const auto refused = [](const char* typed) {
            return std::string("RTH0: ") + typed + " is not accepted; choose a positive number (Ω)";
        };
        struct Case {
            const char* typed;
            std::string tooltip;  // while typing; empty when the text is a parameter
            const char* left;     // the text once Enter is pressed
            std::vector<Message> boxes;
        };
        // 1e4 is accepted and stays as typed instead of being rewritten as 10000. The empty text
        // is the special case: it gets a tooltip, but pressing Enter neither raises a box nor
        // brings the default back.
        const Case cases[] = {
            {"-5", refused("-5"), "10000",
             {error((refused("-5") + "\n\nRTH0 is back to its default, 10000.").c_str())}},
            {"1e4", "", "1e4", {}},
            {"", "RTH0: an empty value is not accepted; choose a positive number (Ω)", "", {}},
            {"abc", refused("abc"), "10000",
             {error((refused("abc") + "\n\nRTH0 is back to its default, 10000.").c_str())}},
            {"0", refused("0"), "10000",
             {error((refused("0") + "\n\nRTH0 is back to its default, 10000.").c_str())}},
        };
        for (const auto& c : cases) {
            // The recorder keeps adding to its list, so the box of the previous case has to be
            // dropped before this one is checked.
            made.dialogs->messages.clear();
            entry->selectAll();
            // keyClicks sends nothing for an empty text, so without this key the old text would
            // stay in the entry for the empty case.
            QTest::keyClick(entry, Qt::Key_Backspace);
            QTest::keyClicks(entry, c.typed);
            // Shows that the entry let each character through, so a refusal comes from the check
            // on the text and not from keys being swallowed.
            QCOMPARE(entry->text().toStdString(), std::string(c.typed));
            QCOMPARE(text("RTH0"), std::string(c.typed));
            QCOMPARE(entry->toolTip().toStdString(), c.tooltip);
            // The style marks the entry exactly when there is a tooltip to explain it.
            QCOMPARE(entry->styleSheet().isEmpty(), c.tooltip.empty());
            QVERIFY(made.dialogs->messages.empty());
            // VYR_GRAB_DIR saves the entry as it looks while typed, to look at.
            if (const char* dir = std::getenv("VYR_GRAB_DIR"); dir && std::string(c.typed) == "-5") {
                // Climbs from the entry to the window and, wherever a parent is a stack, brings
                // the page holding the entry to the front. Otherwise the picture could show
                // another page.
                for (QWidget* w = entry; w->parentWidget(); w = w->parentWidget())
                    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) stack->setCurrentWidget(w);
                gui().grab().save(QString("%1/thermistor_typed.png").arg(dir));
            }
            // QLineEdit reports the end of editing on Return as well as on losing focus, so this
            // key stands for leaving the entry.
            QTest::keyClick(entry, Qt::Key_Return);
            QCOMPARE(text("RTH0"), std::string(c.left));
            QCOMPARE(made.dialogs->messages, c.boxes);
            // The untouched limits keep their temperatures through every half-typed network.
            QCOMPARE(threshold_texts(), before);
        }

        set("RTH0", "10000");
        set("RDIV", "47000");
        // Computes the temperatures of the network just set, independently of the window, in the
        // order RDIV, RTH0, BETA, T0.
        const auto temperatures = vyr_panels::temperatures_from_config(47000, 10000, 3380, 298.15);
        for (std::size_t i = 0; i < before.size(); ++i) {
            auto& threshold = write_control(vyr_application::TEMPERATURE_THRESHOLDS[i]);
            // The selectable values must have been rebuilt for the new network, one for each
            // temperature.
            QCOMPARE(threshold.values.as_list().size(), temperatures.size());
            const double was = std::stod(before[i]);
            const double now = std::stod(threshold.text_variable().get());
            // No temperature in the new list may lie closer to the old threshold than the chosen
            // one. The 0.05 covers rounding: with one decimal, 0.34 is shown as 0.3, so a text can
            // be up to 0.05 away from its temperature.
            for (double t : temperatures) QVERIFY(std::abs(now - was) <= std::abs(t - was) + 0.05);
        }
    }

    // Setting the variable does not end an edit as Return would, so here the write itself has to
    // find the bad entry, reset it and stop.
    void a_refused_thermistor_entry_stops_the_write_with_the_network_back_to_its_default() {
        gui().comp_port_var.set("SIM");
        set("BETA", "3380x");
        gui().write_button_callback();
        // Reading only the leading digits would give a valid 3380, so the refusal shows that the
        // whole text has to be a number. This being the only message also shows that the write
        // raised no further dialog.
        QCOMPARE(made.dialogs->messages,
                 (std::vector<Message>{error("BETA: 3380x is not accepted; choose a positive number (K)\n\n"
                                             "BETA is back to its default, 3380.")}));
        QCOMPARE(text("BETA"), std::string("3380"));
    }

    // Typing passes through 4, 47, 470 and 4700, each a positive number and so a network of its
    // own. If every step picked the nearest temperature to the previous pick, the thresholds would
    // drift away from where they began.
    void typing_a_thermistor_value_digit_by_digit_keeps_the_thresholds() {
        const auto before = threshold_texts();
        auto* entry = qobject_cast<QLineEdit*>(write_control("RDIV").control);
        QVERIFY(entry);
        // With the old text selected, the first key replaces it, so the entry never holds old and
        // new digits together.
        entry->selectAll();
        QTest::keyClicks(entry, "47000");
        QCOMPARE(text("RDIV"), std::string("47000"));
        // A second window receives 47000 in a single step and serves as the reference for the
        // typed result.
        auto direct = app_test::make_app_window();
        direct.gui->controls_list_write.get_control_from_yaml_id("RDIV")->text_variable().set("47000");
        for (std::size_t i = 0; i < before.size(); ++i) {
            const char* id = vyr_application::TEMPERATURE_THRESHOLDS[i];
            QCOMPARE(text(id), direct.gui->controls_list_write.get_control_from_yaml_id(id)->text_variable().get());
        }
    }

    void a_loaded_constant_voltage_source_with_another_threshold_is_refused_keeping_the_screen() {
        set("SRC1_MODE", "MPPT");
        set("SRC1_LOW", "0.300");
        set("SRC1_MODE", "Constant Voltage");
        // The file is written before VOVCH is changed on screen, so the two differ in a setting
        // that has nothing to do with the refusal. A load that was applied in part would show up
        // as VOVCH losing its 4.200.
        const auto file = edited({{"SRC2_MODE", "Constant Voltage"}, {"SRC2_LOW", "0.203"}});
        set("VOVCH", "4.200");
        const QString label = gui().loaded_yaml_label->text();
        // The answer has to be queued before read_file() asks for a file.
        made.dialogs->file_answers.push_back(file);
        gui().read_file();
        QCOMPARE(made.dialogs->messages,
                 (std::vector<Message>{error((file.string() +
                                              " was not loaded:\n\nSRC2_LOW: in constant voltage mode, Source low "
                                              "voltage threshold must be 0.113 V.\n\nThe settings on screen are "
                                              "unchanged.")
                                                 .c_str())}));
        // The remembered thresholds do not show on screen but decide what a return to MPPT brings
        // back, so they are checked separately. For source 1 that is still 0.300, although
        // constant voltage pins the shown value.
        QCOMPARE(gui().src2_low_value, std::string("0.113"));
        QCOMPARE(gui().src1_low_value, std::string("0.300"));
        QCOMPARE(text("SRC1_MODE"), std::string("Constant Voltage"));
        QCOMPARE(text("VOVCH"), std::string("4.200"));
        QCOMPARE(gui().loaded_yaml_label->text(), label);
    }

    // Closing writes config.yaml, the slot then edits it by hand, and a second window has to start
    // from it. Unlike a file loaded through read_file(), a start-up file with a conflicting
    // threshold is repaired without a message.
    void settings_saved_at_closing_come_back_repaired_silently_at_start_up() {
        set("SRC1_MODE", "MPPT");
        set("SRC1_LOW", "0.300");
        set("CHG5V_EN", "Disable");
        QVERIFY(gui().close());
        const auto config = gui().get_config_folder() / "config.yaml";
        QVERIFY(std::filesystem::exists(config));
        std::stringstream saved;
        saved << std::ifstream(config).rdbuf();
        std::string changed = saved.str();
        // The replacement runs from the key to the end of its line. If the key were missing,
        // find() would return npos and replace() would throw, so the test cannot go on with an
        // unedited file.
        const auto at = changed.find("SRC2_MODE:");
        changed.replace(at, changed.find('\n', at) - at, "SRC2_MODE: Constant Voltage");
        // Searched only after the first replacement, because that one can change the length of the
        // text and shift later positions.
        const auto low = changed.find("SRC2_LOW:");
        changed.replace(low, changed.find('\n', low) - low, "SRC2_LOW: 0.3");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the new window reads it.
        std::ofstream(config) << changed;

        made = app_test::make_app_window();
        QVERIFY(made.dialogs->messages.empty());
        QCOMPARE(text("SRC1_LOW"), std::string("0.300"));
        // The file said 0.3 in constant voltage, so 0.113 here comes from the pin and not from the
        // file.
        QCOMPARE(text("SRC2_LOW"), std::string("0.113"));
        QVERIFY(!usable("SRC2_LOW"));
        QCOMPARE(text("CHG5V_CVEN"), std::string("Disable"));
        QVERIFY(!usable("CHG5V_CVEN"));
        QVERIFY(!usable("CHG5V_THRESH"));
    }

    // Closing during a run is turned down: the window stays visible, monitoring_running is cleared
    // and tried_to_close records the request. The flag is set by hand, so no real run is needed.
    void a_close_during_a_run_waits_for_the_run_to_end() {
        gui().show();
        gui().monitoring_running = true;
        QVERIFY(!gui().close());
        QVERIFY(gui().isVisible());
        QVERIFY(!gui().monitoring_running);
        QVERIFY(gui().tried_to_close);
        // The settings are saved only by a close that goes through, so a refused one must leave no
        // file behind.
        QVERIFY(!std::filesystem::exists(gui().get_config_folder() / "config.yaml"));
    }

    void the_read_tabs_thermistor_entries_convert_the_last_read_thresholds() {
        auto& read = gui().controls_list_read;
        const auto read_text = [&read](const char* id) {
            return read.get_control_from_yaml_id(id)->text_variable().get();
        };
        // Before any read there is nothing to convert.
        read.get_control_from_yaml_id("RTH0")->text_variable().set("0");
        // The same 0 that raises a box further down passes silently here, because no thresholds
        // have been read yet.
        QVERIFY(made.dialogs->messages.empty());
        read.get_control_from_yaml_id("RTH0")->text_variable().set("10000");

        gui().read_display_registers();
        // Taken with the default RDIV of 22000, this text is the reference for both the change and
        // the return below.
        const std::string cold = read_text("TEMP_COLD_CHARGE");
        read.get_control_from_yaml_id("RDIV")->text_variable().set("47000");
        QVERIFY(read_text("TEMP_COLD_CHARGE") != cold);
        QVERIFY(made.dialogs->messages.empty());

        // One bad value resets the four entries together, so RDIV also loses its valid 47000.
        read.get_control_from_yaml_id("RTH0")->text_variable().set("0");
        QCOMPARE(made.dialogs->messages,
                 (std::vector<Message>{{"error", "Value Error", "Wrong value, resetting the entry fields."}}));
        const Texts defaults = {{"RTH0", "10000"}, {"BETA", "3380"}, {"RDIV", "22000"}, {"T0", "298.15"}};
        for (const auto& [id, value] : defaults) QCOMPARE(read_text(id), std::string(value));
        // The first temperature returns exactly, which shows that the conversion starts from the
        // thresholds as read and not from the temperature last shown.
        QCOMPARE(read_text("TEMP_COLD_CHARGE"), cold);
    }
};

// Widgets need an application object, so this main creates one, unlike the main of the rules test.
QTEST_MAIN(InterlocksTest)
#include "interlocks_test.moc"
