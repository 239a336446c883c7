// Counting a window's widgets by kind, page by page, with what they show, and the census's text form.
#include "widget_census.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

#include "vyri2c/core/errors.hpp"

namespace gui_startup_bench {

namespace {

// take_census walks the live widget tree through count_children, which sorts widgets with kind_of
// and keeps what leaf widgets show, in one CensusPage for the window and one for each tab page.
// census_text flattens that tree into lines through write_page, and parse_census rebuilds it
// through read_page, pulling from one shared Lines cursor. Writer and reader must agree on the
// sequence line by line, so a change to one needs the same change in the other. KIND_NAMES is
// indexed by WidgetKind and follows its order.
constexpr const char* KIND_NAMES[WIDGET_KINDS] = {"combo boxes", "line edits", "check boxes", "labels", "buttons",
                                                  "frames", "containers", "tab widgets", "other widgets"};
constexpr WidgetKind LEAF_KINDS[] = {WidgetKind::ComboBox, WidgetKind::LineEdit, WidgetKind::CheckBox,
                                     WidgetKind::Label, WidgetKind::Button};

// QLabel derives from QFrame, and all of these from QWidget, so plain frames and containers are
// matched by exact meta-object, not by cast. A subclass with its own meta-object, such as
// QScrollArea, is then Other instead of Frame.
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

// Holds only while the enum lists the leaf kinds, up to Button, before the rest. A new leaf kind
// also needs an entry in LEAF_KINDS and a case in shown_by, whose default casts to a button.
bool is_leaf(WidgetKind kind) { return kind <= WidgetKind::Button; }

// The static casts rely on kind being kind_of's answer for this same widget.
Shown shown_by(const QWidget& widget, WidgetKind kind) {
    switch (kind) {
    case WidgetKind::ComboBox: {
        const auto& box = static_cast<const QComboBox&>(widget);
        Shown items;
        for (int i = 0; i < box.count(); ++i) items.texts.push_back(box.itemText(i).toStdString());
        return items;
    }
    case WidgetKind::LineEdit:
        return {{static_cast<const QLineEdit&>(widget).text().toStdString()}};
    case WidgetKind::Label: {
        const auto& label = static_cast<const QLabel&>(widget);
        return {{label.text().toStdString()}, label.wordWrap()};
    }
    default:  // a check box or a button, the only leaf kinds left
        return {{static_cast<const QAbstractButton&>(widget).text().toStdString()}};
    }
}

void count_children(const QWidget& parent, CensusPage& page) {
    for (QObject* child : parent.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (!widget) continue;
        const WidgetKind kind = kind_of(*widget);
        ++page.counts[static_cast<int>(kind)];
        if (is_leaf(kind)) page.shown[static_cast<int>(kind)].push_back(shown_by(*widget, kind));
        // Children of frames and containers go to the same page, depth first, so nesting is
        // flattened. Leaves are not entered, and a tab widget only through its pages, which keeps
        // Qt's inner parts, such as an editable combo box's line edit, out of the counts.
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

// A text on one line: '%' and line breaks are written as %25, %0A and %0D. The plain window's child
// reads every text back before its window is timed, so reading must cost next to nothing.
std::string escaped(const std::string& text) {
    std::string line;
    for (char c : text) {
        // The percent sign must be escaped too: a text that really reads %0A is written as %250A
        // and comes back unchanged, not as a line break.
        if (c == '%') line += "%25";
        else if (c == '\n') line += "%0A";
        else if (c == '\r') line += "%0D";
        else line += c;
    }
    return line;
}

char escaped_character(std::string_view code) {
    if (code == "25") return '%';
    if (code == "0A") return '\n';
    vyri2c::require(code == "0D", "census text: unknown escape");
    return '\r';
}

std::string unescaped(std::string_view line) {
    std::string text;
    // The search restarts on what is left after each escape, so a decoded percent sign is not
    // taken for the start of another: %250A gives % and then the plain characters 0A.
    for (std::size_t escape = line.find('%'); escape != std::string_view::npos; escape = line.find('%')) {
        text += line.substr(0, escape);
        text += escaped_character(line.substr(escape + 1, 2));
        line.remove_prefix(std::min(escape + 3, line.size()));
    }
    text += line;
    return text;
}

constexpr std::string_view WRAPS = " wraps";

std::size_t count_of(std::string_view line) {
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), count);
    // The whole line must be digits: an empty line, 12x or -1 is refused.
    vyri2c::require(error == std::errc() && end == line.data() + line.size(), "census text: not a count");
    return count;
}

// The census text line by line.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    std::string_view next() {
        vyri2c::require(at_ < text_.size(), "census text cut short");
        const std::size_t end = std::min(text_.find('\n', at_), text_.size());
        const std::string_view line = text_.substr(at_, end - at_);
        // Steps past the line break. After a last line without one, at_ lies beyond the end and
        // the next call is refused.
        at_ = end + 1;
        return line;
    }

    std::size_t next_count() { return count_of(next()); }

private:
    // A view, not a copy: the text must outlive this object and the lines taken from it.
    std::string_view text_;
    std::size_t at_ = 0;
};

// One line of counts and title, then for each leaf its number of texts and the texts, then for
// each tab widget its number of pages and the pages. A wrapping label showing Gain becomes the
// lines "1 wraps" and "Gain"; an empty combo box is just "0".
void write_page(const CensusPage& page, std::string& out) {
    for (int count : page.counts) out += std::to_string(count) + ' ';
    out += escaped(page.title) + '\n';
    for (WidgetKind kind : LEAF_KINDS) {
        for (const auto& shown : page.shown_by(kind)) {
            out += std::to_string(shown.texts.size());
            if (shown.wraps) out += WRAPS;
            out += '\n';
            for (const auto& text : shown.texts) out += escaped(text) + '\n';
        }
    }
    for (const auto& pages : page.tab_widgets) {
        out += std::to_string(pages.size()) + '\n';
        for (const auto& inner : pages) write_page(inner, out);
    }
}

CensusPage read_page(Lines& lines) {
    CensusPage page;
    std::string_view head = lines.next();
    // Each number must be followed by a space, the last one too. What then remains of head is the
    // title, which may be empty or hold spaces and digits itself.
    for (int& count : page.counts) {
        const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), count);
        vyri2c::require(error == std::errc() && end < head.data() + head.size() && *end == ' ',
                        "census text: a page's counts are cut short");
        head.remove_prefix(static_cast<std::size_t>(end - head.data()) + 1);
    }
    page.title = unescaped(head);
    for (WidgetKind kind : LEAF_KINDS) {
        auto& widgets = page.shown[static_cast<int>(kind)];
        widgets.reserve(static_cast<std::size_t>(page.count(kind)));
        for (int widget = 0; widget < page.count(kind); ++widget) {
            auto& shown = widgets.emplace_back();
            std::string_view count_line = lines.next();
            shown.wraps = count_line.ends_with(WRAPS);
            if (shown.wraps) count_line.remove_suffix(WRAPS.size());
            shown.texts.resize(count_of(count_line));
            for (auto& text : shown.texts) text = unescaped(lines.next());
        }
    }
    for (int t = 0; t < page.count(WidgetKind::TabWidget); ++t) {
        // Makes the tab widget's pages empty, then fills them in the order written, each with its
        // own nested pages before the next begins.
        auto& inner = page.tab_widgets.emplace_back(lines.next_count());
        for (auto& inner_page : inner) inner_page = read_page(lines);
    }
    return page;
}

// Adds to the caller's totals, which must start at zero. Only tab pages count as pages: a tab
// widget of 3 pages, one of them holding a tab widget of 2, gives 5.
void add_up(const CensusPage& page, std::array<int, WIDGET_KINDS>& totals, int& pages, std::size_t& items) {
    for (int kind = 0; kind < WIDGET_KINDS; ++kind) totals[kind] += page.counts[kind];
    for (const auto& choices : page.shown_by(WidgetKind::ComboBox)) items += choices.texts.size();
    for (const auto& inner_pages : page.tab_widgets) {
        pages += static_cast<int>(inner_pages.size());
        for (const auto& inner : inner_pages) add_up(inner, totals, pages, items);
    }
}

}  // namespace

CensusPage take_census(const QWidget& window) {
    CensusPage root;
    root.width = window.width();
    root.height = window.height();
    count_children(window, root);
    return root;
}

std::string census_text(const CensusPage& root) {
    std::string out = std::to_string(root.width) + '\n' + std::to_string(root.height) + '\n';
    write_page(root, out);
    return out;
}

CensusPage parse_census(const std::string& text) {
    Lines lines(text);
    // Separate statements fix the order, since each call moves the cursor on: width, height, then
    // the root page.
    const std::size_t width = lines.next_count();
    const std::size_t height = lines.next_count();
    CensusPage root = read_page(lines);
    root.width = static_cast<int>(width);
    root.height = static_cast<int>(height);
    return root;
}

std::string census_summary(const CensusPage& root) {
    std::array<int, WIDGET_KINDS> totals{};
    int pages = 0;
    std::size_t items = 0;
    add_up(root, totals, pages, items);
    std::string summary;
    for (int kind = 0; kind < WIDGET_KINDS; ++kind)
        summary += std::to_string(totals[kind]) + " " + KIND_NAMES[kind] + ", ";
    return summary + std::to_string(pages) + " tab pages, " + std::to_string(items) + " combo-box items";
}

}  // namespace gui_startup_bench
