/*
 * Checks how a YAML frame description becomes a grid of labels and controls, and how those behave
 * afterwards. Most tests parse a description, build a ConfigFrame on a bare page, and look at the
 * widgets and at the variables behind them. Others cover the helpers around it: looking up and
 * greying controls, copying a description for another identifier, filling in default widths and
 * finding the nearest value. Frames take descriptions whose defaults have already been filled in,
 * so that helper has to run before a frame is built.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "gui_test_support.hpp"
#include "vyr_controller/framework/choice_box.hpp"
#include "vyr_controller/framework/controls_list.hpp"
#include "vyr_controller/framework/frame_descriptions.hpp"
#include "vyri2c/core/errors.hpp"

namespace {

// The keys that the frames below share. The title is left out so that each description can set its
// own or an empty one.
constexpr const char* FRAME_HEAD =
    "yaml_frame_title: Source 1\nparent_frame: page\nframe_name: src1\nrow: 1\ncol: 2\n"
    "label_width: 20\nwidget_width: 10\nrelief: solid\nborderwidth: 1\n";

// One frame of every kind of parameter, some placed by row and column.
const std::string FIXTURE = std::string("title: Source 1 settings\n") + FRAME_HEAD +
                            "params:\n"
                            "  SRC1_RATIO: {name: MPPT ratio, type: DD, values: [0.5, 2, 'OFF'],\n"
                            "               nb_format: '.1f', info: Ratio help}\n"
                            "  SRC1_MODE: {name: Mode, type: DD, values: [MPPT, Constant Voltage]}\n"
                            "  SRC1_EN: {name: Enabled, type: CK, values: [true, false]}\n"
                            "  SRC1_LVL: {name: Level, type: EN, values: 2.5, nb_format: '.3f'}\n"
                            "  SRC1_RAW: {name: Raw, type: EN, values: ''}\n"
                            "  SRC1_DATA: {name: Data, type: TX}\n"
                            "  SRC1_PLACED: {name: Placed, type: TX, row: 3, col: 1}\n"
                            "  SRC1_ROW_ONLY: {name: Row only, type: TX, row: 7}\n";

// Gives the cell as x = column and y = row, so {2, 4} means column 2, row 4. The parent must be
// laid out by a QGridLayout: the cast is not checked.
QPoint cell_of(const QWidget* widget) {
    auto* grid = static_cast<QGridLayout*>(widget->parentWidget()->layout());
    int row = 0, col = 0, rows = 0, cols = 0;
    grid->getItemPosition(grid->indexOf(widget), &row, &col, &rows, &cols);
    return {col, row};
}

// Only for a frame with a title, as lbl_main is null without one.
int title_span(const vyr_framework::ConfigFrame& frame) {
    auto* grid = static_cast<QGridLayout*>(frame.frm_main->layout());
    int row = 0, col = 0, rows = 0, cols = 0;
    grid->getItemPosition(grid->indexOf(frame.lbl_main), &row, &col, &rows, &cols);
    return cols;
}

// The parameters must be indented by two spaces and end in a line break, so that a caller can
// append further top-level keys such as nb_col.
std::string frame_with(const std::string& params) {
    return std::string("title: T\n") + FRAME_HEAD + "params:\n" + params;
}

}  // namespace

class ConfigFrameTest : public QObject {
    Q_OBJECT

private slots:
    void builds_every_kind_in_place() {
        QWidget page;
        const auto description = gui_test::yaml(FIXTURE);
        vyr_framework::ConfigFrame frame(&page, description, 10, 10);
        // The description is kept as given; the formatting below changes only the parameter's own
        // values.
        QCOMPARE(frame.cfg_dict, description);
        QCOMPARE(frame.lbl_main->text(), QString("Source 1 settings"));
        QCOMPARE(title_span(frame), 2);
        QCOMPARE(frame.cfg.params.size(), std::size_t{8});

        const auto& ratio = *frame.cfg.params[0];
        auto* box = dynamic_cast<vyr_framework::ChoiceBox*>(ratio.control);
        QVERIFY(box != nullptr);
        QStringList choices;
        for (int i = 0; i < box->count(); ++i) choices << box->itemText(i);
        // The format '.1f' applies to the numbers, so 2 becomes "2.0", while the text OFF passes
        // through unchanged.
        QCOMPARE(choices, QStringList({"0.5", "2.0", "OFF"}));
        QCOMPARE(QString::fromStdString(ratio.values.repr()), QString("['0.5', '2.0', 'OFF']"));
        // A combo box starts on its first choice.
        QCOMPARE(QString::fromStdString(ratio.text_variable().get()), QString("0.5"));
        QCOMPARE(box->currentText(), QString("0.5"));

        QCOMPARE(QString::fromStdString(frame.cfg.params[1]->text_variable().get()), QString("MPPT"));
        // A check box starts unticked, even though its values list begins with true.
        QVERIFY(!frame.cfg.params[2]->bool_variable().get());
        QVERIFY(dynamic_cast<QCheckBox*>(frame.cfg.params[2]->control) != nullptr);
        // 2.5 in the format '.3f' is "2.500", the same in the widget and in its variable.
        QCOMPARE(dynamic_cast<QLineEdit*>(frame.cfg.params[3]->control)->text(), QString("2.500"));
        QCOMPARE(QString::fromStdString(frame.cfg.params[3]->text_variable().get()), QString("2.500"));
        QCOMPARE(QString::fromStdString(frame.cfg.params[4]->text_variable().get()), QString());
        QCOMPARE(dynamic_cast<QLabel*>(frame.cfg.params[5]->control)->text(), QString("No Value."));

        // Running rows after the title; explicit cells at row + 1 and column 2 * col.
        const std::vector<QPoint> label_cells = {{0, 1}, {0, 2}, {0, 3}, {0, 4},
                                                 {0, 5}, {0, 6}, {2, 4}, {0, 8}};
        // SRC1_PLACED, with row 3 and col 1, lands at row 3 + 1 = 4 and column 2 * 1 = 2. Each
        // parameter takes two grid columns, the label and then its control, which is why col is
        // doubled. SRC1_ROW_ONLY has no col and stays in column 0, in row 7 + 1 = 8.
        for (std::size_t i = 0; i < label_cells.size(); ++i) {
            QCOMPARE(cell_of(frame.lbl[i]), label_cells[i]);
            QCOMPARE(cell_of(frame.cfg.params[i]->control), label_cells[i] + QPoint(1, 0));
            QCOMPARE(frame.lbl[i]->buddy(), frame.cfg.params[i]->control);
        }
        // The page's grid holds the parent of frm_main, not frm_main itself. Row 1 and col 2 of
        // the description read as QPoint(2, 1).
        QCOMPARE(cell_of(frame.frm_main->parentWidget()), QPoint(2, 1));
    }

    void controls_are_findable() {
        QWidget page;
        vyr_framework::ConfigFrame frame(&page, gui_test::yaml(FIXTURE), 10, 10);
        // The YAML id serves as the object name, the parameter's name as the accessible name and
        // its info as the accessible description, with "No info." standing in where the
        // description gives none.
        auto* ratio = page.findChild<QWidget*>("SRC1_RATIO");
        QCOMPARE(ratio, frame.cfg.params[0]->control);
        QCOMPARE(ratio->accessibleName(), QString("MPPT ratio"));
        QCOMPARE(ratio->accessibleDescription(), QString("Ratio help"));
        QCOMPARE(page.findChild<QWidget*>("SRC1_EN")->accessibleName(), QString("Enabled"));
        QCOMPARE(page.findChild<QWidget*>("SRC1_LVL")->accessibleDescription(), QString("No info."));
    }

    void widths_are_counted_in_average_characters() {
        QWidget page;
        vyr_framework::ConfigFrame frame(&page, gui_test::yaml(FIXTURE), 10, 10);
        const int character = frame.lbl[0]->fontMetrics().averageCharWidth();
        // Labels get exactly label_width characters, here 20. The controls are only checked to be
        // at least widget_width, here 10, as a control may need more room than its text.
        for (auto* label : frame.lbl) QCOMPARE(label->minimumWidth(), 20 * character);
        QVERIFY(frame.cfg.params[3]->control->width() >= 10 * character);
        QVERIFY(frame.cfg.params[0]->control->minimumWidth() >= 10 * character);
        QVERIFY(frame.cfg.params[5]->control->minimumWidth() >= 10 * character);
    }

    void title_spans_two_columns_per_parameter_column() {
        QWidget page;
        vyr_framework::ConfigFrame wide(
            &page, gui_test::yaml(frame_with("  A: {name: A, type: TX}\n") + "nb_col: 3\n"), 5, 5);
        // Three parameter columns of a label and a control each make 2 * 3 = 6 grid columns.
        // Without nb_col the span is 2, as for the fixture.
        QCOMPARE(title_span(wide), 6);
        vyr_framework::ConfigFrame untitled(
            &page, gui_test::yaml(std::string("title: ''\n") + FRAME_HEAD + "params: {}\n"), 5, 5);
        // An empty title creates no label at all, so code that uses lbl_main must check for null.
        QVERIFY(untitled.lbl_main == nullptr);
    }

    void descriptions_that_cannot_be_built_fail() {
        QWidget page;
        // A missing key, whether of the frame or, as in the next case, the type of a parameter, is
        // a KeyError. A key that is present with an unusable value is a ValueError.
        QVERIFY_THROWS_EXCEPTION(vyri2c::KeyError,
                                 vyr_framework::ConfigFrame(&page, gui_test::yaml("title: T\n"), 5, 5));
        QVERIFY_THROWS_EXCEPTION(
            vyri2c::KeyError,
            vyr_framework::ConfigFrame(&page, gui_test::yaml(frame_with("  A: {name: A}\n")), 5, 5));
        QVERIFY_THROWS_EXCEPTION(
            vyri2c::ValueError,
            vyr_framework::ConfigFrame(&page, gui_test::yaml(frame_with("  A: {name: A, type: XX}\n")),
                                       5, 5));
        // A number format needs a number, and the text abc cannot be read as one.
        QVERIFY_THROWS_EXCEPTION(
            vyri2c::ValueError,
            vyr_framework::ConfigFrame(
                &page,
                gui_test::yaml(frame_with("  A: {name: A, type: EN, values: abc, nb_format: '.2f'}\n")),
                5, 5));
        auto defaults_left = gui_test::yaml(FIXTURE);
        for (auto& entry : defaults_left.as_map()) {
            // The word "default" is not understood by the frame itself;
            // cfg_dict_handle_default_values() must have replaced it with a number first.
            if (entry.key.as_text() == "label_width") entry.value = vyri2c::Value("default");
        }
        QVERIFY_THROWS_EXCEPTION(vyri2c::ValueError,
                                 vyr_framework::ConfigFrame(&page, defaults_left, 5, 5));
    }

    void callbacks_reach_combo_boxes_and_entries_only() {
        QWidget page;
        vyr_framework::ConfigFrame frame(&page, gui_test::yaml(FIXTURE), 10, 10);
        std::vector<std::string> notified;
        frame.set_callbacks([&notified](const std::string& id, const std::string&, const std::string&) {
            notified.push_back(id);
        });
        // Sets all eight parameters, but only the two combo boxes and the two entries notify, in
        // the order they were set. The check box needs its own branch because its variable holds a
        // bool and not a text.
        for (const auto& param : frame.cfg.params) {
            if (param->type == "CK") {
                param->bool_variable().set(true);
            } else {
                param->text_variable().set("1");
            }
        }
        QCOMPARE(notified, (std::vector<std::string>{frame.cfg.params[0]->variable->name(),
                                                      frame.cfg.params[1]->variable->name(),
                                                      frame.cfg.params[3]->variable->name(),
                                                      frame.cfg.params[4]->variable->name()}));
        // The user's choice sets the variable, which notifies.
        auto* box = dynamic_cast<vyr_framework::ChoiceBox*>(frame.cfg.params[1]->control);
        // Changing the index from code does not touch the variable. Qt sends activated only when a
        // user picks an item, so the test emits it by hand; the count going from 4 to exactly 5
        // shows that the two steps together notify once.
        box->setCurrentIndex(1);
        emit box->activated(1);
        QCOMPARE(QString::fromStdString(frame.cfg.params[1]->text_variable().get()),
                 QString("Constant Voltage"));
        QCOMPARE(notified.size(), std::size_t{5});
    }

    void choice_box_shows_a_text_outside_its_choices() {
        QWidget page;
        vyr_framework::ConfigFrame frame(&page, gui_test::yaml(FIXTURE), 10, 10);
        auto& mode = *frame.cfg.params[1];
        auto* box = dynamic_cast<vyr_framework::ChoiceBox*>(mode.control);
        mode.text_variable().set("Constant Voltage");
        QCOMPARE(box->currentIndex(), 1);
        // A text outside the choices is shown without being added to them, so the count stays 2.
        // It appears in the box's line edit, which is read-only so that the user still can only
        // choose and not type.
        mode.text_variable().set("ZMPP");
        QCOMPARE(box->currentText(), QString("ZMPP"));
        QVERIFY(box->lineEdit()->isReadOnly());
        QCOMPARE(box->count(), 2);
        // Setting one of the choices again selects its item, so index and text agree once more.
        mode.text_variable().set("MPPT");
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->currentText(), QString("MPPT"));
    }

    void controls_list_lookup_and_greying() {
        QWidget page;
        std::vector<std::unique_ptr<vyr_framework::ConfigFrame>> frames;
        frames.push_back(std::make_unique<vyr_framework::ConfigFrame>(&page, gui_test::yaml(FIXTURE), 10, 10));
        const auto controls = vyr_framework::cfg_to_controls_list(frames);
        QCOMPARE(controls.size(), std::size_t{8});
        // The list points at the parameters that the frames own, so it must not outlive them.
        QCOMPARE(controls.get_control_from_yaml_id("SRC1_LVL"), frames[0]->cfg.params[3].get());
        // Looking up an unknown id gives null, but greying one throws, so a mistyped id in an
        // interlock does not go unnoticed.
        QVERIFY(controls.get_control_from_yaml_id("NOPE") == nullptr);
        QVERIFY_THROWS_EXCEPTION(vyri2c::KeyError,
                                 vyr_framework::widget_disable_and_gray("NOPE", controls, "disabled"));

        auto* data = frames[0]->cfg.params[5]->control;
        vyr_framework::widget_disable_and_gray("SRC1_DATA", controls, "disable");
        QVERIFY(!data->isEnabled());
        // A greyed control takes the button colour as its background, and enabling it sets white
        // again.
        QCOMPARE(data->palette().color(QPalette::Window), data->palette().color(QPalette::Button));
        vyr_framework::widget_disable_and_gray("SRC1_DATA", controls, "normal");
        QVERIFY(data->isEnabled());
        QCOMPARE(data->palette().color(QPalette::Window), QColor("#fff"));

        auto* entry = dynamic_cast<QLineEdit*>(frames[0]->cfg.params[3]->control);
        // An entry that is read-only stays enabled, unlike a disabled one. The state "enabled"
        // then has to lift the read-only flag as well.
        vyr_framework::widget_disable_and_gray("SRC1_LVL", controls, "readonly");
        QVERIFY(entry->isEnabled() && entry->isReadOnly());
        vyr_framework::widget_disable_and_gray("SRC1_LVL", controls, "enabled");
        QVERIFY(entry->isEnabled() && !entry->isReadOnly());
    }

    void duplicate_replaces_the_identifier_where_it_belongs() {
        const auto original = gui_test::yaml(
            "title: SRC1 title\nyaml_frame_title: SRC1 settings\nparent_frame: SRC1_page\n"
            "params:\n"
            "  SRC1_MODE: {name: SRC1 mode, info: SRC1 help, yaml_pre_comment: '# SRC1 first',\n"
            "              yaml_inline_comment: '# SRC1 and SRC1'}\n"
            "  OTHER: {name: Other}\n");
        // The identifier is replaced in the parameter ids, yaml_frame_title, parent_frame and both
        // YAML comments, at each place it occurs: "# SRC1 and SRC1" becomes "# SRC2 and SRC2". The
        // texts shown to the user, title, name and info, keep the old one.
        const auto copy = vyr_framework::duplicate_frame_cfg(original, "SRC1", "SRC2");
        QCOMPARE(QString::fromStdString(copy.repr()),
                 QString("{'title': 'SRC1 title', 'yaml_frame_title': 'SRC2 settings', "
                         "'parent_frame': 'SRC2_page', 'params': {'SRC2_MODE': {'name': 'SRC1 mode', "
                         "'info': 'SRC1 help', 'yaml_pre_comment': '# SRC2 first', "
                         "'yaml_inline_comment': '# SRC2 and SRC2'}, 'OTHER': {'name': 'Other'}}}"));
        // The copy is independent: the description it was made from still has its own ids.
        QCOMPARE(original.find("params")->as_map().front().key, vyri2c::Value("SRC1_MODE"));
    }

    void default_widths_are_filled_in_once() {
        vyri2c::List frames = {
            gui_test::yaml("{label_width: default, widget_width: default, relief: default, "
                           "borderwidth: default}"),
            gui_test::yaml("{label_width: 30, widget_width: 8, relief: flat, borderwidth: 16}")};
        vyr_framework::Constants constants;
        // The words "default" in the first frame are replaced from the Constants, while the second
        // frame's own values stay. make_chip_window() ignores the returned list and so relies on
        // the frames being filled in place.
        auto once = vyr_framework::cfg_dict_handle_default_values(frames, constants);
        QCOMPARE(QString::fromStdString(vyri2c::Value(once).repr()),
                 QString("[{'label_width': 23, 'widget_width': 13, 'relief': 'solid', 'borderwidth': 1}, "
                         "{'label_width': 30, 'widget_width': 8, 'relief': 'flat', 'borderwidth': 16}]"));
        // A second run finds nothing left to replace and gives the same list.
        QCOMPARE(vyr_framework::cfg_dict_handle_default_values(frames, constants), once);
    }

    void entries_start_with_their_value_as_typed_and_formatted() {
        QWidget page;
        vyr_framework::ConfigFrame frame(
            &page,
            gui_test::yaml(frame_with("  BETA: {name: Beta, type: EN, values: 3380, nb_format: 'd'}\n"
                                      "  T0: {name: T0, type: EN, values: '298.15', nb_format: '>8.1f'}\n")),
            5, 5);
        QCOMPARE(QString::fromStdString(frame.cfg.params[0]->text_variable().get()), QString("3380"));
        // The text '298.15' is read as a number before formatting. The nearest double lies just
        // below 298.15, so one decimal gives 298.1 and not 298.2, and the width of 8 pads it with
        // three spaces on the left.
        QCOMPARE(QString::fromStdString(frame.cfg.params[1]->text_variable().get()), QString("   298.1"));
        // The integer format 'd' takes 3380 but refuses 2.5 instead of rounding it.
        QVERIFY_THROWS_EXCEPTION(
            vyri2c::FormatError,
            vyr_framework::ConfigFrame(
                &page, gui_test::yaml(frame_with("  A: {name: A, type: EN, values: 2.5, nb_format: 'd'}\n")),
                5, 5));
    }

    void nearest_value_prefers_the_first_on_a_tie() {
        using vyri2c::Value;
        // 2.5 is 0.5 away from both 2 and 3, and the earlier one in the list is taken.
        QCOMPARE(vyr_framework::find_nearest_value_in_list(2.5, {Value(1), Value(2), Value(3)}), Value(2));
        // Texts are compared as numbers but returned as they stand: 0.8 is 0.3 from "0.5" and 0.2
        // from "1.0", so the text "1.0" comes back.
        QCOMPARE(vyr_framework::find_nearest_value_in_list(0.8, {Value("0.5"), Value("1.0")}),
                 Value("1.0"));
        // Distance ignores the sign of the difference: -7 is 6 from -1 and 7.113 from 0.113.
        QCOMPARE(vyr_framework::find_nearest_value_in_list(-7.0, {Value(0.113), Value(-1)}), Value(-1));
        // An empty list has no nearest value, which is an error and not an empty result.
        QVERIFY_THROWS_EXCEPTION(vyri2c::ValueError, vyr_framework::find_nearest_value_in_list(1.0, {}));
    }
};

QTEST_MAIN(ConfigFrameTest)
#include "config_frame_test.moc"
