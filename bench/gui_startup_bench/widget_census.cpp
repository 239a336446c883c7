// Counting a window's widgets by kind, page by page, and the census's text form.
#include "widget_census.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <sstream>

#include "vyri2c/core/errors.hpp"

namespace gui_startup_bench {

namespace {

constexpr const char* KIND_NAMES[WIDGET_KINDS] = {"combo boxes", "line edits", "check boxes", "labels", "buttons",
                                                  "frames", "containers", "tab widgets", "other widgets"};

WidgetKind kind_of(const QWidget& widget) {
    if (qobject_cast<const QComboBox*>(&widget)) return WidgetKind::ComboBox;
    if (qobject_cast<const QLineEdit*>(&widget)) return WidgetKind::LineEdit;
    if (qobject_cast<const QCheckBox*>(&widget)) return WidgetKind::CheckBox;
    if (qobject_cast<const QLabel*>(&widget)) return WidgetKind::Label;
    if (qobject_cast<const QPushButton*>(&widget)) return WidgetKind::Button;
    if (qobject_cast<const QTabWidget*>(&widget)) return WidgetKind::TabWidget;
    if (widget.metaObject() == &QFrame::staticMetaObject) return WidgetKind::Frame;
    if (widget.metaObject() == &QWidget::staticMetaObject) return WidgetKind::Container;
    return WidgetKind::Other;
}

void count_children(const QWidget& parent, CensusPage& page) {
    for (QObject* child : parent.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (!widget) continue;
        const WidgetKind kind = kind_of(*widget);
        ++page.counts[static_cast<int>(kind)];
        if (kind == WidgetKind::ComboBox) page.combo_items += static_cast<const QComboBox*>(widget)->count();
        if (kind == WidgetKind::Frame || kind == WidgetKind::Container) count_children(*widget, page);
        if (kind == WidgetKind::TabWidget) {
            const auto* tabs = static_cast<const QTabWidget*>(widget);
            auto& pages = page.tab_widgets.emplace_back();
            for (int i = 0; i < tabs->count(); ++i) {
                auto& tab_page = pages.emplace_back();
                tab_page.title = tabs->tabText(i).toStdString();
                count_children(*tabs->widget(i), tab_page);
            }
        }
    }
}

void write_page(const CensusPage& page, std::ostringstream& out) {
    for (int count : page.counts) out << count << ' ';
    out << page.combo_items << ' ' << page.title << '\n';
    for (const auto& pages : page.tab_widgets) {
        out << pages.size() << '\n';
        for (const auto& inner : pages) write_page(inner, out);
    }
}

CensusPage read_page(std::istringstream& in) {
    CensusPage page;
    for (int& count : page.counts) in >> count;
    in >> page.combo_items;
    in.get();
    std::getline(in, page.title);
    vyri2c::require(static_cast<bool>(in), "census text cut short");
    for (int t = 0; t < page.count(WidgetKind::TabWidget); ++t) {
        std::size_t pages = 0;
        in >> pages;
        auto& inner = page.tab_widgets.emplace_back();
        for (std::size_t p = 0; p < pages; ++p) inner.push_back(read_page(in));
    }
    return page;
}

void add_up(const CensusPage& page, std::array<int, WIDGET_KINDS>& totals, int& pages, int& items) {
    for (int kind = 0; kind < WIDGET_KINDS; ++kind) totals[kind] += page.counts[kind];
    items += page.combo_items;
    for (const auto& inner_pages : page.tab_widgets) {
        pages += static_cast<int>(inner_pages.size());
        for (const auto& inner : inner_pages) add_up(inner, totals, pages, items);
    }
}

}  // namespace

CensusPage take_census(const QWidget& window) {
    CensusPage root;
    count_children(window, root);
    return root;
}

std::string census_text(const CensusPage& root) {
    std::ostringstream out;
    write_page(root, out);
    return out.str();
}

CensusPage parse_census(const std::string& text) {
    std::istringstream in(text);
    return read_page(in);
}

std::string census_summary(const CensusPage& root) {
    std::array<int, WIDGET_KINDS> totals{};
    int pages = 0;
    int items = 0;
    add_up(root, totals, pages, items);
    std::string summary;
    for (int kind = 0; kind < WIDGET_KINDS; ++kind)
        summary += std::to_string(totals[kind]) + " " + KIND_NAMES[kind] + ", ";
    return summary + std::to_string(pages) + " tab pages, " + std::to_string(items) + " combo-box items";
}

}  // namespace gui_startup_bench
