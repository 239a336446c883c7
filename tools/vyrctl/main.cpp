#include <QCoreApplication>

#include <iostream>

#include "vyrctl/cli.hpp"
#include "vyri2c/core/numeric_locale.hpp"

int main(int argc, char** argv) {
    // Qt's serial port needs an application object for its notifiers.
    QCoreApplication app(argc, argv);
    vyri2c::use_c_numeric_locale();
    return vyrctl::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, std::cin);
}
