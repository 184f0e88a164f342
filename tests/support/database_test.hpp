#pragma once

#include "shared/core/context.hpp"
#include "tests/support/printers.hpp"
#include "tests/support/recorders.hpp"
#include "tools/scratch/scratch_database.hpp"

/// The engine that this run of the tests is on: the variable TEST_ENGINE, else SQLite.
tools::Engine testEngine();

/// A test with an empty database of its own, and a context whose clock stands at ten in the morning.
class DatabaseTest : public testing::Test {
protected:
    DatabaseTest();
    ~DatabaseTest() override;

    static inline const QDate today{2026, 3, 16}; ///< a Monday

    tools::ScratchDatabase scratch{testEngine()};
    db::Database db{scratch.source()};
    ManualClock clock{QDateTime(today, QTime(10, 0))};
    Settings settings;
    RecordingOperator person{db};
    RecordingPrinter printer{db};
    Random random{1};
    Context context{db, clock, settings, person, printer, random, "CAJA1"};
};

/// For what only a server can show, such as row locks.
#define SKIP_UNLESS_ON_SERVER()                                                                                        \
    if (testEngine() == tools::Engine::Sqlite)                                                                         \
    GTEST_SKIP() << "needs a database server"
