/*
 * Builds the shipped panel description into notebook pages, without a main window or a chip, and
 * measures what the widgets show. BuiltPages loads the description, fills in default values, adds
 * one tab per top frame and then places a ConfigFrame in the page that its description names. One
 * test opens the tabs in turn and compares widths with size hints; the other compares combo box
 * entries with the choices worked out from the description. Each test builds its own pages.
 */
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <map>
#include <memory>
#include <vector>

#include "gui_test_support.hpp"
#include "vyr_controller/framework/autoresized_notebook.hpp"
#include "vyr_controller/framework/config_frame.hpp"
#include "vyr_controller/framework/frame_descriptions.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyr_panels/panel_description.hpp"

namespace {

// The write and read frames of the shipped panel description, each built in its notebook page.
struct BuiltPages {
    // Declared before frames, so it is destroyed after them: the frames go while the pages they
    // were built in still exist.
    vyr_framework::AutoresizedNotebook notebook;
    std::vector<std::unique_ptr<vyr_framework::ConfigFrame>> frames;

    BuiltPages() {
        const auto panel = vyr_panels::load_panel_description(vyr_panels::source_tree_panel_file());
        auto descriptions = panel.write_read_frame_configs.as_list();
        vyr_framework::cfg_dict_handle_default_values(descriptions, vyr_framework::Constants{});
        std::map<std::string, QWidget*> pages;
        for (const auto& page : panel.write_read_top_frames.as_map()) {
            auto* widget = new QWidget;
            widget->setObjectName(QString::fromStdString(page.key.as_text()));
            notebook.addTab(widget, QString::fromStdString(page.value.find("tab_title")->as_text()));
            pages[page.key.as_text()] = widget;
        }
        for (const auto& frame : descriptions) {
            // The pages must exist by now: at() throws for a frame whose parent_frame names no
            // tab.
            QWidget* page = pages.at(frame.find("parent_frame")->as_text());
            frames.push_back(std::make_unique<vyr_framework::ConfigFrame>(page, frame, 10, 10));
        }
    }
};

QStringList texts_of(const std::vector<std::string>& texts) {
    QStringList list;
    for (const auto& text : texts) list << QString::fromStdString(text);
    return list;
}

}  // namespace

// The VYR58641 panel description built into pages by the framework, as the write tab will show
// it: every text readable in full.
class PanelPagesTest : public QObject {
    Q_OBJECT

private slots:
    void every_page_shows_its_texts_in_full() {
        BuiltPages built;
        auto& notebook = built.notebook;
        notebook.show();
        for (int i = 0; i < notebook.count(); ++i) {
            notebook.setCurrentIndex(i);
            // Lets pending show and layout events run for the page just selected, so that the
            // widths below are settled.
            QCoreApplication::processEvents();
            QWidget* page = notebook.widget(i);
            page->adjustSize();
            if (const char* dir = std::getenv("VYR_GRAB_DIR")) {
                page->grab().save(QString("%1/page_%2.png").arg(dir).arg(i));
            }
            for (auto* label : page->findChildren<QLabel*>()) {
                QVERIFY2(label->width() >= label->sizeHint().width(),
                         qPrintable(label->text() + " is clipped"));
            }
            for (auto* box : page->findChildren<QComboBox*>()) {
                // Boxes are held to their minimum size hint, not to the full one asked of the
                // labels.
                QVERIFY2(box->width() >= box->minimumSizeHint().width(),
                         qPrintable(box->objectName() + " is narrower than its texts"));
            }
        }
    }

    // The combo box shows the texts that the value checks and the reset compare against.
    void combo_boxes_show_the_displayed_choices() {
        BuiltPages built;
        std::size_t combo_boxes = 0;
        for (const auto& frame : built.frames) {
            for (const auto& param : frame->cfg.params) {
                if (param->type != "DD") continue;
                const auto* description = frame->cfg_dict.find("params")->find(param->yaml_id);
                const QStringList expected = texts_of(vyr_panels::displayed_choices(*description));
                // A null result means that a DD parameter was not built as a combo box; the check
                // then names it.
                auto* box = dynamic_cast<QComboBox*>(param->control);
                QVERIFY2(box != nullptr, param->yaml_id.c_str());
                QStringList shown;
                for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
                QCOMPARE(shown, expected);
                QStringList compared;
                for (const auto& value : param->values.as_list()) {
                    compared << QString::fromStdString(value.as_text());
                }
                QCOMPARE(compared, expected);
                ++combo_boxes;
            }
        }
        // Without a DD parameter the loops would compare nothing and the test would pass emptily.
        QVERIFY(combo_boxes > 0);
    }
};

QTEST_MAIN(PanelPagesTest)
#include "panel_pages_test.moc"
