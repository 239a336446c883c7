// The monitoring tab of the VYR58641 window: frames, buttons, data-log check box, info text and help.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "application_window.hpp"
#include "vyr_controller/framework/control_factories.hpp"

// Each test builds its own window, so nothing typed or clicked in one test reaches the next.
// Expected ids and help texts are read from the panel description where it holds them; titles,
// defaults and button texts are spelled out here. Tests that click or measure start from
// shown_on_monitoring_tab(), the others from window(), which never shows the window.
class MonitoringTabTest : public QObject {
    Q_OBJECT

    using Message = vyr_framework::RecordingDialogs::Message;

    // Null until window() has run, then the recorder of the window built last. It stands in for
    // real message boxes, which would wait for a user.
    std::shared_ptr<vyr_framework::RecordingDialogs> dialogs;

    std::unique_ptr<vyr_application::VYR58641_GUI> window() {
        auto made = app_test::make_app_window();
        dialogs = made.dialogs;
        // The explicit move is needed: a member of a local object is not moved on return by
        // itself, and a unique_ptr cannot be copied.
        return std::move(made.gui);
    }

    // The window shown with the monitoring tab selected, laid out as a user sees it.
    std::unique_ptr<vyr_application::VYR58641_GUI> shown_on_monitoring_tab() {
        auto gui = window();
        gui->show();
        // QVERIFY returns without a value and so cannot be used in a function that returns one. A
        // window that never appears gives null instead, and callers have to check the pointer
        // before using it.
        if (!QTest::qWaitForWindowExposed(gui.get())) return nullptr;
        gui->notebook->setCurrentIndex(gui->notebook->count() - 1);
        // Switching tabs only queues some of the layout work. Without this the tests would measure
        // sizes from before the page was laid out.
        QCoreApplication::processEvents();
        return gui;
    }

    static const vyr_panels::PanelDescription& panels() {
        // Loaded on the first call and kept until the program ends, so references into the
        // description stay valid in every test.
        static const auto description = vyr_panels::load_panel_description(vyr_panels::source_tree_panel_file());
        return description;
    }

    static QWidget* monitoring_tab(vyr_application::VYR58641_GUI& gui) {
        // Counts from the end, as the first test requires the monitoring tab to be the last one. A
        // tab added behind it would make every lookup here search the wrong page.
        return gui.notebook->widget(gui.notebook->count() - 1);
    }

private slots:
    // Qt Test calls init() before each test slot, so the folder is entered before window() builds
    // anything.
    void init() { gui_test::enter_test_folder(); }

    void the_tab_is_the_last_one_and_holds_every_monitoring_frame() {
        auto gui = window();
        QCOMPARE(gui->notebook->tabText(gui->notebook->count() - 1), QString("Monitoring"));
        QStringList frame_names;
        for (const auto& frame : panels().monitoring_frame_configs.as_list()) {
            // The frame's name is also the object name of its widget, which is what findChild
            // looks for.
            frame_names << QString::fromStdString(frame.find("frame_name")->str());
            QVERIFY2(monitoring_tab(*gui)->findChild<QWidget*>(frame_names.back()),
                     qPrintable(frame_names.back() + " is not on the tab"));
        }
        // The loop finds described frames that are absent from the tab; the count finds frames
        // that were built without being described.
        QCOMPARE(gui->config_frames_apm.size(), std::size_t(frame_names.size()));
    }

    void the_frames_take_the_monitoring_widths() {
        auto gui = window();
        for (const auto& frame : gui->config_frames_apm) {
            QCOMPARE(frame->cfg.label_width, 20);
            QCOMPARE(frame->cfg.widget_width, 10);
            QCOMPARE(frame->cfg.borderwidth, 10);
        }
        // The widths must also stand in the window's own description, not only in the frames built
        // from it. repr() gives the number as text, hence "20" and not 20.
        for (const auto& frame : gui->monitoring_frame_configs.as_list()) {
            QCOMPARE(frame.find("label_width")->repr(), std::string("20"));
            QCOMPARE(frame.find("widget_width")->repr(), std::string("10"));
            QCOMPARE(frame.find("borderwidth")->repr(), std::string("10"));
        }
    }

    void the_controls_list_holds_every_parameter_in_frame_order() {
        auto gui = window();
        std::vector<std::string> described;
        for (const auto& frame : panels().monitoring_frame_configs.as_list())
            for (const auto& param : frame.find("params")->as_map()) described.push_back(param.key.str());
        // Comparing two complete lists checks the order as well, and a parameter that is missing,
        // extra or listed twice fails too.
        std::vector<std::string> listed;
        for (const auto* control : gui->controls_list_apm) {
            listed.push_back(control->yaml_id);
            QCOMPARE(control->control->objectName().toStdString(), control->yaml_id);
        }
        QCOMPARE(listed, described);
    }

    void display_fields_show_zero_and_entries_their_defaults() {
        auto gui = window();
        for (const auto* control : gui->controls_list_apm) {
            // Entry fields start with defaults of their own, which the second half of the test
            // checks.
            if (control->type == "EN") continue;
            // The variable and the label are read separately, so a label that is not tied to its
            // variable is noticed.
            QCOMPARE(control->text_variable().get(), std::string("0"));
            QCOMPARE(qobject_cast<QLabel*>(control->control)->text(), QString("0"));
        }
        // Defaults are compared as text, so the spelling counts: "10" in place of "10.0" would
        // fail although the number is equal.
        const std::pair<const char*, const char*> entries[] = {
            {"ALPHA_SRC1", "1e-09"}, {"I5V_CC", "10.0"}, {"RTH0_MEAS", "10000"},
            {"BETA_MEAS", "3380"},   {"T0_MEAS", "298.15"},
        };
        for (const auto& [id, text] : entries) {
            const auto* control = gui->controls_list_apm.get_control_from_yaml_id(id);
            QVERIFY2(control, id);
            QCOMPARE(qobject_cast<QLineEdit*>(control->control)->text(), QString(text));
            QCOMPARE(control->text_variable().get(), std::string(text));
        }
    }

    void buttons_and_check_box_carry_their_texts_and_ids() {
        auto gui = window();
        const auto characters = [&gui](int n) { return vyr_framework::characters_width(*gui, n); };
        const std::tuple<QAbstractButton*, const char*, const char*> widgets[] = {
            {gui->start_stop_apm_button, "MONTAB_START_STOP", "Start Monitoring"},
            {gui->reset_power_average_button, "MONTAB_RESET_POWER_BTN", "Reset Power Averaging"},
            {gui->reset_energy_accumulator_button, "MONTAB_RESET_ENERGY_BTN", "Reset Energy Accumulator"},
            {gui->data_logging_checkbutton, "MONTAB_DATALOG", "Enable and save data logging file"},
        };
        for (const auto& [widget, id, text] : widgets) {
            // Searching from the tab shows two things at once: the id leads to this very widget,
            // and the widget lies on the monitoring tab.
            QCOMPARE(monitoring_tab(*gui)->findChild<QAbstractButton*>(id), widget);
            QCOMPARE(widget->text(), QString(text));
        }
        // Only the three push buttons have a least width, room for 40 characters; the check box is
        // left out.
        for (auto* button : {gui->start_stop_apm_button, gui->reset_power_average_button,
                             gui->reset_energy_accumulator_button})
            QVERIFY(button->minimumWidth() >= characters(40));
    }

    void right_click_shows_the_help_of_buttons_check_box_and_fields() {
        auto gui = shown_on_monitoring_tab();
        QVERIFY(gui);
        // Looks through the frames in order for the first one that holds the id. An unknown id
        // gives a plain text, which then appears in the failed comparison, rather than a null
        // pointer.
        const auto monitoring_info = [](const char* id) {
            for (const auto& frame : panels().monitoring_frame_configs.as_list())
                if (const vyri2c::Value* param = frame.find("params")->find(id)) return param->find("info")->str();
            return std::string("no such field");
        };
        // The two fields are of different kinds: APM_W_SRC1 is a display label and RTH0_MEAS an
        // entry, which has a context menu of its own by default in Qt.
        const std::pair<QWidget*, std::string> cases[] = {
            {gui->start_stop_apm_button, panels().various_info.find("MONTAB_START_STOP")->str()},
            {gui->reset_power_average_button, panels().various_info.find("MONTAB_RESET_POWER_BTN")->str()},
            {gui->reset_energy_accumulator_button, panels().various_info.find("MONTAB_RESET_ENERGY_BTN")->str()},
            {gui->data_logging_checkbutton, panels().various_info.find("MONTAB_DATALOG")->str()},
            {gui->controls_list_apm.get_control_from_yaml_id("APM_W_SRC1")->control, monitoring_info("APM_W_SRC1")},
            {gui->controls_list_apm.get_control_from_yaml_id("RTH0_MEAS")->control, monitoring_info("RTH0_MEAS")},
        };
        for (const auto& [widget, info] : cases) {
            dialogs->messages.clear();
            QTest::mouseClick(widget, Qt::RightButton);
            // The complete list is compared, so a click that opens no box, or two of them, fails
            // as well as one with the wrong text.
            QCOMPARE(dialogs->messages, (std::vector<Message>{{"info", "Info", info}}));
        }
        // Asking for help on the check box must not tick it.
        QVERIFY(!gui->data_logging_checkvar->get());
    }

    void the_info_label_lists_what_a_run_changes() {
        auto gui = window();
        // Neighbouring literals join into one string and only \n breaks a line, so the first
        // sentence is a single line although it spans two literals. The match is exact, with the
        // leading line break and the indents.
        const QString expected =
            "\n"
            "When the \"Start Monitoring\" button is clicked, the following registers are set automatically (non "
            "mentioned registers don't change):\n"
            "    - SRC1 and SRC2 APM enabled.\n"
            "    - LOAD APM enabled.\n"
            "    - 5V_IN APM enabled.\n"
            "    - APM in \"power\" mode.\n"
            "    - APM accumulator set to 1.\n"
            "    - if SRC1 and/or SRC2 MPPT\n"
            "       periods were set to 116 ms,\n"
            "       they are forced to 233 ms.\n"
            "    - APM Done IRQ enabled.\n"
            "    - Other IRQs disabled.\n"
            "    - Temperature monitoring enabled.\n"
            "    - TEMPCOLDCH to minimum.\n"
            "    - TEMPCOLDDIS to minimum.\n"
            "    - TEMPHOTCH to maximum.\n"
            "    - TEMPHOTDIS to maximum.\n"
            "    - STO charge enabled.\n"
            "Initial register configuration is restored when monitoring is stopped.";
        QCOMPARE(gui->monitoring_tab_info_label->text(), expected);
        QVERIFY(monitoring_tab(*gui)->isAncestorOf(gui->monitoring_tab_info_label));
    }

    void the_check_box_switches_data_logging() {
        auto gui = shown_on_monitoring_tab();
        QVERIFY(gui);
        auto* box = gui->data_logging_checkbutton;
        QVERIFY(!gui->data_logging_checkvar->get());
        QVERIFY(!box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(gui->data_logging_checkvar->get());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!gui->data_logging_checkvar->get());
        // So far the clicks drove the variable. This is the other direction: setting the variable
        // from code has to tick the box.
        gui->data_logging_checkvar->set(true);
        QVERIFY(box->isChecked());
    }

    void frames_stand_left_of_the_buttons_and_nothing_is_cut_off() {
        auto gui = shown_on_monitoring_tab();
        QVERIFY(gui);
        QWidget* tab = monitoring_tab(*gui);
        // VYR_GRAB_DIR saves the tab as a picture to look at.
        if (const char* dir = std::getenv("VYR_GRAB_DIR")) gui->grab().save(QString("%1/monitoring_tab.png").arg(dir));
        // Widgets with different parents have different origins. Mapping them all to the tab makes
        // their edges comparable.
        const auto on_tab = [tab](QWidget* w) { return QRect(w->mapTo(tab, QPoint(0, 0)), w->size()); };
        const int buttons_left = on_tab(gui->start_stop_apm_button).left();
        for (const auto& frame : gui->config_frames_apm) {
            // QRect::right() is left + width - 1, so touching is allowed but overlapping is not: a
            // frame at 0 that is 300 wide ends at 299, and the buttons may start at 300.
            QVERIFY2(on_tab(frame->frm_main).right() < buttons_left, qPrintable(frame->frm_main->objectName()));
        }
        // Listed from top to bottom. The loop compares each widget with the one before it, so the
        // order here is the order the test demands.
        QList<QWidget*> right_column{gui->start_stop_apm_button, gui->reset_power_average_button,
                                     gui->reset_energy_accumulator_button, gui->data_logging_checkbutton,
                                     gui->monitoring_tab_info_label};
        for (int i = 1; i < right_column.size(); ++i)
            QVERIFY(on_tab(right_column[i]).top() > on_tab(right_column[i - 1]).bottom());
        for (auto* widget : tab->findChildren<QWidget*>()) {
            // A hidden widget may never have been laid out, so its position says nothing.
            if (!widget->isVisible()) continue;
            QVERIFY2(tab->rect().contains(on_tab(widget)), qPrintable(widget->objectName() + " leaves the tab"));
        }
        auto* info = gui->monitoring_tab_info_label;
        // The height a wrapped text needs depends on the width the label was given, so it is asked
        // for at the present width.
        QVERIFY(info->height() >= info->heightForWidth(info->width()));
        QVERIFY(gui->data_logging_checkbutton->width() >= gui->data_logging_checkbutton->sizeHint().width());
    }
};

// QTEST_MAIN supplies main() and runs the private slots as tests. The .moc include below it is
// needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(MonitoringTabTest)
#include "monitoring_tab_test.moc"
