// A window of plain Qt widgets with the counts of a census, page by page.
#include "plain_window.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace gui_startup_bench {

namespace {

// The cells of the page's own grid, filled three to a row.
class PageGrid {
public:
    explicit PageGrid(QWidget& page) : grid_(*new QGridLayout(&page)) {}
    void add(QWidget* widget) {
        grid_.addWidget(widget, cells_ / 3, cells_ % 3);
        ++cells_;
    }

private:
    QGridLayout& grid_;
    int cells_ = 0;
};

QWidget* with_grid(QWidget* widget) {
    new QGridLayout(widget);
    return widget;
}

// Each frame sits in a container, as a parameter frame sits in its cell, while containers last.
std::vector<QWidget*> frames_and_containers(QWidget& page, PageGrid& grid, const CensusPage& census) {
    std::vector<QWidget*> frames;
    int containers = census.count(WidgetKind::Container);
    for (int f = 0; f < census.count(WidgetKind::Frame); ++f) {
        if (containers > 0) {
            QWidget* cell = with_grid(new QWidget(&page));
            grid.add(cell);
            --containers;
            frames.push_back(with_grid(new QFrame(cell)));
            static_cast<QGridLayout*>(cell->layout())->addWidget(frames.back(), 0, 0);
        } else {
            frames.push_back(with_grid(new QFrame(&page)));
            grid.add(frames.back());
        }
    }
    std::vector<QWidget*> holders = frames;
    for (; containers > 0; --containers) {
        QWidget* container = with_grid(new QWidget(&page));
        grid.add(container);
        if (frames.empty()) holders.push_back(container);
    }
    return holders;
}

QString qt(const std::string& text) { return QString::fromStdString(text); }

// One leaf widget of the kind, made on its parent, showing what the window's widget shows.
QWidget* make_leaf(WidgetKind kind, QWidget* parent, const Shown& shown) {
    switch (kind) {
    case WidgetKind::Label: {
        auto* label = new QLabel(qt(shown.texts.at(0)), parent);
        label->setWordWrap(shown.wraps);
        return label;
    }
    case WidgetKind::ComboBox: {
        auto* box = new QComboBox(parent);
        for (const auto& item : shown.texts) box->addItem(qt(item));
        return box;
    }
    case WidgetKind::LineEdit:
        return new QLineEdit(qt(shown.texts.at(0)), parent);
    case WidgetKind::CheckBox:
        return new QCheckBox(qt(shown.texts.at(0)), parent);
    default:  // a button, the only leaf kind left
        return new QPushButton(qt(shown.texts.at(0)), parent);
    }
}

// The leaf kinds of a page in the order they are made: each label followed by a control, as a
// parameter's label stands beside its control.
std::vector<WidgetKind> leaf_order(const CensusPage& census) {
    std::vector<WidgetKind> controls;
    for (WidgetKind kind : {WidgetKind::ComboBox, WidgetKind::LineEdit, WidgetKind::CheckBox, WidgetKind::Button})
        controls.insert(controls.end(), static_cast<std::size_t>(census.count(kind)), kind);
    std::vector<WidgetKind> order;
    const auto labels = static_cast<std::size_t>(census.count(WidgetKind::Label));
    for (std::size_t i = 0; i < std::max(labels, controls.size()); ++i) {
        if (i < labels) order.push_back(WidgetKind::Label);
        if (i < controls.size()) order.push_back(controls[i]);
    }
    return order;
}

void fill_page(QWidget& page, const CensusPage& census) {
    PageGrid grid(page);
    const std::vector<QWidget*> holders = frames_and_containers(page, grid, census);
    // Two to a row in each holder, a label beside a control, one holder after the other; on the
    // page when it has no holder.
    const std::vector<WidgetKind> order = leaf_order(census);
    std::size_t per_holder = holders.empty() ? 0 : (order.size() + holders.size() - 1) / holders.size();
    per_holder += per_holder % 2;
    std::array<std::size_t, WIDGET_KINDS> made{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto kind = static_cast<std::size_t>(order[i]);
        const Shown& shown = census.shown[kind].at(made[kind]++);
        if (holders.empty()) {
            grid.add(make_leaf(order[i], &page, shown));
            continue;
        }
        QWidget* holder = holders[i / per_holder];
        const auto place = static_cast<int>(i % per_holder);
        auto& holder_grid = *static_cast<QGridLayout*>(holder->layout());
        holder_grid.addWidget(make_leaf(order[i], holder, shown), place / 2, place % 2);
    }
    for (const auto& pages : census.tab_widgets) {
        auto* tabs = new QTabWidget(&page);
        grid.add(tabs);
        for (const auto& inner : pages) {
            auto* tab_page = new QWidget(tabs);
            tabs->addTab(tab_page, QString::fromStdString(inner.title));
            fill_page(*tab_page, inner);
        }
    }
}

}  // namespace

std::unique_ptr<QWidget> build_plain_window(const CensusPage& root) {
    auto window = std::make_unique<QWidget>();
    fill_page(*window, root);
    // Its grids make it wider than the window it stands for; squeezed to that window's size, it
    // fills no larger a surface, and what lies outside is not painted at all.
    window->setFixedSize(root.width, root.height);
    return window;
}

}  // namespace gui_startup_bench
