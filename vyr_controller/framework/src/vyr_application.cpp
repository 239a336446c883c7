#include "vyr_controller/framework/vyr_application.hpp"

#include "vyri2c/core/numeric_locale.hpp"

namespace vyr_framework {

VyrApplication::VyrApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // QApplication sets the user's locale; the C library must keep reading "0.5" as a number.
    vyri2c::use_c_numeric_locale();
}

void VyrApplication::set_failure_handler(std::function<void(std::exception_ptr)> handler) {
    failure_handler_ = std::move(handler);
}

bool VyrApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!failure_handler_) throw;
        failure_handler_(std::current_exception());
        return false;
    }
}

}  // namespace vyr_framework
