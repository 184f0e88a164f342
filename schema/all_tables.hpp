#pragma once

#include "ground/db/table.hpp"

namespace db {
class Database;
}

namespace schema {

/// Every table of the shared database, by name.
std::span<const db::Table* const> allTables();

/// Brings a database that an earlier version made up to the tables as declared now: widens the numbers whose scale
/// grew, adds the recent parts and the indexes declared since.
void upgrade(db::Database& database);

} // namespace schema
