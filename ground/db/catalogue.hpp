#pragma once

#include "ground/db/database.hpp"

#include <map>
#include <set>

namespace db {

/// A column as the database's catalogue describes it.
struct Described {
    QString type;      ///< lower case
    int length = 0;    ///< of a text, 0 where unbounded
    int precision = 0; ///< of a number, 0 where unbounded
    int scale = 0;
};

/// What the database's own catalogue says of its tables, each name in lower case, as SQL Server and SQLite ignore their
/// case and PostgreSQL writes them so.
struct Catalogue {
    Dialect dialect = Dialect::Sqlite;
    std::map<QString, std::map<QString, Described>> columns; ///< by table and column
    std::set<QString> indexes;                               ///< none on SQL Server, whose tables are the others'
};

/// Read in two statements, so that a program's start can read it once for all that it checks.
Catalogue readCatalogue(Database& database);

/// What the database lacks of the tables as declared, a line for each in Spanish: a table or a column that it does not
/// have, and a column whose type cannot hold what its declaration says. Empty when it has all of them. Read in one
/// statement from the database's own catalogue, so that a program can refuse to start before its first sale meets the
/// gap.
QStringList lacking(const Catalogue& catalogue, std::span<const Table* const> tables);
inline QStringList lacking(Database& database, std::span<const Table* const> tables) {
    return lacking(readCatalogue(database), tables);
}

} // namespace db
