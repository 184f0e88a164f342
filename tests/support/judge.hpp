#pragma once

#include <QStringList>

struct Verdict {
    bool accepted; ///< it ended with status 0
    QString output;
    QString complaints; ///< what it wrote to standard error
};

/// Runs an outside program that reads one of our formats: our code never grades its own output.
/// Throws when the program is not installed.
Verdict judge(const QString& program, const QStringList& arguments);
