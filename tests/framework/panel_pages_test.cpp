#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <map>
#include <memory>

#include "gui_test_support.hpp"
#include "vyr_controller/framework/autoresized_notebook.hpp"
#include "vyr_controller/framework/config_frame.hpp"
#include "vyr_controller/framework/frame_descriptions.hpp"
#include "vyr_panels/panel_description.hpp"

// The VYR58641 panel description built into pages by the framework, as the write tab will show
// it: every text readable in full.
class PanelPagesTest : public QObject {
    Q_OBJECT

private slots:
    void every_page_shows_its_texts_in_full() {
        const auto panel = vyr_panels::load_panel_description(vyr_panels::source_tree_panel_file());
        auto frames = panel.write_read_frame_configs.as_list();
        vyr_framework::cfg_dict_handle_default_values(frames, vyr_framework::Constants{});

        vyr_framework::AutoresizedNotebook notebook;
        std::map<std::string, QWidget*> pages;
        for (const auto& page : panel.write_read_top_frames.as_map()) {
            auto* widget = new QWidget;
            widget->setObjectName(QString::fromStdString(page.key.as_text()));
            notebook.addTab(widget, QString::fromStdString(page.value.find("tab_title")->as_text()));
            pages[page.key.as_text()] = widget;
        }
        std::vector<std::unique_ptr<vyr_framework::ConfigFrame>> built;
        for (const auto& frame : frames) {
            QWidget* page = pages.at(frame.find("parent_frame")->as_text());
            built.push_back(std::make_unique<vyr_framework::ConfigFrame>(page, frame, 10, 10));
        }
        notebook.show();
        for (int i = 0; i < notebook.count(); ++i) {
            notebook.setCurrentIndex(i);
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
                QVERIFY2(box->width() >= box->minimumSizeHint().width(),
                         qPrintable(box->objectName() + " is narrower than its texts"));
            }
        }
    }
};

QTEST_MAIN(PanelPagesTest)
#include "panel_pages_test.moc"
