#include "tests/support/database_test.hpp"

tools::Engine testEngine() {
    const bool onServer = qEnvironmentVariable("TEST_ENGINE") == nameOf(tools::Engine::Postgres);
    return onServer ? tools::Engine::Postgres : tools::Engine::Sqlite;
}

// A till keeps its own files in the test's folder: the tests that run beside it share their working folder.
DatabaseTest::DatabaseTest() {
    settings.setLocals("statefolder", scratch.path());
}
DatabaseTest::~DatabaseTest() = default;

namespace {
const QString renamedAway = "missing_column";
}

MissingColumn::MissingColumn(db::Database& database, const db::Column& column) : database_(database), column_(column) {
    rename(column.name(), renamedAway);
}

MissingColumn::~MissingColumn() {
    rename(renamedAway, column_.name());
}

void MissingColumn::rename(const QString& from, const QString& to) {
    database_.execSQL(
        QString("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
            .arg(database_.quoted(column_.table().tableName()), database_.quoted(from), database_.quoted(to)));
}
