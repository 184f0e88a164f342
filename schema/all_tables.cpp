#include "schema/all_tables.hpp"

#include "declared_tables.inc" // made by the build

std::span<const db::Table* const> schema::allTables() {
    return declaredTables;
}
