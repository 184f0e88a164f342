#pragma once
#include "ground/core/clock.hpp"

#include <QStringList>
#include <QTextStream>

namespace tools {

struct Console {
    QTextStream& in;
    QTextStream& out;
    QTextStream& errors;
};

/// Runs one command of the setup tool and gives its exit status. Without arguments it lists them.
int runSetup(const QStringList& arguments, const Console& console, Clock& clock);

} // namespace tools
