#pragma once

#include "ground/core/context.hpp"
#include "tests/support/printers.hpp"
#include "tests/support/recorders.hpp"
#include "tools/scratch/scratch_database.hpp"

/// The engine that this run of the tests is on: the variable TEST_ENGINE, else SQLite.
tools::Engine testEngine();

/// Has the database lack the column, as one that an older program made would, until the object ends: the column is
/// renamed away and back, so that what it holds and the indexes on it stay.
class MissingColumn {
public:
    MissingColumn(db::Database& database, const db::Column& column);
    MissingColumn(const MissingColumn&) = delete;
    MissingColumn& operator=(const MissingColumn&) = delete;
    ~MissingColumn();

private:
    void rename(const QString& from, const QString& to);

    db::Database& database_;
    const db::Column& column_;
};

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
