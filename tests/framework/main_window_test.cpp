/*
 * Drives a main window with simulated mouse clicks, key presses and close requests, and checks
 * what the user would see or be told. The tests build their windows from scripted ports, constants
 * and, where registers are accessed, a scripted link, then read the results from public widgets,
 * from the recorded dialog messages and from the settings file. State that must change after a
 * window is built, such as the ports or the chip's replies, sits behind shared pointers that the
 * scripted functions capture. Set-up before each test empties the folder, so saved settings do not
 * pass from one test to the next.
 */
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <memory>

#include "../vyri2c/recording_link.hpp"
#include "gui_test_support.hpp"
#include "vyr_controller/framework/choice_box.hpp"
#include "vyr_controller/framework/controls_list.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/bridges/connection_failure.hpp"

using vyr_framework::CommandLine;
using vyr_framework::PortEntry;

namespace {

// Only ttyUSB0 and ttyACM0 carry the pair of ids the normal list accepts. ttyUSB1 shares just the
// first id, so a filter that ignored the second would be caught, and ttyS0 has no ids at all. The
// order matters: the first accepted port becomes the selection, and the rescan test removes
// ttyUSB0 by its index.
const std::vector<PortEntry> SYSTEM_PORTS = {
    {"ttyS0", std::nullopt, std::nullopt, "built-in"},
    {"ttyUSB0", 1027, 24577, "kit"},
    {"ttyUSB1", 1027, 1234, "other"},
    {"ttyACM0", 1027, 24577, "kit"},
};

// Leaving out the port stands for a command line that names none, which differs from naming an
// empty one.
CommandLine switches(bool debug, bool simulate, std::optional<std::string> port = std::nullopt) {
    CommandLine command_line;
    command_line.debug = debug;
    command_line.simulate = simulate;
    command_line.port = std::move(port);
    return command_line;
}

// Compared with the whole label text, so a change of wording in the window has to be made here
// too.
const QString NO_KIT = "No kit found: connect it, or start with --simulate";

// What the port row says beside the list, for the eye and for a screen reader.
QString port_row_note(const vyr_framework::VyrI2cGui& gui) {
    // isHidden reports the state of the label itself. isVisible would be false for any widget of a
    // window not yet shown, and the port list test never shows its windows. On a mismatch the
    // returned sentence matches no expected note, so the caller's comparison fails and prints the
    // reason.
    if (gui.com_port_cb->accessibleDescription() != (gui.no_kit_label->isHidden() ? QString() : gui.no_kit_label->text()))
        return "the list's description and the note differ";
    return gui.no_kit_label->isHidden() ? QString() : gui.no_kit_label->text();
}

// Returns the texts as displayed, including a mark such as "(no permission)", not the bare port
// names.
QStringList listed(const vyr_framework::VyrI2cGui& gui) {
    QStringList names;
    for (int i = 0; i < gui.com_port_cb->count(); ++i) names << gui.com_port_cb->itemText(i);
    return names;
}

// A page holding one frame whose single parameter has the given id and help text.
vyri2c::Value one_parameter_frame(const std::string& yaml_id, const std::string& info) {
    // The help text goes between single quotes in the YAML, so it must not contain an apostrophe,
    // while the id is inserted unquoted as a key. The choices Enable and Disable matter to the
    // tests that set a text outside them or save one of them.
    return gui_test::yaml("title: ''\nyaml_frame_title: ''\nparent_frame: p\nframe_name: f\n"
                          "row: 0\ncol: 0\nlabel_width: 10\nwidget_width: 8\nrelief: flat\n"
                          "borderwidth: 1\nparams:\n  " +
                          yaml_id + ": {name: Level, type: DD, values: [Enable, Disable], info: '" + info +
                          "'}\n");
}

}  // namespace

// Qt Test runs the private slots as test functions, apart from init, which it recognises by name
// and calls before each of them.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The configuration base is set here, before a test builds its window. A test that needs the
    // path calls the function again, which gives the same folder, emptied once more.
    void init() { gui_test::enter_test_folder(); }

    void title_comes_from_the_constants() {
        auto generic = gui_test::make_window();
        QCOMPARE(generic.gui->windowTitle(), QString("brenvo VYRxxxxx I2C Registers Configurator"));
        vyr_framework::Constants chip;
        chip.MAIN_TITLE = "VYR58641 I²C Configuration Tool";
        auto specific = gui_test::make_window({}, chip);
        QCOMPARE(specific.gui->windowTitle(), QString("VYR58641 I²C Configuration Tool"));
        QVERIFY(!specific.gui->logo_image.isNull());
        bool hint_shown = false;
        // The hint may sit in any label of the window, so one match among all of them is enough.
        for (auto* label : specific.gui->findChildren<QLabel*>()) {
            hint_shown |= label->text() == "Right click on any GUI parameter or button for more info.";
        }
        QVERIFY(hint_shown);
    }

    // Covers which ports are listed, which one starts selected and when the missing kit note
    // appears. The switches are handed over on construction, so each case builds its own window.
    void com_port_list_follows_ids_and_switches() {
        struct Case {
            CommandLine command_line;
            std::vector<PortEntry> ports;
            QStringList expected;
            QString selected;
            // The default lets a case leave the note out, which then means that the note must be
            // hidden.
            QString note = {};
        };
        const std::vector<PortEntry> no_kit_ports = {{"ttyS0", std::nullopt, std::nullopt, "built-in"},
                                                     {"ttyUSB1", 1027, 1234, "other"}};
        // Without switches the first kit is selected; debug mode selects the first port of all,
        // here ttyS0, even with a kit present. The simulated kit or a port named on the command
        // line takes the selection instead. A named port the system does not list, such as pts/4,
        // is appended, while ttyACM0, already listed, is not added twice.
        const std::vector<Case> cases = {
            {switches(false, false), SYSTEM_PORTS, {"ttyUSB0", "ttyACM0"}, "ttyUSB0"},
            {switches(true, false), SYSTEM_PORTS, {"ttyS0", "ttyUSB0", "ttyUSB1", "ttyACM0"}, "ttyS0"},
            {switches(false, false), no_kit_ports, {}, "", NO_KIT},
            // Debug mode lists every port, none of which is a kit.
            {switches(true, false), no_kit_ports, {"ttyS0", "ttyUSB1"}, "ttyS0", NO_KIT},
            {switches(false, true), {}, {"SIM"}, "SIM"},
            {switches(false, true), SYSTEM_PORTS, {"ttyUSB0", "ttyACM0", "SIM"}, "SIM"},
            {switches(false, false, "pts/4"), {}, {"pts/4"}, "pts/4"},
            {switches(false, false, "pts/4"), SYSTEM_PORTS, {"ttyUSB0", "ttyACM0", "pts/4"}, "pts/4"},
            {switches(false, false, "ttyACM0"), SYSTEM_PORTS, {"ttyUSB0", "ttyACM0"}, "ttyACM0"},
        };
        for (const auto& c : cases) {
            vyr_framework::GuiEnvironment environment;
            environment.command_line = c.command_line;
            environment.list_ports = gui_test::fixed_ports(c.ports);
            auto window = gui_test::make_window(environment);
            QCOMPARE(listed(*window.gui), c.expected);
            // The variable and the box are checked separately, since the program reads the port
            // from the variable while the user sees the box.
            QCOMPARE(QString::fromStdString(window.gui->comp_port_var.get()), c.selected);
            QCOMPARE(window.gui->com_port_cb->currentText(), c.selected);
            // Selected among the choices, not shown as a text outside them.
            QVERIFY(!window.gui->com_port_cb->isEditable());
            QCOMPARE(port_row_note(*window.gui), c.note);
        }
    }

    // A rescan refreshes the choices but keeps the selected port while some other port is still
    // listed. Only an empty selection, or an empty list, changes it.
    void rescan_keeps_a_vanished_selection() {
        auto ports = std::make_shared<std::vector<PortEntry>>(SYSTEM_PORTS);
        vyr_framework::GuiEnvironment environment;
        // The lister copies the shared vector at each call, so edits made by the test show up at
        // the next rescan.
        environment.list_ports = [ports] { return *ports; };
        auto window = gui_test::make_window(environment);
        auto& gui = *window.gui;
        auto* rescan = gui.findChild<QPushButton*>("COM_PORT_RESCAN");
        QVERIFY(rescan != nullptr);

        ports->erase(ports->begin() + 1);  // ttyUSB0 unplugged
        QTest::mouseClick(rescan, Qt::LeftButton);
        QCOMPARE(listed(gui), QStringList({"ttyACM0"}));
        // ttyUSB0 is no longer among the choices, yet it stays selected and displayed instead of
        // the window switching silently to ttyACM0.
        QCOMPARE(QString::fromStdString(gui.comp_port_var.get()), QString("ttyUSB0"));
        QCOMPARE(gui.com_port_cb->currentText(), QString("ttyUSB0"));

        // With nothing selected there is nothing to keep, so the rescan takes the first listed
        // port.
        gui.comp_port_var.set("");
        QTest::mouseClick(rescan, Qt::LeftButton);
        QCOMPARE(QString::fromStdString(gui.comp_port_var.get()), QString("ttyACM0"));

        QCOMPARE(port_row_note(gui), QString());
        // With no port left the selection is cleared, unlike ttyUSB0 above, which was kept because
        // ttyACM0 was still listed. The note takes its place until a kit is plugged in again.
        ports->clear();
        QTest::mouseClick(rescan, Qt::LeftButton);
        QCOMPARE(listed(gui), QStringList());
        QCOMPARE(QString::fromStdString(gui.comp_port_var.get()), QString());
        QCOMPARE(port_row_note(gui), NO_KIT);

        ports->push_back({"ttyUSB3", 1027, 24577, "kit"});
        QTest::mouseClick(rescan, Qt::LeftButton);
        QCOMPARE(listed(gui), QStringList({"ttyUSB3"}));
        QCOMPARE(port_row_note(gui), QString());
    }

    void a_port_the_user_may_not_open_is_marked_with_the_fix() {
        const std::string note = "no permission: add yourself to the group dialout and log in again";
        // Takes the port by value, so usb0, builtin and acm0 stay unmarked and can be used both
        // ways in the cases.
        auto denied = [&note](PortEntry port) {
            port.access_note = note;
            return port;
        };
        const PortEntry usb0{"ttyUSB0", 1027, 24577, "kit"};
        const PortEntry builtin{"ttyS0", std::nullopt, std::nullopt, "built-in"};
        const PortEntry acm0{"ttyACM0", 1027, 24577, "kit"};
        struct Case {
            CommandLine command_line;
            std::vector<PortEntry> ports;
            QStringList expected;
        };
        // A port named on the command line keeps the note the system lists it with; the simulated
        // kit and a port the system does not list have none.
        const std::vector<Case> cases = {
            {switches(false, true), {denied(usb0), acm0}, {"ttyUSB0 (no permission)", "ttyACM0", "SIM"}},
            {switches(true, false), {denied(builtin), acm0}, {"ttyS0 (no permission)", "ttyACM0"}},
            {switches(false, false, "ttyS0"), {denied(builtin), acm0}, {"ttyACM0", "ttyS0 (no permission)"}},
            {switches(false, false, "pts/4"), {denied(usb0)}, {"ttyUSB0 (no permission)", "pts/4"}},
        };
        for (const auto& c : cases) {
            vyr_framework::GuiEnvironment environment;
            environment.command_line = c.command_line;
            environment.list_ports = gui_test::fixed_ports(c.ports);
            // The temporary window lives until the end of this statement, and the listed texts are
            // copies, so nothing refers to it afterwards.
            QCOMPARE(listed(*gui_test::make_window(environment).gui), c.expected);
        }

        auto ports = std::make_shared<std::vector<PortEntry>>(std::vector<PortEntry>{denied(usb0), acm0});
        vyr_framework::GuiEnvironment environment;
        environment.list_ports = [ports] { return *ports; };
        auto opened = std::make_shared<std::vector<std::string>>();
        // Records the name it is given before failing, so the test can tell which port was tried
        // even though no link is ever opened.
        environment.open_link = [opened](const std::string& port) -> std::unique_ptr<vyri2c::SerialLink> {
            opened->push_back(port);
            throw vyri2c::SerialError("could not open port");
        };
        auto window = gui_test::make_window(environment);
        auto& gui = *window.gui;
        gui.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gui));
        const QString fix = QString::fromStdString(note);
        QCOMPARE(gui.com_port_cb->currentText(), QString("ttyUSB0 (no permission)"));
        // The mark belongs to the displayed text only. If it got into the variable, the program
        // would try to open a port called "ttyUSB0 (no permission)".
        QCOMPARE(QString::fromStdString(gui.comp_port_var.get()), QString("ttyUSB0"));
        QCOMPARE(gui.com_port_cb->itemData(0, Qt::ToolTipRole).toString(), fix);
        QCOMPARE(gui.com_port_cb->itemData(1, Qt::ToolTipRole).toString(), QString());
        QCOMPARE(gui.com_port_cb->toolTip(), fix);
        // VYR_GRAB_DIR saves the port row as a picture to look at.
        if (const char* dir = std::getenv("VYR_GRAB_DIR"))
            gui.grab().save(QString("%1/port_without_permission.png").arg(dir));

        // Picked from the list by the user, each port is selected by its name alone.
        gui.com_port_cb->setFocus();
        // An arrow key on the closed box moves to the neighbouring entry as a choice made by the
        // user, which a change of index from code would not reproduce.
        QTest::keyClick(gui.com_port_cb, Qt::Key_Down);
        QCOMPARE(QString::fromStdString(gui.comp_port_var.get()), QString("ttyACM0"));
        QCOMPARE(gui.com_port_cb->toolTip(), QString());
        QTest::keyClick(gui.com_port_cb, Qt::Key_Up);
        QCOMPARE(QString::fromStdString(gui.comp_port_var.get()), QString("ttyUSB0"));
        QCOMPARE(gui.com_port_cb->currentText(), QString("ttyUSB0 (no permission)"));
        QCOMPARE(gui.com_port_cb->toolTip(), fix);
        QCOMPARE(gui.read_registers_and_check_i2c(0, 1), std::nullopt);
        // Exactly one attempt, with the bare name: stepping through the list to ttyACM0 and back
        // opened nothing.
        QCOMPARE(*opened, std::vector<std::string>{"ttyUSB0"});

        // Once the user has the rights, a rescan drops the mark.
        (*ports)[0].access_note.reset();
        QTest::mouseClick(gui.findChild<QPushButton*>("COM_PORT_RESCAN"), Qt::LeftButton);
        QCOMPARE(listed(gui), QStringList({"ttyUSB0", "ttyACM0"}));
        QCOMPARE(gui.com_port_cb->currentText(), QString("ttyUSB0"));
        QCOMPARE(gui.com_port_cb->toolTip(), QString());
    }

    void configuration_folder_is_named_after_the_chip() {
        const auto folder = gui_test::enter_test_folder();
        vyr_framework::Constants chip;
        chip.VYR_DISPLAY_NAME = "VYR58641";
        auto window = gui_test::make_window({}, chip);
        QCOMPARE(window.gui->get_config_folder(), folder / "config" / "VYR58641");
        // The folder has to exist on disk, not just be named, so that files can be written into
        // it.
        QVERIFY(std::filesystem::is_directory(folder / "config" / "VYR58641"));
        // The suffix is read at each call, so setting it on a finished window is enough to move
        // from VYR58641 to VYR58641_v2.
        window.gui->name_version = "_v2";
        QCOMPARE(window.gui->get_config_folder(), folder / "config" / "VYR58641_v2");
    }

    // Both tabs hold a control with the id LVL but with different help texts, which shows which of
    // the two lists is searched first.
    void right_click_shows_the_write_tab_help_first() {
        auto window = gui_test::make_window();
        auto& gui = *window.gui;
        auto* write_page = new QWidget;
        auto* read_page = new QWidget;
        gui.notebook->addTab(write_page, "Write Registers");
        gui.notebook->addTab(read_page, "Read Registers");
        vyr_framework::ConfigFrame write_frame(write_page, one_parameter_frame("LVL", "write help"),
                                               10, 10);
        vyr_framework::ConfigFrame read_frame(read_page, one_parameter_frame("LVL", "read help"),
                                              10, 10);
        // The lists get plain pointers to parameters that the frames own, so the frames must stay
        // alive as long as clicks are sent.
        gui.controls_list_write.append(write_frame.cfg.params[0].get());
        gui.controls_list_read.append(read_frame.cfg.params[0].get());
        gui.bind_right_clic_to_controls_list(gui.controls_list_write);
        gui.bind_right_clic_to_controls_list(gui.controls_list_read);
        gui.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gui));

        // The read page has to be in front, or its control would not be on screen to be clicked.
        gui.notebook->setCurrentIndex(1);
        QWidget* read_control = read_frame.cfg.params[0]->control;
        QTest::mouseClick(read_control, Qt::RightButton);
        using Message = vyr_framework::RecordingDialogs::Message;
        QCOMPARE(window.dialogs->messages.size(), std::size_t{1});
        QVERIFY(window.dialogs->messages.back() == (Message{"info", "Info", "write help"}));

        // A greyed control gets no mouse event of its own: the click reaches its frame.
        vyr_framework::widget_disable_and_gray("LVL", gui.controls_list_read, "disabled");
        QVERIFY(!read_control->isEnabled());
        // The control's geometry is expressed in the coordinates of its frame, so its centre is
        // the very point where a user would click on the greyed control.
        QTest::mouseClick(read_frame.frm_main, Qt::RightButton, {},
                          read_control->geometry().center());
        QCOMPARE(window.dialogs->messages.size(), std::size_t{2});

        // The line edit inside a combo box showing a text outside its choices belongs to it.
        auto* box = dynamic_cast<vyr_framework::ChoiceBox*>(write_frame.cfg.params[0]->control);
        // The text is neither Enable nor Disable, so the box turns editable to display it. Only
        // then does it have a line edit, a separate widget that receives the click in place of the
        // box.
        write_frame.cfg.params[0]->text_variable().set("Loaded from a file");
        gui.notebook->setCurrentIndex(0);
        QVERIFY(box->lineEdit() != nullptr);
        QTest::mouseClick(box->lineEdit(), Qt::RightButton);
        QCOMPARE(window.dialogs->messages.size(), std::size_t{3});

        // Another main window answers for its own widgets only.
        auto other = gui_test::make_window();
        // The second window now knows the same parameter, so a handler that looked only at the
        // list and not at the owning window would show the help twice.
        other.gui->controls_list_write.append(write_frame.cfg.params[0].get());
        QTest::mouseClick(box, Qt::RightButton);
        QCOMPARE(window.dialogs->messages.size(), std::size_t{4});
        QVERIFY(other.dialogs->messages.empty());

        // Ids that no control has show nothing in the framework.
        QTest::mouseClick(gui.findChild<QPushButton*>("COM_PORT_RESCAN"), Qt::RightButton);
        // The count stays at four because neither the rescan button nor the port list has a
        // matching id in the two control lists.
        QTest::mouseClick(gui.com_port_cb, Qt::RightButton);
        QCOMPARE(window.dialogs->messages.size(), std::size_t{4});
    }

    // Closing the window writes the values of the write tab to config.yaml in the configuration
    // folder, without asking for a file name.
    void closing_saves_the_write_tab_settings() {
        const auto folder = gui_test::enter_test_folder();
        auto window = gui_test::make_window();
        auto& gui = *window.gui;
        auto* page = new QWidget;
        gui.notebook->addTab(page, "Write Registers");
        // The window owns this frame through config_frames_write, the list whose values are saved.
        gui.config_frames_write.push_back(std::make_unique<vyr_framework::ConfigFrame>(
            page, one_parameter_frame("LVL", "help"), 10, 10));
        gui.config_frames_write[0]->cfg.params[0]->text_variable().set("Disable");
        gui.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gui));
        QVERIFY(gui.close());
        QVERIFY(!gui.isVisible());
        const auto saved = vyri2c::read_yaml_file(folder / "config" / "VYRxxxxx" / "config.yaml");
        // The choice Disable is stored as a boolean, so it reads back as False and not as the text
        // shown in the box.
        QCOMPARE(QString::fromStdString(saved.find("LVL")->repr()), QString("False"));
    }

    void a_close_request_goes_to_on_closing() {
        // An application that defers closing (a monitoring run, say) keeps the window open.
        const auto folder = gui_test::enter_test_folder();
        class Deferring : public vyr_framework::VyrI2cGui {
        public:
            using VyrI2cGui::VyrI2cGui;
            void on_closing() override { ++requests; }
            int requests = 0;
        };
        vyr_framework::GuiEnvironment environment;
        environment.dialogs = std::make_shared<vyr_framework::RecordingDialogs>();
        // Built directly because make_window creates the base class, so the recording dialogs are
        // put into the environment by hand.
        Deferring gui(vyr_framework::Constants{}, environment);
        gui.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gui));
        // The override only counts, so the close event is refused, close returns false and no
        // settings are written.
        QVERIFY(!gui.close());
        QVERIFY(gui.isVisible());
        QCOMPARE(gui.requests, 1);
        QVERIFY(!std::filesystem::exists(folder / "config" / "VYRxxxxx" / "config.yaml"));
    }

    void about_box_is_modal_and_centred() {
        vyr_framework::Constants chip;
        chip.MAIN_TITLE = "VYR58641 I²C Configuration Tool";
        auto window = gui_test::make_window({}, chip);
        auto& gui = *window.gui;
        gui.about_btn_init(chip.MAIN_TITLE);
        gui.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gui));
        // Away from the screen's corner, a box centred on the screen or placed at the origin would
        // miss the expected position.
        gui.move(120, 80);

        // The click returns with the box still open, so the box must not run an event loop of its
        // own, which would block the test here.
        QTest::mouseClick(gui.about_btn, Qt::LeftButton);
        QPointer<QDialog> box = gui.findChild<QDialog*>();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QString("About"));
        QCOMPARE(box->size(), QSize(300, 150));
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->findChild<QLabel*>()->text(),
                 QString("VYR58641 I²C Configuration Tool\nVersion 1.0.0"));
        // 150 and 75 are half the box's size of 300 by 150. A window 800 wide at x 120 would put
        // the box at 120 + 400 - 150 = 370.
        QCOMPARE(box->pos(), QPoint(gui.x() + gui.width() / 2 - 150, gui.y() + gui.height() / 2 - 75));
        QCOMPARE(QApplication::activeModalWidget(), box.data());

        QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
        // The pointer turns null only when the dialog is deleted, so this waits for its
        // destruction and not merely for it to be hidden.
        QTRY_VERIFY(box.isNull());
    }

    // Follows register access from frames on the wire to the error dialog: a good read, a good
    // write, a silent chip, an unplugged kit and no port selected.
    void register_access_reports_a_missing_kit() {
        auto wire = std::make_shared<Wire>();
        // The bridge answers the alignment check; the chip answers reads from this queue.
        auto chip_replies = std::make_shared<std::deque<std::vector<std::uint8_t>>>();
        // The pointer shows the window busy while each frame goes out.
        auto pointers = std::make_shared<std::vector<bool>>();
        wire->answer = [chip_replies, pointers](const std::vector<std::uint8_t>& frame) -> std::vector<std::uint8_t> {
            const QCursor* pointer = QApplication::overrideCursor();
            pointers->push_back(pointer && pointer->shape() == Qt::WaitCursor);
            if (frame == std::vector<std::uint8_t>{'R', 0, 1, 'P'}) return {0xF0, 0x02};
            // A chip read has eight bytes with a second 'S' in the middle. A write such as S 162 2
            // 5 7 P has six, so it uses up no reply. An empty queue gives an empty answer, which
            // plays a chip that stays silent.
            const bool chip_read = frame.size() == 8 && frame[0] == 'S' && frame[4] == 'S';
            if (!chip_read || chip_replies->empty()) return {};
            auto reply = chip_replies->front();
            chip_replies->pop_front();
            return reply;
        };
        vyr_framework::GuiEnvironment environment;
        environment.list_ports = gui_test::fixed_ports({{"ttyUSB0", 1027, 24577, "kit"}});
        auto opened = std::make_shared<std::vector<std::string>>();
        // A link is made for each request, but they all share one wire, so the recorded frames
        // outlive any single link.
        environment.open_link = [wire, opened](const std::string& port) {
            opened->push_back(port);
            return std::make_unique<RecordingLink>(wire);
        };
        vyr_framework::Constants chip;
        chip.VYR_I2C = &vyri2c::VYR58641B::get();
        auto window = gui_test::make_window(environment, chip);
        auto& gui = *window.gui;
        using Message = vyr_framework::RecordingDialogs::Message;
        const auto not_connected = [&chip](const std::string& cause) {
            return Message{"error", "Error", chip.ERROR_I2C_NOT_CONNECTED + "\n" + cause};
        };

        chip_replies->push_back({0x12, 0x34});
        QCOMPARE(gui.read_registers_and_check_i2c(3, 2), std::optional(std::vector<int>{0x12, 0x34}));
        // The first access sends the alignment check ahead of the read. In the read frame, 1 and 3
        // are one byte naming register 3, and the 2 after 163 asks for two bytes back.
        QCOMPARE(wire->frames, (std::vector<std::vector<std::uint8_t>>{{'R', 0, 1, 'P'},
                                                                       {'S', 162, 1, 3, 'S', 163, 2, 'P'}}));
        QVERIFY(window.dialogs->messages.empty());
        QCOMPARE(*opened, std::vector<std::string>{"ttyUSB0"});

        // The register written is read back.
        chip_replies->push_back({0x07});
        QVERIFY(gui.write_registers_and_check_i2c(5, 7));
        // The last two frames are the write of 7 to register 5 and the read of one byte from it.
        // The queued 0x07 equals the value written, so the call succeeds.
        QCOMPARE(wire->frames[wire->frames.size() - 2],
                 (std::vector<std::uint8_t>{'S', 162, 2, 5, 7, 'P'}));
        QCOMPARE(wire->frames.back(), (std::vector<std::uint8_t>{'S', 162, 1, 5, 'S', 163, 1, 'P'}));

        // The chip does not answer the check read, nor the bridge its status request.
        QVERIFY(!gui.write_registers_and_check_i2c(5, std::vector<int>{1, 2}));
        QVERIFY(window.dialogs->messages.back() == not_connected(vyri2c::bridge_silent()));

        wire->unplugged = true;
        QCOMPARE(gui.read_registers_and_check_i2c(0, 49), std::nullopt);
        QCOMPARE(window.dialogs->messages.size(), std::size_t{2});

        // One sample was taken for each frame, failed accesses included, and the busy pointer must
        // be gone afterwards, as a leftover one would stay on the whole application.
        QCOMPARE(*pointers, std::vector<bool>(pointers->size(), true));
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // An empty selection is reported through the same dialog with its own cause, so the user
        // is not told that a kit failed to answer.
        gui.comp_port_var.set("");
        QVERIFY(!gui.write_registers_and_check_i2c(0, 1));
        QCOMPARE(window.dialogs->messages.size(), std::size_t{3});
        QVERIFY(window.dialogs->messages.back() == not_connected("no COM port selected"));
    }
};

// Creates the application and runs the tests. The class is defined in a source file, so its
// generated meta-object code has to be included below or the slots could not be found.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
