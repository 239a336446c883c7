// What a user does with the window, done through its widgets: find a control by its object name,
// choose, type, click, and let the window handle what that set off.
#pragma once

#include <QWidget>
#include <string>

#include "vyri2c/core/errors.hpp"

class QTabWidget;

namespace screenshots {

// The widget named so under the parent; AssertionError naming it when there is none, since the
// window no longer has what a picture shows.
template <class T>
T& part(const QWidget& parent, const std::string& name) {
    auto* found = parent.findChild<T*>(QString::fromStdString(name));
    vyri2c::require(found != nullptr, "the window has no " + name + " to show");
    return *found;
}

// Lets the window handle the events that the last action posted.
void settle();

void click(const QWidget& parent, const std::string& name);
// Picks a choice of a combo box from its list.
void choose(const QWidget& parent, const std::string& name, const std::string& choice);
// Replaces the text of an entry key by key, then Enter.
void type_into(const QWidget& parent, const std::string& name, const std::string& text);
// Selects the tab with that title.
void select_tab(QTabWidget& tabs, const std::string& title);

}  // namespace screenshots
