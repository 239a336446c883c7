#include <QGridLayout>
#include <QTest>

#include "gui_test_support.hpp"

namespace {

QWidget* page_of_size(int width, int height) {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    auto* content = new QWidget(page);
    content->setFixedSize(width, height);
    layout->addWidget(content, 0, 0);
    return page;
}

}  // namespace

class NotebookTest : public QObject {
    Q_OBJECT

private slots:
    void window_follows_the_selected_tab() {
        gui_test::enter_test_folder();
        auto window = gui_test::make_window();
        auto& gui = *window.gui;
        gui.notebook->addTab(page_of_size(700, 500), "Large");
        gui.notebook->addTab(page_of_size(200, 120), "Small");
        gui.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gui));
        QTRY_VERIFY(gui.width() > 700 && gui.height() > 500);
        const QSize large = gui.size();

        gui.notebook->setCurrentIndex(1);
        QTRY_VERIFY(gui.width() < 700 && gui.height() < 500);
        QVERIFY(gui.notebook->width() < 300 && gui.notebook->height() < 250);

        gui.notebook->setCurrentIndex(0);
        QTRY_COMPARE(gui.size(), large);
    }

    void dimensions_are_updated_on_demand() {
        gui_test::enter_test_folder();
        auto window = gui_test::make_window();
        auto& gui = *window.gui;
        auto* page = page_of_size(200, 120);
        gui.notebook->addTab(page, "Only");
        gui.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gui));
        QVERIFY(gui.notebook->width() < 300);
        const int height_before = gui.height();
        page->findChild<QWidget*>()->setFixedSize(400, 300);
        gui.update_notebook_dimensions();
        QVERIFY(gui.notebook->width() > 400 && gui.notebook->height() > 300);
        QCOMPARE(gui.height(), height_before + 180);
    }
};

QTEST_MAIN(NotebookTest)
#include "notebook_test.moc"
