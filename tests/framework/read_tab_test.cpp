/*
 * Exercises the read tab of the main window against a simulated kit: reading and decoding the
 * chip's registers, simulating a read from the write tab's settings, and reading the silicon
 * version. Tests build a window, start an action through its button or directly, and then compare
 * the fields, the recorded message boxes, the line naming the source of the values and
 * last_read_reg_values. Failures are provoked by muting the kit, usually after a good read, so
 * that cleared values can be told from kept ones.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTime>
#include <cstdlib>
#include <map>

#include "chip_window.hpp"
#include "vyr_controller/framework/config_frame.hpp"

using Message = vyr_framework::RecordingDialogs::Message;

namespace {

// Builds the read tab but no write tab, so there are no settings for a simulated read to use.
// Tests that need them call write_tab_init themselves.
std::unique_ptr<gui_test::ChipWindow> chip_with_read_tab(vyrsim::KitOptions kit_options = {}) {
    auto chip = gui_test::make_chip_window(std::move(kit_options));
    chip->gui().read_tab_init(chip->top_frames, chip->frames);
    return chip;
}

// Takes the first button whose text matches exactly, or null when there is none.
QPushButton* button(vyr_framework::VyrI2cGui& gui, const QString& text) {
    for (auto* candidate : gui.findChildren<QPushButton*>()) {
        if (candidate->text() == text) return candidate;
    }
    return nullptr;
}

// The tests look at the fields right after this returns, so the read has to be finished within the
// click.
void press_read(vyr_framework::VyrI2cGui& gui) {
    auto* read = button(gui, "Read Configuration from the VYR58641");
    QVERIFY(read != nullptr);
    read->click();
}

// What every read-tab control shows, by id.
std::map<std::string, std::string> shown(const vyr_framework::VyrI2cGui& gui) {
    // A copy keyed by id, so one taken before an action can be compared with one taken after it.
    // Check boxes hold a truth value and the other types a text, so the type decides which
    // variable is asked.
    std::map<std::string, std::string> values;
    for (const auto* control : gui.controls_list_read) {
        values[control->yaml_id] = control->type == "CK" ? (control->bool_variable().get() ? "checked" : "unchecked")
                                                         : control->text_variable().get();
    }
    return values;
}

vyrsim::Faults muted() {
    vyrsim::Faults faults;
    faults.mute = true;
    return faults;
}

// Whether the line above the fields is `prefix`, a clock time between the two given and `suffix`.
bool says_time(const QString& line, const QString& prefix, const QTime& before, const QTime& after,
               const QString& suffix = {}) {
    if (!line.startsWith(prefix) || !line.endsWith(suffix)) return false;
    // Cuts out what lies between prefix and suffix. "Read from the chip at 12:34:56" has 30
    // characters and its prefix 22, which leaves the 8 of the time.
    const QTime at = QTime::fromString(line.mid(prefix.size(), line.size() - prefix.size() - suffix.size()), "HH:mm:ss");
    // The line shows whole seconds, so the earlier bound is cut to seconds as well. A read started
    // at 12:34:56.700 shows 12:34:56, which would otherwise count as too early.
    return at.isValid() && QTime(before.hour(), before.minute(), before.second()) <= at && at <= after;
}

std::string text_of(const vyr_framework::VyrI2cGui& gui, const std::string& yaml_id) {
    return gui.controls_list_read.get_control_from_yaml_id(yaml_id)->text_variable().get();
}

}  // namespace

class ReadTabTest : public QObject {
    Q_OBJECT

private slots:
    // Run by Qt Test ahead of each test function.
    void init() { gui_test::enter_test_folder(); }

    void the_tab_shows_every_parameter_read_only() {
        auto chip = chip_with_read_tab();
        auto& gui = chip->gui();
        QCOMPARE(gui.notebook->tabText(gui.notebook->count() - 1), QString("Read Registers"));
        QVERIFY(button(gui, "Simulate reading (settings from Write tab)") != nullptr);
        // Adds up the parameters of the frame descriptions; the tab must hold as many controls, so
        // none may be dropped on the way.
        std::size_t described = 0;
        for (const auto& frame : chip->frames) described += frame.find("params")->as_map().size();
        QCOMPARE(gui.controls_list_read.size(), described);
        for (const auto* control : gui.controls_list_read) {
            QVERIFY2(control->type == "TX" || control->type == "CK" || control->type == "EN",
                     control->yaml_id.c_str());
            if (control->type == "TX") QCOMPARE(control->text_variable().get(), std::string("No Value."));
            if (control->type == "CK") QVERIFY(!control->control->isEnabled());
        }
        // BETA is an EN entry, since a TX field would still show "No Value." here. It starts with
        // a number because the user supplies it and the chip does not.
        QCOMPARE(text_of(gui, "BETA"), std::string("3380"));

        // Every page in full, for a look at the pictures.
        press_read(gui);
        gui.show();
        auto* inner = gui.notebook->widget(gui.notebook->count() - 1)->findChild<QTabWidget*>();
        QVERIFY(inner != nullptr);
        gui.notebook->setCurrentIndex(gui.notebook->count() - 1);
        for (int i = 0; i < inner->count(); ++i) {
            // Qt takes a single & in a tab text as a shortcut mark, so a literal one is stored
            // doubled; this undoes it before comparing with the description.
            QCOMPARE(inner->tabText(i).replace("&&", "&").toStdString(),
                     chip->top_frames.as_map()[static_cast<std::size_t>(i)].value.find("tab_title")->str());
            inner->setCurrentIndex(i);
            QCoreApplication::processEvents();
            // Gives the window its preferred size for the page now shown, so that a label that is
            // still too narrow is really clipped.
            gui.adjustSize();
            for (auto* label : inner->widget(i)->findChildren<QLabel*>()) {
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text() + " is clipped"));
            }
            // The pictures are optional: they are saved when the variable is set, and their
            // success is not checked.
            if (const char* dir = std::getenv("VYR_GRAB_DIR")) {
                gui.grab().save(QString("%1/read_tab_%2.png").arg(dir).arg(i));
            }
        }
    }

    void reading_decodes_the_chip_registers() {
        auto chip = chip_with_read_tab();
        auto& gui = chip->gui();
        press_read(gui);
        QVERIFY(chip->dialogs().messages.empty());
        // Two levels of optional tell three cases apart: the outer one is empty before any read,
        // the inner one is empty after a failed read, and both are filled after a good one.
        QVERIFY(gui.last_read_reg_values && *gui.last_read_reg_values);
        QCOMPARE((*gui.last_read_reg_values)->size(), std::size_t{49});
        QCOMPARE(text_of(gui, "VOVCH"), std::string("3.788"));
        QCOMPARE(text_of(gui, "BETA"), std::string("3380"));
        for (const auto& [id, value] : shown(gui)) QVERIFY2(value != "No Value.", id.c_str());
    }

    void reading_without_the_kit_clears_the_fields() {
        auto chip = chip_with_read_tab();
        auto& gui = chip->gui();
        press_read(gui);
        // Taken after a good read, so the fields hold values that the failed read has to clear.
        auto before = shown(gui);
        chip->kit->set_faults(muted());
        press_read(gui);

        QCOMPARE(chip->dialogs().messages.size(), std::size_t{1});
        const auto& box = chip->dialogs().messages.front();
        const std::string prefix = gui.CONSTANTS.ERROR_I2C_NOT_CONNECTED + "\n";
        QCOMPARE(box.title, std::string("Error"));
        // The longer size shows that a cause follows the general message.
        QVERIFY(box.text.starts_with(prefix) && box.text.size() > prefix.size());
        QVERIFY(gui.last_read_reg_values && !*gui.last_read_reg_values);
        for (const auto* control : gui.controls_list_read) {
            const auto now = shown(gui).at(control->yaml_id);
            // What came from the chip is cleared, by type: check boxes lose their tick and TX
            // fields return to "No Value.". EN entries hold the user's own input and are kept.
            if (control->type == "CK") QCOMPARE(now, std::string("unchecked"));
            if (control->type == "TX") QCOMPARE(now, std::string("No Value."));
            if (control->type == "EN") QCOMPARE(now, before.at(control->yaml_id));
        }
    }

    void a_thermistor_entry_that_is_no_number_stops_the_read() {
        const std::vector<std::pair<std::string, std::string>> cases = {
            {"BETA", "abc"}, {"RTH0", ""}, {"RDIV", "22 000"}, {"T0", "1,5"}};
        for (const auto& [id, text] : cases) {
            auto chip = chip_with_read_tab();
            auto& gui = chip->gui();
            press_read(gui);
            const auto bytes = gui.last_read_reg_values;
            gui.controls_list_read.get_control_from_yaml_id(id)->text_variable().set(text);
            // With the kit muted, asking the chip would bring up the connection error. That the
            // number error is the only box shows that the entry is checked first.
            chip->kit->set_faults(muted());
            const auto before = shown(gui);
            press_read(gui);
            const std::vector<Message> expected{{"error", "Error", id + ": \"" + text + "\" is not a number."}};
            QCOMPARE(chip->dialogs().messages, expected);
            // A refused entry leaves the fields and the stored bytes as the good read left them,
            // unlike a failed read, which clears them.
            QCOMPARE(shown(gui), before);
            QCOMPARE(gui.last_read_reg_values, bytes);
        }
    }

    void the_line_above_the_fields_says_where_the_values_come_from() {
        auto chip = gui_test::make_chip_window();
        auto& gui = chip->gui();
        gui.write_tab_init(chip->top_frames, chip->frames, "");
        gui.read_tab_init(chip->top_frames, chip->frames);
        const auto line = [&gui] { return gui.read_source_label->text(); };
        QCOMPARE(line(), QString("Not read yet"));
        gui.notebook->setCurrentIndex(gui.notebook->count() - 1);
        gui.show();
        // Positions are meaningful only after the window has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&gui));
        auto* inner = gui.notebook->currentWidget()->findChild<QTabWidget*>();
        QVERIFY(gui.read_source_label->isVisible());
        // geometry() is relative to the parent widget, so this comparison needs the label and the
        // inner notebook to share a parent.
        QVERIFY(gui.read_source_label->geometry().bottom() < inner->geometry().top());

        QTime before = QTime::currentTime();
        press_read(gui);
        QVERIFY2(says_time(line(), "Read from the chip at ", before, QTime::currentTime()), qPrintable(line()));

        // The fields are cleared: the time of the earlier read no longer describes them.
        chip->kit->set_faults(muted());
        before = QTime::currentTime();
        press_read(gui);
        QVERIFY2(says_time(line(), "Reading the chip failed at ", before, QTime::currentTime(), ": no values shown"),
                 qPrintable(line()));
        QCOMPARE(text_of(gui, "VOVCH"), std::string("No Value."));

        // The kit is still muted here, which shows that the simulated read does not need it.
        gui.simulate_read();
        QCOMPARE(line(), QString("Simulated from the Write tab's settings (no chip)"));

        // A read that stops before the chip is asked leaves the values, and the line, as they were.
        chip->kit->set_faults({});
        gui.controls_list_read.get_control_from_yaml_id("BETA")->text_variable().set("abc");
        press_read(gui);
        QCOMPARE(line(), QString("Simulated from the Write tab's settings (no chip)"));
        gui.controls_list_read.get_control_from_yaml_id("BETA")->text_variable().set("3380");
        before = QTime::currentTime();
        press_read(gui);
        QVERIFY2(says_time(line(), "Read from the chip at ", before, QTime::currentTime()), qPrintable(line()));
    }

    void decoding_given_bytes_maps_truth_values_and_formats_numbers() {
        auto chip = chip_with_read_tab();
        auto& gui = chip->gui();
        press_read(gui);
        // Copies the bytes out of both optionals, so changing one here does not touch what the
        // window has stored.
        auto bytes = **gui.last_read_reg_values;
        const auto vovch = gui.controls_list_read.get_control_from_yaml_id("VOVCH")->register_address.as_int();
        // The bytes are indexed by register address, so VOVCH's address is also its place in the
        // list.
        bytes[static_cast<std::size_t>(vovch)] = 127;
        gui.read_display_registers(bytes);
        QVERIFY(chip->dialogs().messages.empty());
        // Bytes handed in directly are stored like those of a good read.
        QCOMPARE(*gui.last_read_reg_values, std::optional(bytes));
        QCOMPARE(text_of(gui, "VOVCH"), std::string("4.594"));
        bool truth_shown = false;
        for (const auto* control : gui.controls_list_read) {
            if (control->type != "TX") continue;
            const auto& text = control->text_variable().get();
            QVERIFY2(text != "True" && text != "False", control->yaml_id.c_str());
            truth_shown |= text == "Enable" || text == "Disable";
        }
        // The loop only forbids the raw words True and False; this makes sure that at least one
        // truth value was there to be mapped.
        QVERIFY(truth_shown);
    }

    void silicon_version_shows_major_and_minor() {
        // The upper four bits are the major number and the lower four the minor one, each printed
        // in decimal: 0x21 gives v2.1, and 0x0F gives v0.15, not v0.F.
        const std::vector<std::pair<int, std::string>> cases = {{0x10, "v1.0"}, {0x0F, "v0.15"}, {0x21, "v2.1"}};
        for (const auto& [byte, version] : cases) {
            vyrsim::KitOptions options;
            options.model.silicon_version = byte;
            auto chip = gui_test::make_chip_window(options);
            chip->gui().read_silicon_version();
            const std::vector<Message> expected{
                {"info", "IC silicon version", "The VYR IC silicon version is:\n    " + version}};
            QCOMPARE(chip->dialogs().messages, expected);
        }
        // Muted from the start, so the version request itself must fail and bring up one error
        // box.
        vyrsim::KitOptions mute;
        mute.faults.mute = true;
        auto chip = gui_test::make_chip_window(mute);
        chip->gui().read_silicon_version();
        QCOMPARE(chip->dialogs().messages.size(), std::size_t{1});
        QCOMPARE(chip->dialogs().messages.front().title, std::string("Error"));
    }

    void simulated_read_without_settings_reports_the_failed_conversion() {
        auto chip = chip_with_read_tab();
        auto& gui = chip->gui();
        gui.comp_port_var.set("");
        gui.simulate_read();
        QCOMPARE(chip->dialogs().messages.size(), std::size_t{1});
        const auto& box = chip->dialogs().messages.front();
        QCOMPARE(box.title, std::string("Error"));
        QCOMPARE(box.text, std::string("The configuration holds no mapping of keys to values"));
        // Even the outer optional is empty: a conversion that fails does not count as a read, and
        // the fields and the line above them stay as they were.
        QVERIFY(!gui.last_read_reg_values);
        QCOMPARE(text_of(gui, "VOVCH"), std::string("No Value."));
        QCOMPARE(gui.read_source_label->text(), QString("Not read yet"));
        QVERIFY(std::filesystem::exists(gui.get_config_folder() / "config.yaml"));
    }

    void simulated_read_with_a_setting_that_cannot_be_written_gives_the_write_buttons_box() {
        auto chip = gui_test::make_chip_window();
        auto& gui = chip->gui();
        gui.write_tab_init(chip->top_frames, chip->frames, "");
        gui.read_tab_init(chip->top_frames, chip->frames);
        auto* rth0 = gui.controls_list_write.get_control_from_yaml_id("RTH0");
        QVERIFY(rth0 != nullptr);
        // An empty RTH0 makes the settings impossible to write; the simulated read and the write
        // button must both stop on it.
        rth0->text_variable().set("");
        gui.simulate_read();
        gui.write_button_callback();
        const auto& boxes = chip->dialogs().messages;
        QCOMPARE(boxes.size(), std::size_t{2});
        QCOMPARE(boxes[0].title, std::string("Error"));
        // Compares the whole message, so kind, title and text must agree between the two ways in.
        QCOMPARE(boxes[0], boxes[1]);
        QVERIFY(!gui.last_read_reg_values);
        QCOMPARE(rth0->text_variable().get(), std::string(""));
    }

    void simulated_read_decodes_the_write_tab_settings_without_a_port() {
        auto chip = gui_test::make_chip_window();
        auto& gui = chip->gui();
        gui.write_tab_init(chip->top_frames, chip->frames, "");
        gui.read_tab_init(chip->top_frames, chip->frames);
        gui.comp_port_var.set("");
        std::vector<std::optional<bool>> interlocks_while_shown;
        // Notes the state of the write callbacks each time the read tab's VOVCH changes. Exactly
        // one entry of false is expected below: the field is set once, with the callbacks off, and
        // they are on again afterwards.
        gui.controls_list_read.get_control_from_yaml_id("VOVCH")->variable->trace_add(
            [&](const std::string&, const std::string&, const std::string&) {
                interlocks_while_shown.push_back(gui.enable_callbacks_write);
            });
        gui.controls_list_write.get_control_from_yaml_id("VOVCH")->text_variable().set("4.2");
        gui.simulate_read();
        QCOMPARE(chip->dialogs().messages, std::vector<Message>{});
        // "4.2" comes back as "4.200", the decoder's format, which shows that the field was filled
        // from register bytes and not copied from the write tab.
        QCOMPARE(text_of(gui, "VOVCH"), std::string("4.200"));
        QCOMPARE(interlocks_while_shown, std::vector<std::optional<bool>>{false});
        QCOMPARE(gui.enable_callbacks_write, std::optional<bool>(true));
        // The image of the 49 registers, then zeros.
        QCOMPARE((*gui.last_read_reg_values)->size(), std::size_t{49 + 19});
        // Matches the check boxes of the two tabs by id; each must have survived the way through
        // the register bytes.
        for (const auto* written : gui.controls_list_write) {
            if (written->type != "CK") continue;
            const auto* read = gui.controls_list_read.get_control_from_yaml_id(written->yaml_id);
            QCOMPARE(read->bool_variable().get(), written->bool_variable().get());
        }
    }

    void a_text_register_address_reaches_the_caller() {
        auto chip = gui_test::make_chip_window();
        auto& gui = chip->gui();
        auto pages = gui_test::yaml("p: {tab_title: P, title: null}\n");
        const auto frame = gui_test::yaml(
            "title: ''\nyaml_frame_title: ''\nparent_frame: p\nframe_name: f\nrow: 0\ncol: 0\n"
            "label_width: 10\nwidget_width: 8\nrelief: flat\nborderwidth: 1\nparams:\n"
            "  LEVEL: {name: Level, type: TX, register_address: 'three', register_decoder: VOVCH_to_voltage}\n");
        // A single hand-made frame in place of the shipped ones, whose register address is a word
        // instead of a number.
        gui.read_tab_init(pages, {frame});
        // Checks that the exception gets out of the window's method instead of turning into a
        // message box. The try block below checks its text, but would pass unnoticed if nothing
        // were thrown, so this check is needed as well.
        QVERIFY_THROWS_EXCEPTION(vyri2c::FormatError, gui.read_display_registers(std::vector<int>(49, 0)));
        try {
            gui.read_display_registers(std::vector<int>(49, 0));
        } catch (const vyri2c::FormatError& e) {
            QCOMPARE(std::string(e.what()),
                     std::string("LEVEL parameter wrongly configured: register address must be either an int or a list of int"));
        }
    }
};

QTEST_MAIN(ReadTabTest)
#include "read_tab_test.moc"
