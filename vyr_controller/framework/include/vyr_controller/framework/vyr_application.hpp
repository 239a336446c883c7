// The program's QApplication: routes failures that escape any event handler to one handler.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace vyr_framework {

class VyrApplication final : public QApplication {
public:
    // Numbers are read and written with a decimal point, whatever the user's locale.
    VyrApplication(int& argc, char** argv);

    // Without a handler, failures propagate as usual.
    void set_failure_handler(std::function<void(std::exception_ptr)> handler);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::function<void(std::exception_ptr)> failure_handler_;
};

}  // namespace vyr_framework
