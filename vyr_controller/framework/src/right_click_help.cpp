/*
 * Turns a right click on a tagged widget into a callback with the widget's id. bind stores the id
 * as a property on the widget, and eventFilter looks it up when a press arrives, so widgets may be
 * bound before or after the filter is installed.
 */
#include "vyr_controller/framework/right_click_help.hpp"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

namespace vyr_framework {

namespace {

constexpr const char* ID_PROPERTY = "vyr_right_click_id";

}  // namespace

RightClickHelp::RightClickHelp(std::function<void(const std::string&)> callback, QWidget* window)
    : QObject(window), callback_(std::move(callback)) {}

void RightClickHelp::bind(QWidget* widget, const std::string& widget_id) {
    widget->setProperty(ID_PROPERTY, QString::fromStdString(widget_id));
}

// The nearest id wins: the climb through the parents lets a click on an inner part count for the
// bound widget around it.
std::string RightClickHelp::id_at(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant id = w->property(ID_PROPERTY);
        if (id.isValid()) return id.toString().toStdString();
    }
    return {};
}

bool RightClickHelp::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::ContextMenu) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Each main window answers for its own widgets only.
    if (widget == nullptr || widget->window() != parent()) return false;
    if (type == QEvent::ContextMenu) {
        // The help replaces the context menu of bound widgets (a line edit's, say).
        return !id_at(widget).empty();
    }
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::RightButton) return false;
    QWidget* under_pointer = widget->childAt(press->position().toPoint());
    const std::string id = id_at(under_pointer != nullptr ? under_pointer : widget);
    // False lets the press go on to its widget; only a press that reached the callback is
    // swallowed.
    if (id.empty()) return false;
    callback_(id);
    return true;
}

}  // namespace vyr_framework
