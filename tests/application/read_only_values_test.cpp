/*
 * Checks that fields which only display a value can be read by eye and by a screen reader. For the
 * eye, a field is brought into view, grabbed as pixels and measured for contrast; for the ear,
 * Qt's accessible interface is asked for its name, value, role and state. Every test gets a new
 * window whose registers have been read once, since most of the fields are expected to hold a
 * value by then.
 */
#include <QAccessible>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <cmath>

#include "application_window.hpp"

namespace {

// WCAG 2 relative luminance.
double luminance(const QColor& colour) {
    // Turns an sRGB channel from 0 to 1 into linear light, as the weights below apply to light and
    // not to stored values. A channel of 0.5 becomes about 0.214.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    // Sorting the two first makes the order of the arguments irrelevant and the result at least 1.
    // White on black gives 1.05 / 0.05 = 21, the highest value possible.
    return (lighter + 0.05) / (darker + 0.05);
}

// The contrast of a field's text as the window draws it: the field's commonest colour is its
// background, its text the colour that stands out most from it.
double drawn_contrast(QWidget& window, const QWidget& field) {
    // The window is grabbed, cut to the field's rectangle, so a background drawn by a parent is in
    // the picture too.
    const QImage image = window.grab(QRect(field.mapTo(&window, QPoint(0, 0)), field.size())).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    // A colour that was not counted has the count 0, so the first colour met replaces this
    // starting value.
    QRgb background = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        if (count.value() > counts.value(background)) background = count.key();
    // A field drawn in a single colour keeps this 1, so a blank field counts as illegible.
    double most = 1;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        most = std::max(most, contrast(QColor(count.key()), QColor(background)));
    return most;
}

}  // namespace

// Values the window shows for reading only: legible, read-only, heard with their values.
class ReadOnlyValuesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<vyr_application::VYR58641_GUI> gui;

    // Opens the tab, and the page within it, that holds the widget.
    static void bring_into_view(QWidget* widget) {
        // In a QTabWidget a page's parent is an inner stack, and the tab widget is the parent of
        // that stack, hence the two steps up. The walk goes on to the top, so an outer tab is
        // opened as well as the page inside it.
        for (QWidget* page = widget; page; page = page->parentWidget()) {
            QWidget* stack = page->parentWidget();
            auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
            if (tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
        }
        QCoreApplication::processEvents();
    }
    QLabel* field(const vyr_framework::ControlsList& controls, const char* yaml_id) {
        auto* control = controls.get_control_from_yaml_id(yaml_id);
        // Null stands both for an unknown id and for a control that is not a label, so callers
        // check the result before using it.
        return control ? dynamic_cast<QLabel*>(control->control) : nullptr;
    }

    // The words in what name the value in a failure message.
    struct Shown {
        const char* what;
        QLabel* field;
    };
    std::vector<Shown> shown_values() {
        return {
            {"a decoded setting", field(gui->controls_list_read, "VOVCH")},
            {"a writable register", field(gui->controls_list_raw_read, "SRC1REGU0_RAWREG")},
            {"a read-only register", field(gui->controls_list_raw_read, "VERSION_RAWREG")},
            {"a measurement", field(gui->controls_list_apm, "APM_W_SRC1")},
            {"a status flag not read yet", gui->findChild<QLabel*>("MONTAB_STATUS_OVERDISCHARGE")},
            {"the monitor errors not read yet", gui->findChild<QLabel*>("MONTAB_MONITOR_ERRORS")},
        };
    }

private slots:
    void init() {
        gui_test::enter_test_folder();
        gui = app_test::make_app_window().gui;
        gui->show();
        QVERIFY(QTest::qWaitForWindowExposed(gui.get()));
        // The reads come after the window is up and before any test body, because the tests expect
        // text in the fields.
        gui->simulate_read();
        gui->read_raw_registers();
    }
    void cleanup() { gui.reset(); }

    void values_are_legible() {
        for (const auto& value : shown_values()) {
            QVERIFY2(value.field != nullptr, value.what);
            bring_into_view(value.field);
            QVERIFY2(value.field->isVisible() && !value.field->text().isEmpty(), value.what);
            const double ratio = drawn_contrast(*gui, *value.field);
            // 4.5 is the least contrast WCAG asks of normal text at level AA.
            QVERIFY2(ratio >= 4.5, qPrintable(QString("%1: contrast %2:1").arg(value.what).arg(ratio, 0, 'f', 2)));
        }
        // The measure tells a greyed text from a legible one.
        QLabel* greyed = field(gui->controls_list_raw_read, "VERSION_RAWREG");
        bring_into_view(greyed);
        // Resetting the palette drops colours set on the field itself, so disabling it then brings
        // the style's own grey. This comes last because the field stays grey until cleanup()
        // destroys the window.
        greyed->setPalette(QPalette());
        greyed->setEnabled(false);
        QVERIFY(drawn_contrast(*gui, *greyed) < 4.5);
    }

    void a_screen_reader_hears_each_value_with_its_name() {
        struct Heard {
            QLabel* field;
            QString name;
        };
        // The name heard is the caption and not the id: SRC1REGU0_RAWREG is announced as
        // SRC1REGU0.
        const std::vector<Heard> cases = {
            {field(gui->controls_list_raw_read, "VERSION_RAWREG"), "VERSION"},
            {field(gui->controls_list_raw_read, "SRC1REGU0_RAWREG"), "SRC1REGU0"},
            {field(gui->controls_list_read, "VOVCH"), "Overcharge threshold VOVCH (V)"},
            {field(gui->controls_list_apm, "APM_W_SRC1"), "Power (W)"},
        };
        for (const auto& c : cases) {
            QVERIFY(c.field != nullptr);
            // Qt owns the interface and keeps it in a cache, so it must not be deleted here.
            QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(c.field);
            QVERIFY(heard != nullptr);
            QCOMPARE(heard->text(QAccessible::Name), c.name);
            QVERIFY2(!c.field->text().isEmpty(), qPrintable(c.name));
            QCOMPARE(heard->text(QAccessible::Value), c.field->text());
            QCOMPARE(heard->role(), QAccessible::EditableText);
            // A disabled field could be skipped or announced as unavailable. Read-only but enabled
            // lets a user go to it and read it.
            QVERIFY(heard->state().readOnly && !heard->state().disabled);
            QAccessibleTextInterface* text = heard->textInterface();
            QVERIFY(text != nullptr);
            QCOMPARE(text->text(0, text->characterCount()), c.field->text());
        }
        // The value heard is the one shown now.
        QLabel* version = field(gui->controls_list_raw_read, "VERSION_RAWREG");
        // No events are processed between this and the next check, so the new text has to reach
        // the label within set().
        gui->controls_list_raw_read.get_control_from_yaml_id("VERSION_RAWREG")->text_variable().set("0x42");
        QCOMPARE(QAccessible::queryAccessibleInterface(version)->text(QAccessible::Value), QString("0x42"));
    }
};

QTEST_MAIN(ReadOnlyValuesTest)
#include "read_only_values_test.moc"
