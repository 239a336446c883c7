// Help on right click: which widget id was clicked, also on greyed-out controls.
#pragma once

#include <QObject>
#include <functional>
#include <string>

class QWidget;

namespace vyr_framework {

// Watches the whole application for the window that is its parent: a right press on a widget of
// that window bound with an id, or on any widget inside it, calls the callback with the id
// instead of opening a context menu. Disabled widgets
// get no mouse events of their own, so the widget under the pointer is looked up from the
// widget that received the press.
class RightClickHelp final : public QObject {
public:
    RightClickHelp(std::function<void(const std::string&)> callback, QWidget* window);

    static void bind(QWidget* widget, const std::string& widget_id);
    // The id bound to the widget or its nearest ancestor; empty when none.
    static std::string id_at(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const std::string&)> callback_;
};

}  // namespace vyr_framework
