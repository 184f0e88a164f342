#pragma once

#include "ground/db/table.hpp"

namespace schema {

/// Every table of the shared database, by name.
std::span<const db::Table* const> allTables();

} // namespace schema
