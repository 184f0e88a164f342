#pragma once

struct sqlite3;

namespace db {

/// Gives a connection what SQLite lacks: exact arithmetic and ordering for numbers kept as text, and upper case
/// beyond ASCII.
void addSqliteFunctions(sqlite3* connection);

} // namespace db
