/*
 * Drives widgets by object name the way a user would. The actions look up their control, fail with
 * its name when it is missing or unusable, and end by settling, so that callers see the window
 * after it has reacted.
 */
#include "widget_actions.hpp"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace screenshots {

namespace {

// Enough turns for a deferred layout or a queued signal to land, without waiting on real time.
constexpr int SETTLE_TURNS = 5;

}  // namespace

void settle() {
    for (int turn = 0; turn < SETTLE_TURNS; ++turn) QCoreApplication::processEvents();
}

void click(const QWidget& parent, const std::string& name) {
    auto& button = part<QAbstractButton>(parent, name);
    // Qt ignores click() on a disabled button, so without this check the picture would silently
    // show the wrong state.
    vyri2c::require(button.isEnabled(), name + " is locked where the picture needs to click it");
    button.click();
    settle();
}

void choose(const QWidget& parent, const std::string& name, const std::string& choice) {
    auto& box = part<QComboBox>(parent, name);
    const int index = box.findText(QString::fromStdString(choice), Qt::MatchExactly);
    vyri2c::require(index >= 0, name + " does not offer " + choice);
    box.setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, which Qt reserves for a user's choice, so it is
    // emitted by hand for slots connected to it.
    emit box.activated(index);
    settle();
}

void type_into(const QWidget& parent, const std::string& name, const std::string& text) {
    auto& entry = part<QLineEdit>(parent, name);
    entry.setFocus();
    // The first key replaces the selected text; an empty text sends no key and leaves the old one.
    entry.selectAll();
    QTest::keyClicks(&entry, QString::fromStdString(text));
    QTest::keyClick(&entry, Qt::Key_Return);
    settle();
}

void select_tab(QTabWidget& tabs, const std::string& title) {
    for (int i = 0; i < tabs.count(); ++i) {
        // A tab title shows a single &, which Qt holds doubled.
        if (tabs.tabText(i).replace("&&", "&").toStdString() == title) {
            tabs.setCurrentIndex(i);
            settle();
            return;
        }
    }
    vyri2c::require(false, "the window has no tab \"" + title + "\"");
}

}  // namespace screenshots
