#pragma once

#include "ground/db/database.hpp"

namespace db {

/// The statements that create the tables and their indexes.
QStringList ddl(Dialect dialect, std::span<const Table* const> tables);

/// Runs them, all or none.
void createTables(Database& database, std::span<const Table* const> tables);

/// Creates the recent parts that the tables declare (sql::recentPart()) and a database made before them lacks, empty,
/// all or none; addMissingIndexes() then gives them their indexes.
void addMissingRecentParts(Database& database, std::span<const Table* const> tables);

/// Creates the indexes that the tables declare and a database made before them lacks, all or none. An index is known
/// by a name that follows from its place among its table's, so a table's new index is declared after the others.
void addMissingIndexes(Database& database, std::span<const Table* const> tables);

/// Gives the numbers of a database that an earlier version made the precision and scale that the tables declare now,
/// where their scale or precision grew: every value keeps its decimals, and the server refuses the change, all of it,
/// should a value have more whole digits than the new precision leaves.
void widenNumbers(Database& database, std::span<const Table* const> tables);

} // namespace db
