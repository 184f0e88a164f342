/*
 * Takes one screenshot from the command line: module and file come first, and the remaining
 * arguments pass on unchecked. Exits with 2 for too few arguments, 1 when the screenshot throws.
 */
#include "tools/screen/screenshot.hpp"

#include <iostream>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    if (arguments.size() < 2) {
        std::cerr << "usage: screenshot MODULE FILE.png [WIDTHxHEIGHT] [KEY or TEXT...]\nmodules: "
                  << tools::screenNames().join(' ').toStdString() << '\n';
        return 2;
    }
    try {
        tools::takeScreenshot(arguments[0], arguments[1], arguments.mid(2));
    } catch (const std::exception& error) {
        std::cerr << "screenshot: " << error.what() << '\n';
        return 1;
    }
}
