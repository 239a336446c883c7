#include <QCoreApplication>

#include <iostream>

#include "vyrctl/cli.hpp"

int main(int argc, char** argv) {
    // Qt's serial port needs an application object for its notifiers.
    QCoreApplication app(argc, argv);
    return vyrctl::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, std::cin);
}
