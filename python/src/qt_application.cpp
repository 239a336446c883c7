#include "qt_application.hpp"

#include <QCoreApplication>

#include <clocale>
#include <string>

namespace vyrpy {

void ensure_qt_application() {
    if (QCoreApplication::instance()) return;
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    // Qt keeps the arguments' address; the object lives as long as the interpreter.
    static int argc = 1;
    static char name[] = "vyr58641";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    std::setlocale(LC_ALL, locale.c_str());
}

}  // namespace vyrpy
