#pragma once

#include "shared/db/database.hpp"

namespace db {

/// The statements that create the tables and their indexes.
QStringList ddl(Dialect dialect, std::span<const Table* const> tables);

/// Runs them, all or none.
void createTables(Database& database, std::span<const Table* const> tables);

} // namespace db
