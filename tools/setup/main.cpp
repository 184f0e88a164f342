/*
 * Hands the arguments after the program's name to runSetup(), with the standard streams and the
 * system clock, and exits with its status.
 */
#include "tools/setup/commands.hpp"

#include <QCoreApplication>

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream errors(stderr);
    SystemClock clock;
    return tools::runSetup(QCoreApplication::arguments().mid(1), {in, out, errors}, clock);
}
