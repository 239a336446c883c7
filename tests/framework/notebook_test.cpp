/*
 * Checks that the window takes its size from the selected tab and that a locked tab is reported
 * and treated as locked by assistive tools. Pages of known size are added to the notebook, the
 * selection or the content is changed, and the resulting sizes are compared. Resizing after a tab
 * change may need the event loop, so those checks retry until they hold or time out.
 */
#include <QAccessible>
#include <QGridLayout>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include "gui_test_support.hpp"

namespace {

// The page has no parent until addTab hands it to the notebook. The layout adds margins around the
// fixed content, so the tests compare sizes with bounds instead of exact values.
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
        // Wider than the port row, which sets the window's least width.
        gui.notebook->addTab(page_of_size(900, 500), "Large");
        gui.notebook->addTab(page_of_size(200, 120), "Small");
        gui.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gui));
        QTRY_VERIFY(gui.width() > 900 && gui.height() > 500);
        const QSize large = gui.size();

        gui.notebook->setCurrentIndex(1);
        QTRY_VERIFY(gui.width() < 900 && gui.height() < 500);
        // The notebook itself shrinks to the small page, while the window can only go down to the
        // width of the port row.
        QVERIFY(gui.notebook->width() < 300 && gui.notebook->height() < 250);

        gui.notebook->setCurrentIndex(0);
        // Going back must restore exactly the first size, so nothing may add up over repeated tab
        // changes.
        QTRY_COMPARE(gui.size(), large);
    }

    void a_page_whose_height_follows_its_width_counts_only_while_selected() {
        gui_test::enter_test_folder();
        auto window = gui_test::make_window();
        auto& gui = *window.gui;
        auto* tall = new QWidget;
        // The text is 35 characters repeated 40 times, 1400 in all, so the height it needs depends
        // strongly on the width it gets.
        auto* note = new QLabel(QString("A note that wraps over many lines. ").repeated(40), tall);
        note->setWordWrap(true);
        (new QGridLayout(tall))->addWidget(note);
        gui.notebook->addTab(page_of_size(300, 100), "Small");
        gui.notebook->addTab(tall, "Tall");
        gui.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gui));
        // The tall page is already in the notebook here but not selected, so its height must not
        // stretch the window.
        QTRY_VERIFY(gui.height() < 250);

        gui.notebook->setCurrentIndex(1);
        // The label must get at least the height its text needs at its present width, or the last
        // lines would be cut off.
        QTRY_VERIFY(note->height() >= note->heightForWidth(note->width()));
        QVERIFY(gui.height() > 250);

        gui.notebook->setCurrentIndex(0);
        QTRY_VERIFY(gui.height() < 250);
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
        // The content is the page's only child widget, as the layout is not one.
        page->findChild<QWidget*>()->setFixedSize(400, 300);
        gui.update_notebook_dimensions();
        QVERIFY(gui.notebook->width() > 400 && gui.notebook->height() > 300);
        // The content grew from 120 to 300, so the window must grow by exactly 180. There is no
        // retry: the new size has to be in place when the update returns.
        QCOMPARE(gui.height(), height_before + 180);
    }

    void a_locked_tab_is_heard_as_locked() {
        gui_test::enter_test_folder();
        auto window = gui_test::make_window();
        auto& notebook = *window.gui->notebook;
        // In a tab title a single & marks a shortcut letter and && stands for a plain one, so the
        // name read out is "Write & Read".
        for (const char* title : {"Write && Read", "Raw", "Monitoring"}) notebook.addTab(page_of_size(50, 50), title);
        notebook.setCurrentIndex(2);
        window.gui->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.gui.get()));
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(notebook.tabBar());
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->role(), QAccessible::PageTabList);
        // Gives null for a child that is missing or is not a tab, so the check below fails cleanly
        // before the tabs are used.
        const auto tab = [&](int index) {
            QAccessibleInterface* found = bar->child(index);
            return found != nullptr && found->role() == QAccessible::PageTab ? found : nullptr;
        };
        QVERIFY(tab(0) && tab(1) && tab(2));
        QCOMPARE(tab(0)->text(QAccessible::Name), QString("Write & Read"));
        QCOMPARE(bar->indexOfChild(tab(1)), 1);
        QVERIFY(tab(2)->state().selected);

        notebook.setTabEnabled(0, false);
        notebook.setTabEnabled(1, false);
        const std::vector<bool> locked{true, true, false};
        // The state is a bit field, so it is converted to bool to have the same type as the
        // expected value.
        for (int i = 0; i < 3; ++i) QCOMPARE(bool(tab(i)->state().disabled), locked[static_cast<std::size_t>(i)]);
        // A locked tab cannot be opened from a screen reader either.
        tab(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(notebook.currentIndex(), 2);

        // The same action that had no effect on the locked tab must work once it is unlocked,
        // which shows that the lock alone held it back.
        notebook.setTabEnabled(1, true);
        QVERIFY(!tab(1)->state().disabled);
        tab(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(notebook.currentIndex(), 1);
        QVERIFY(tab(1)->state().selected && !tab(2)->state().selected);
    }
};

QTEST_MAIN(NotebookTest)
#include "notebook_test.moc"
