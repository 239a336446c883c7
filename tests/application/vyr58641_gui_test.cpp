/*
 * Exercises the complete window without real dialogs: tests queue a file name for the next file
 * dialog, call the window's methods or click its buttons, and then read the recorded message boxes
 * and the control variables. Every test starts in a test folder entered by init(), which also
 * holds the YAML files that edited() writes. Windows are built by window(), which also replaces
 * the recorder, so dialogs belongs to the latest one.
 */
#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <fstream>

#include "application_window.hpp"

// The window that vyr58641-gui builds, on an in-process simulated kit.
class Vyr58641GuiTest : public QObject {
    Q_OBJECT

    using Message = vyr_framework::RecordingDialogs::Message;

    std::filesystem::path folder;
    std::shared_ptr<vyr_framework::RecordingDialogs> dialogs;

    std::unique_ptr<vyr_application::VYR58641_GUI> window() {
        auto made = app_test::make_app_window();
        dialogs = made.dialogs;
        return std::move(made.gui);
    }

    // Reads the variable behind a write control and not its widget. The id must exist, as the
    // pointer is used unchecked.
    static std::string text_of(vyr_application::VYR58641_GUI& gui, const char* id) {
        return gui.controls_list_write.get_control_from_yaml_id(id)->text_variable().get();
    }

    // The saved settings with one line replaced, as a user edits a file.
    std::filesystem::path edited(vyr_application::VYR58641_GUI& gui, const std::string& key, const std::string& value) {
        // Starting from a full save keeps every other setting valid, so a refusal can only come
        // from the replaced line.
        gui.print_config_to_file(folder / "saved.yaml", false);
        std::ifstream in(folder / "saved.yaml");
        const auto path = folder / "edited.yaml";
        std::ofstream out(path);
        // rfind with position 0 tests whether the line starts with the key. The colon is part of
        // the test, so RTH0 does not match a longer key that begins the same way. A key that is
        // not in the file leaves the copy unchanged.
        for (std::string line; std::getline(in, line);)
            out << (line.rfind(key + ":", 0) == 0 ? key + ": " + value : line) << "\n";
        // The stream closes as the function returns, so the file is complete when the caller loads
        // it. Each call overwrites the same file, so load it before the next call.
        return path;
    }

private slots:
    void init() { folder = gui_test::enter_test_folder(); }

    void the_window_has_the_chips_title_tabs_and_about_button() {
        auto gui = window();
        QCOMPARE(gui->windowTitle(), QString("VYR58641 I²C Configuration Tool"));
        QStringList tabs;
        for (int i = 0; i < gui->notebook->count(); ++i) tabs << gui->notebook->tabText(i);
        QCOMPARE(tabs, (QStringList{"Write Registers", "Read Registers", "Raw Registers Write", "Raw Registers Read",
                                   "Monitoring"}));
        QVERIFY(gui->about_btn != nullptr);
        QCOMPARE(gui->findChild<QPushButton*>("WRITAB_WRITE")->text(), QString("Write Configuration to the VYR58641"));
        QVERIFY(gui->warning_info->text().startsWith("NOTE: if either SRC1 or SRC2"));
        QCOMPARE(gui->get_config_folder().filename().string(), std::string("VYR58641"));

        // click() has to return with the dialog still open. A dialog that ran its own event loop
        // would hold the test here.
        gui->about_btn->click();
        auto* about = gui->findChild<QDialog*>();
        QVERIFY(about);
        const auto labels = about->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->text().contains("VYR58641 I²C Configuration Tool"); }));
        about->close();
    }

    void closing_while_idle_saves_the_settings_and_ends_the_event_loop() {
        auto gui = window();
        // Queued before post_init(), which does not return until the event loop ends. The timer
        // fires once that loop is running, and closing the window then has to end it.
        QTimer::singleShot(0, gui.get(), [&gui] { gui->close(); });
        QCOMPARE(gui->post_init(), 0);
        QVERIFY(!gui->isVisible());
        QVERIFY(std::filesystem::exists(gui->get_config_folder() / "config.yaml"));
    }

    void a_loaded_combo_value_is_checked_against_its_choices() {
        auto gui = window();
        const auto zeros = edited(*gui, "VOVCH", "4.20000");
        dialogs->file_answers.push_back(zeros);
        gui->read_file();
        // The file says 4.20000 and the control shows 4.200: the value is matched as a number and
        // then shown in the spelling of the choice.
        QCOMPARE(text_of(*gui, "VOVCH"), std::string("4.200"));
        QVERIFY(dialogs->messages.empty());

        // Refused as vyrctl refuses them, before anything on screen changes.
        const struct {
            const char* key;
            const char* value;
            const char* reason;
        } refused[] = {
            {"VOVDIS", "9.9", "VOVDIS: 9.9 is not accepted; choose 2.4 to 3.581 V"},
            {"BETA", "abc", "BETA: abc is not accepted; choose a positive number (K)"},
            {"RTH0", "\"\"", "RTH0: \"\" is not accepted; choose a positive number (Ω)"},
            {"VOVDIS", "2.55", "It is forbidden to have Vovdis superior or even equal to Vchrdy."},
        };
        for (const auto& r : refused) {
            const auto file = edited(*gui, r.key, r.value);
            dialogs->messages.clear();
            // The answer must be queued before read_file() asks for a file.
            dialogs->file_answers.push_back(file);
            gui->read_file();
            QCOMPARE(dialogs->messages.size(), std::size_t{1});
            const std::string& text = dialogs->messages.back().text;
            QVERIFY2(text.starts_with(file.string() + " was not loaded:\n\n"), text.c_str());
            QVERIFY2(text.find(r.reason) != std::string::npos, text.c_str());
            // The refused file has changed nothing: the value from the first load is still there,
            // and the label still names a loaded file.
            QCOMPARE(text_of(*gui, "VOVCH"), std::string("4.200"));
            QVERIFY(gui->loaded_yaml_label->text().endsWith(QString::fromStdString(zeros.string())));
        }
    }

    void right_click_help_finds_controls_buttons_and_monitoring_fields() {
        auto gui = window();
        const auto& panels = vyr_panels::load_panel_description(vyr_panels::source_tree_panel_file());
        const auto info_of = [](const vyri2c::Value& description, const char* id) {
            return description.find(id)->find("info")->str();
        };
        struct Case {
            const char* id;
            std::vector<std::string> boxes;
        };
        const vyri2c::Value& monitoring_params = *panels.monitoring_frame_configs.as_list().front().find("params");
        // Kept in a variable because the cases store only a pointer to its characters.
        const std::string first_monitoring_id = monitoring_params.as_map().front().key.str();
        // Each case lists all the boxes expected, so the empty list says that an unknown id opens
        // none.
        const Case cases[] = {
            {"WRITAB_WRITE", {panels.various_info.find("WRITAB_WRITE")->str()}},
            {"VOVCH", {gui->controls_list_write.get_control_from_yaml_id("VOVCH")->info}},
            {first_monitoring_id.c_str(), {info_of(monitoring_params, first_monitoring_id.c_str())}},
            {"NO_SUCH_WIDGET", {}},
        };
        for (const auto& c : cases) {
            dialogs->messages.clear();
            gui->right_clic_callback(c.id);
            std::vector<std::string> shown;
            for (const auto& message : dialogs->messages) {
                QCOMPARE(message.title, std::string("Info"));
                shown.push_back(message.text);
            }
            QCOMPARE(shown, c.boxes);
        }
    }

    void other_tabs_lock_and_unlock_around_the_selected_one() {
        auto gui = window();
        // The second tab is chosen so that there are tabs to lock on both sides of it.
        gui->notebook->setCurrentIndex(1);
        // A screen reader hears each tab as it is drawn.
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(gui->notebook->tabBar());
        // The children of a tab bar's accessible interface begin with its tabs, so the tab index
        // fits both. The state is a bit field, and bool() gives QCOMPARE the same type on both
        // sides.
        const auto heard_locked = [&](int tab) { return bool(tabs->child(tab)->state().disabled); };
        gui->disable_other_tabs();
        for (int tab = 0; tab < gui->notebook->count(); ++tab) {
            QCOMPARE(gui->notebook->isTabEnabled(tab), tab == 1);
            QCOMPARE(heard_locked(tab), tab != 1);
        }
        gui->enable_other_tabs();
        for (int tab = 0; tab < gui->notebook->count(); ++tab) {
            QVERIFY(gui->notebook->isTabEnabled(tab));
            QVERIFY(!heard_locked(tab));
        }
    }

    void every_tab_shows_its_texts_in_full() {
        auto gui = window();
        gui->show();
        QVERIFY(QTest::qWaitForWindowExposed(gui.get()));
        for (int tab = 0; tab < gui->notebook->count(); ++tab) {
            gui->notebook->setCurrentIndex(tab);
            // Null for a tab without inner pages. The loop below then runs once and looks at the
            // tab itself.
            auto* pages = gui->notebook->widget(tab)->findChild<QTabWidget*>();
            for (int page = 0; page < (pages ? pages->count() : 1); ++page) {
                if (pages) pages->setCurrentIndex(page);
                // A page that was hidden gets its final layout only when it is shown, so the label
                // widths are not valid before this.
                QCoreApplication::processEvents();
                QWidget* shown = pages ? pages->currentWidget() : gui->notebook->currentWidget();
                // VYR_GRAB_DIR saves each page as a picture to look at.
                if (const char* dir = std::getenv("VYR_GRAB_DIR"))
                    gui->grab().save(QString("%1/tab_%2_%3.png").arg(dir).arg(tab).arg(page));
                for (auto* label : shown->findChildren<QLabel*>()) {
                    // A wrapping label may be narrower than its size hint without losing text, and
                    // hidden labels have no layout to judge.
                    if (!label->isVisible() || label->wordWrap()) continue;
                    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text() + " is clipped"));
                }
            }
        }
    }

    void settings_typed_survive_a_restart() {
        {
            // The inner block destroys this window before the next one is built, as ending the
            // program would. Only what was written to the settings folder can reach the second
            // window.
            auto gui = window();
            gui->show();
            QVERIFY(QTest::qWaitForWindowExposed(gui.get()));
            gui->notebook->setCurrentIndex(0);
            auto* pages = gui->notebook->widget(0)->findChild<QTabWidget*>();
            pages->setCurrentIndex(2);
            auto* entry = qobject_cast<QLineEdit*>(gui->controls_list_write.get_control_from_yaml_id("RTH0")->control);
            QVERIFY(entry);
            // With the old text selected, the typed digits replace it; otherwise they would be
            // added to it.
            entry->selectAll();
            QTest::keyClicks(entry, "4700");
            // No Enter key or change of focus comes before this, so closing has to save the text
            // as it stands in the entry. close() returns false if the window refuses to close.
            QVERIFY(gui->close());
        }
        auto again = window();
        QCOMPARE(text_of(*again, "RTH0"), std::string("4700"));
    }
};

QTEST_MAIN(Vyr58641GuiTest)
#include "vyr58641_gui_test.moc"
