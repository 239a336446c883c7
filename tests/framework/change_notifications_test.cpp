/*
 * Checks how a change to a variable travels to its handlers and on to the window's interlock hook.
 * The first tests use bare variables to pin down when handlers run, including for a handler that
 * sets its own variable or throws. The next builds a small write frame in a RecordingGui, whose
 * override of variable_callback() notes the calls that arrive through write_variable_callback().
 * The last covers the table that turns YAML values back into combo box texts.
 */
#include <QTest>

#include "gui_test_support.hpp"
#include "vyr_controller/framework/variables.hpp"

using vyr_framework::StringVar;

namespace {

// One notification. The defaulted comparison lets a test match all three arguments at once.
struct Call {
    std::string variable_id, index, mode;
    bool operator==(const Call&) const = default;
};

// Records what the framework hands to the interlock hook.
class RecordingGui : public vyr_framework::VyrI2cGui {
public:
    using VyrI2cGui::VyrI2cGui;
    // Replaces the base hook without calling it, so a test sees the calls and no interlock acts on
    // them. The list is kept by address, to check that the very list of the window was passed and
    // not a copy; the pointer is good only while the window lives.
    void variable_callback(const std::string& variable_id, const std::string& index,
                           const std::string& mode,
                           const vyr_framework::ControlsList& controls_list) override {
        calls.push_back({variable_id, index, mode});
        lists.push_back(&controls_list);
    }
    std::vector<Call> calls;
    std::vector<const vyr_framework::ControlsList*> lists;
};

// One parameter of each type. The tests address them by position: 0 is MODE, 1 ON, 2 LVL and 3
// DATA.
const char* WRITE_FRAME =
    "title: ''\nyaml_frame_title: ''\nparent_frame: p\nframe_name: f\nrow: 0\ncol: 0\n"
    "label_width: 10\nwidget_width: 8\nrelief: flat\nborderwidth: 1\nparams:\n"
    "  MODE: {name: Mode, type: DD, values: [A, B]}\n"
    "  ON: {name: Enabled, type: CK}\n"
    "  LVL: {name: Level, type: EN, values: '1'}\n"
    "  DATA: {name: Data, type: TX}\n";

}  // namespace

class ChangeNotificationsTest : public QObject {
    Q_OBJECT

private slots:
    void every_set_notifies_with_three_arguments() {
        StringVar variable("x");
        std::vector<Call> calls;
        variable.trace_add([&calls](const std::string& id, const std::string& index,
                                    const std::string& mode) { calls.push_back({id, index, mode}); });
        variable.set("y");
        // Setting the same value again still notifies: set() does not compare with the old value.
        variable.set("y");
        QCOMPARE(calls.size(), std::size_t{2});
        QVERIFY(calls[1] == (Call{variable.name(), "", "write"}));
        // Names must differ between variables, since the name is the id by which a handler tells
        // which one changed.
        QVERIFY(StringVar().name() != variable.name());
    }

    void a_handler_setting_its_own_variable_is_not_called_again() {
        StringVar own;
        StringVar other;
        int own_calls = 0;
        int other_calls = 0;
        std::string shown;
        own.bind_view([&] { shown = own.get(); });
        own.trace_add([&](const std::string&, const std::string&, const std::string&) {
            ++own_calls;
            // Takes effect and reaches the bound view, but does not run this handler again, which
            // would otherwise recurse without end. The block covers only the variable being
            // notified, so the set of the other one below notifies as usual.
            own.set("normalised");
            other.set("follows");
        });
        other.trace_add([&](const std::string&, const std::string&, const std::string&) {
            ++other_calls;
        });
        own.set("typed");
        QCOMPARE(own_calls, 1);
        QCOMPARE(other_calls, 1);
        QCOMPARE(QString::fromStdString(own.get()), QString("normalised"));
        QCOMPARE(QString::fromStdString(shown), QString("normalised"));
        // The block ends with the outer set(), so a later change is notified again.
        own.set("again");
        QCOMPARE(own_calls, 2);
    }

    void notifications_recover_after_a_throwing_handler() {
        vyr_framework::BoolVar flag;
        int calls = 0;
        flag.trace_add([&](const std::string&, const std::string&, const std::string&) {
            if (++calls == 1) throw std::runtime_error("first");
        });
        // The exception passes through set() to the caller. The mark that a notification is
        // running must be cleared on that way out too, or the next set() would stay silent and
        // calls would remain 1.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, flag.set(true));
        flag.set(false);
        QCOMPARE(calls, 2);
    }

    void write_tab_hooks_reach_variable_callback() {
        gui_test::enter_test_folder();
        vyr_framework::GuiEnvironment environment;
        environment.dialogs = std::make_shared<vyr_framework::RecordingDialogs>();
        RecordingGui gui(vyr_framework::Constants{}, environment);
        auto* page = new QWidget;
        gui.notebook->addTab(page, "Write Registers");
        gui.config_frames_write.push_back(
            std::make_unique<vyr_framework::ConfigFrame>(page, gui_test::yaml(WRITE_FRAME), 10, 10));
        gui.controls_list_write = vyr_framework::cfg_to_controls_list(gui.config_frames_write);
        const auto& params = gui.config_frames_write[0]->cfg.params;

        // Reports every parameter once, check box and text included, with "0" for index and mode
        // where a real change gives "" and "write".
        gui.write_variable_callback_force_all();
        QCOMPARE(gui.calls.size(), std::size_t{4});
        for (std::size_t i = 0; i < params.size(); ++i) {
            QVERIFY(gui.calls[i] == (Call{params[i]->variable->name(), "0", "0"}));
            QCOMPARE(gui.lists[i], &gui.controls_list_write);
        }

        gui.calls.clear();
        // Only the combo box and the entry get the handler. Of the three sets below, the check
        // box's passes unnoticed, so two calls arrive and the second is LVL's.
        gui.set_callbacks([&gui](const std::string& id, const std::string& index,
                                 const std::string& mode) { gui.write_variable_callback(id, index, mode); });
        params[0]->text_variable().set("B");
        params[1]->bool_variable().set(true);
        params[2]->text_variable().set("2");
        QCOMPARE(gui.calls.size(), std::size_t{2});
        QCOMPARE(gui.calls[1].variable_id, params[2]->variable->name());

        QCOMPARE(gui.yaml_id_from_variable(params[2]->variable->name()), std::optional<std::string>("LVL"));
        // A variable that belongs to no parameter gives an empty result, not an error.
        QCOMPARE(gui.yaml_id_from_variable(gui.comp_port_var.name()), std::nullopt);
    }

    void combobox_mapping_inverse_lets_the_later_text_win() {
        gui_test::enter_test_folder();
        auto window = gui_test::make_window();
        auto& gui = *window.gui;
        QCOMPARE(QString::fromStdString(gui.YAML_TO_COMBOBOX.front().second), QString("Enable"));
        gui.COMBOBOX_TO_YAML.emplace_back("Counter", vyri2c::Value("counter"));
        // True now has two texts, Enable and On. In the inverse the later one wins but takes the
        // place of the earlier, so true stays first.
        gui.COMBOBOX_TO_YAML.emplace_back("On", vyri2c::Value(true));
        const auto inverse = gui.update_yaml_to_combobox();
        QCOMPARE(inverse.size(), std::size_t{3});
        QVERIFY(inverse[0] == (std::pair<vyri2c::Value, std::string>{true, "On"}));
        QVERIFY(inverse[1] == (std::pair<vyri2c::Value, std::string>{false, "Disable"}));
        QVERIFY(inverse[2] == (std::pair<vyri2c::Value, std::string>{"counter", "Counter"}));
    }
};

QTEST_MAIN(ChangeNotificationsTest)
#include "change_notifications_test.moc"
