#include "vyr_controller/framework/autoresized_notebook.hpp"

#include <QLayout>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "tab_bar_accessible.hpp"

namespace vyr_framework {

namespace {

// A page with wrapped text needs more height at its width than its hint says.
QSize at_its_width(const QWidget& page, QSize hint) {
    if (page.hasHeightForWidth()) hint.setHeight(qMax(hint.height(), page.heightForWidth(hint.width())));
    return hint;
}

}  // namespace

AutoresizedNotebook::AutoresizedNotebook(QWidget* parent) : QTabWidget(parent) {
    // A tab locked by a run is heard as locked, as it is drawn.
    report_tab_states(*tabBar());
    connect(this, &QTabWidget::currentChanged, this, [this] { fit_selected_page(); });
}

QSize AutoresizedNotebook::sizeHint() const {
    const QWidget* page = currentWidget();
    return size_for(page ? at_its_width(*page, page->sizeHint().expandedTo(page->minimumSizeHint())) : QSize(0, 0));
}

QSize AutoresizedNotebook::minimumSizeHint() const {
    const QWidget* page = currentWidget();
    return size_for(page ? at_its_width(*page, page->minimumSizeHint()) : QSize(0, 0));
}

void AutoresizedNotebook::fit_selected_page() {
    if (QWidget* page = currentWidget(); page && page->layout()) page->layout()->activate();
    updateGeometry();
    if (window()->layout()) window()->layout()->activate();
}

// As QTabWidget does for all pages together, for the selected page alone.
QSize AutoresizedNotebook::size_for(QSize page) const {
    // An empty notebook takes no room, not even for its frame.
    if (count() == 0) return {0, 0};
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    option.state = QStyle::State_None;
    const QSize tabs = tabBar()->sizeHint();
    const QSize contents(qMax(page.width(), tabs.width()), page.height() + tabs.height());
    return style()->sizeFromContents(QStyle::CT_TabWidget, &option, contents, this);
}

}  // namespace vyr_framework
