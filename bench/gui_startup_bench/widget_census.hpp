// The widgets of a window counted by kind, page by page of its tab widgets, as text a child process can take.
#pragma once

#include <array>
#include <string>
#include <vector>

class QWidget;

namespace gui_startup_bench {

// Widgets that carry others (frames, containers, tab widgets) are counted in the page they sit on;
// the insides of Qt's composite widgets (a tab bar, a combo box's line edit) are not counted.
enum class WidgetKind { ComboBox, LineEdit, CheckBox, Label, Button, Frame, Container, TabWidget, Other };
constexpr int WIDGET_KINDS = static_cast<int>(WidgetKind::Other) + 1;

struct CensusPage {
    std::string title;
    std::array<int, WIDGET_KINDS> counts{};
    int combo_items = 0;
    // One list of pages per tab widget of this page, in the order they were made.
    std::vector<std::vector<CensusPage>> tab_widgets;

    int count(WidgetKind kind) const { return counts[static_cast<int>(kind)]; }
};

// The window is the root page, with an empty title.
CensusPage take_census(const QWidget& window);

// One line per page with its counts and title; every page is followed by its tab widgets, each a
// line with its page count and then those pages.
std::string census_text(const CensusPage& root);
// Reads census_text's form back; any other text is a fault of this program (AssertionError).
CensusPage parse_census(const std::string& text);

// Every kind summed over all pages, as "73 combo boxes, 5 line edits, ...".
std::string census_summary(const CensusPage& root);

}  // namespace gui_startup_bench
