#include "schema/all_tables.hpp"

#include "declared_tables.inc" // made by the build
#include "ground/db/ddl.hpp"

std::span<const db::Table* const> schema::allTables() {
    return declaredTables;
}

void schema::upgrade(db::Database& database) {
    db::widenNumbers(database, allTables());
    db::addMissingRecentParts(database, allTables());
    db::addMissingIndexes(database, allTables());
}
