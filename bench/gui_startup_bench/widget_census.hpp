// The widgets of a window counted by kind, page by page of its tab widgets, with what they show, as
// text a child process can take.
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

// What one leaf widget shows: a combo box its items, a label, line edit, check box or button its
// one text; a label may wrap its text to several lines.
struct Shown {
    std::vector<std::string> texts;
    bool wraps = false;
};

struct CensusPage {
    std::string title;
    // The window's size, on the root page only: a larger window is a larger surface to fill.
    int width = 0;
    int height = 0;
    std::array<int, WIDGET_KINDS> counts{};
    // Per kind, what each leaf widget of that kind shows, in the order they were counted.
    std::array<std::vector<Shown>, WIDGET_KINDS> shown;
    // One list of pages per tab widget of this page, in the order they were made.
    std::vector<std::vector<CensusPage>> tab_widgets;

    int count(WidgetKind kind) const { return counts[static_cast<int>(kind)]; }
    const std::vector<Shown>& shown_by(WidgetKind kind) const { return shown[static_cast<int>(kind)]; }
};

// The window is the root page, with an empty title and the window's size.
CensusPage take_census(const QWidget& window);

// Two lines with the window's width and height, then the root page: one line per page with its
// counts and title, then per leaf widget a line with its count of texts (and whether it wraps them)
// and those texts, one to a line; every page is followed by its tab widgets, each a line with its
// page count and then those pages.
std::string census_text(const CensusPage& root);
// Reads census_text's form back; any other text is a fault of this program (AssertionError).
CensusPage parse_census(const std::string& text);

// Every kind summed over all pages, as "73 combo boxes, 5 line edits, ...".
std::string census_summary(const CensusPage& root);

}  // namespace gui_startup_bench
