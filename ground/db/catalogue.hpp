#pragma once

#include "ground/db/database.hpp"

namespace db {

/// What the database lacks of the tables as declared, a line for each in Spanish: a table or a column that it does not
/// have, and a column whose type cannot hold what its declaration says. Empty when it has all of them. Read in one
/// statement from the database's own catalogue, so that a program can refuse to start before its first sale meets the
/// gap.
QStringList lacking(Database& database, std::span<const Table* const> tables);

} // namespace db
