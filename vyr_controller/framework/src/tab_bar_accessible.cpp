/*
 * Replaces Qt's accessible interface for tab bars with one that reports whether each tab is
 * enabled, visible and selected. report_tab_states installs the factory and drops the interface
 * the given bar already has, so that the next query builds a TabBarAccessible. That object makes a
 * TabAccessible for a tab when it is first asked for and remembers its id, so the same index keeps
 * giving the same object.
 */
#include "tab_bar_accessible.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

namespace vyr_framework {

namespace {

// A tab's text as read: "&&" is an ampersand, a single "&" only marks the shortcut key.
QString read_text(QString text) {
    QString read;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping one "&" and taking the next character as it is covers both cases: "A && B"
        // reads "A & B" and "&File" reads "File". An "&" at the very end has no successor and is
        // kept.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        read += text[i];
    }
    return read;
}

// A tab is no QObject, so object() is null and the tab is known by its bar and index. The QPointer
// turns null when the bar is destroyed; isValid then answers false, as it does when the index lies
// past the last tab.
class TabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        switch (kind) {
        case QAccessible::Name: return read_text(bar_->tabText(index_));
        case QAccessible::Description: return bar_->tabToolTip(index_);
        case QAccessible::Help: return bar_->tabWhatsThis(index_);
        default: return {};
        }
    }
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect tab = bar_->tabRect(index_);
        return {bar_->mapToGlobal(tab.topLeft()), tab.size()};
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Starting from the bar's state makes the tabs of a disabled or hidden bar disabled or
        // hidden too; the tab's own flags can only add to that.
        state = parent()->state();
        state.selectable = true;
        state.selected = state.focused = index_ == bar_->currentIndex();
        state.disabled = state.disabled || !bar_->isTabEnabled(index_);
        state.invisible = state.invisible || !bar_->isTabVisible(index_);
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // A press coming from assistive technology has no effect on a locked tab.
        if (name == pressAction() && isValid() && bar_->isTabEnabled(index_)) bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return index_; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// The tabs, then the bar's scroll buttons, as Qt lists them.
class TabBarAccessible final : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    // The tabs have no QObject whose destruction would remove their interfaces, so they are
    // deleted here.
    ~TabBarAccessible() override {
        for (const QAccessible::Id id : tabs_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return bar().count() + static_cast<int>(buttons().size()); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0) return nullptr;
        // Indices below count() are tabs and the rest are scroll buttons: with 3 tabs, index 4 is
        // button 1, the second one.
        if (index < bar().count()) {
            if (const auto known = tabs_.constFind(index); known != tabs_.constEnd())
                return QAccessible::accessibleInterface(*known);
            auto* tab = new TabAccessible(&bar(), index);
            tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
            return tab;
        }
        const auto scroll = buttons();
        const qsizetype button = index - bar().count();
        return button < scroll.size() ? QAccessible::queryAccessibleInterface(scroll[button]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (const auto* tab = dynamic_cast<const TabAccessible*>(child)) return tab->isValid() ? tab->index() : -1;
        const auto scroll = buttons();
        // A null child fails the cast above and ends this loop at once, so it gives -1.
        for (qsizetype i = 0; child && i < scroll.size(); ++i)
            if (child->object() == scroll[i]) return bar().count() + static_cast<int>(i);
        return -1;
    }

    // Agrees with the tab's own state, where the current tab counts as focused.
    QAccessibleInterface* focusChild() const override {
        return bar().currentIndex() >= 0 ? child(bar().currentIndex()) : nullptr;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && bar().currentIndex() >= 0)
            return read_text(bar().tabText(bar().currentIndex()));
        return QAccessibleWidget::text(kind);
    }

private:
    QTabBar& bar() const { return *static_cast<QTabBar*>(widget()); }
    QList<QToolButton*> buttons() const { return bar().findChildren<QToolButton*>(Qt::FindDirectChildrenOnly); }

    // Mutable because the const child() fills it on demand. The key is a position, not a
    // particular tab, which works because a TabAccessible reads text and state from the bar on
    // each call.
    mutable QHash<int, QAccessible::Id> tabs_;
};

// Qt asks with the object's class name and then those of its base classes, so classes derived from
// QTabBar are served too. Null leaves other classes to other factories.
QAccessibleInterface* tab_bar_interface(const QString& class_name, QObject* object) {
    if (class_name != QLatin1String("QTabBar")) return nullptr;
    return new TabBarAccessible(static_cast<QTabBar*>(object));
}

}  // namespace

void report_tab_states(QTabBar& bar) {
    // Qt keeps each factory once.
    QAccessible::installFactory(tab_bar_interface);
    // The bar made Qt's interface when it was built; the next query makes ours.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&bar))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace vyr_framework
