#pragma once

#include "ground/core/clock.hpp"
#include "ground/core/operator.hpp"
#include "ground/core/random.hpp"
#include "ground/core/settings.hpp"

namespace db {
class Database;
}
namespace report {
class Printer;
}

/// Everything that a program takes from the world around it. There is no process-wide state, so several tills and
/// the daemon can run in one test. It owns nothing and is cheap to copy.
struct Context {
    db::Database& db;
    Clock& clock;
    Settings& settings;
    Operator& person;
    report::Printer& printer;
    Random& random;
    QString workstation; ///< the name that `LOGIN` knows this machine by
};
