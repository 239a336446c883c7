#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "vyr_controller/framework/choice_box.hpp"
#include "vyr_controller/framework/variables.hpp"

// How a combo box's list opens: in Fusion, a box that is not editable opens a pop-up as tall as
// all its choices unless told otherwise.
class ChoiceBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle("Fusion"); }

    void a_long_list_opens_as_twenty_rows_that_scroll() {
        struct Case {
            int choices;
            const char* shown;  // a text outside the choices makes the box editable
            int rows;
        };
        const std::vector<Case> cases = {{100, "0.100", 20}, {100, "loaded 9.99", 20}, {5, "0.100", 5}};
        for (const auto& c : cases) {
            vyr_framework::StringVar variable(c.shown);
            QWidget window;
            auto* box = new vyr_framework::ChoiceBox(&window);
            for (int i = 0; i < c.choices; ++i) box->addItem(QString::number(0.1 + 0.05 * i, 'f', 3));
            box->bind(variable);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));

            box->showPopup();
            QAbstractItemView* list = box->view();
            QTRY_VERIFY(list->isVisible());
            const int row = list->sizeHintForRow(0);
            QVERIFY2(qAbs(list->viewport()->height() - c.rows * row) < row,
                     qPrintable(QString("%1 choices show %2 px of %3 px rows")
                                    .arg(c.choices)
                                    .arg(list->viewport()->height())
                                    .arg(row)));
            QCOMPARE(list->verticalScrollBar()->maximum() > 0, c.choices > c.rows);
            box->hidePopup();
        }
    }
};

QTEST_MAIN(ChoiceBoxTest)
#include "choice_box_test.moc"
