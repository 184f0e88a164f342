#pragma once

#include "ground/db/catalogue.hpp"

namespace db {

/// The statements that create the tables and their indexes.
QStringList ddl(Dialect dialect, std::span<const Table* const> tables);

/// Runs them, all or none.
void createTables(Database& database, std::span<const Table* const> tables);

/// What a database that an earlier version made lacks of the tables as declared now, as the statements that give it:
/// the numbers whose scale or precision grew (widened where they stand, every value keeping its decimals), the recent
/// parts (sql::recentPart()) and the indexes declared since. An index is known by a name that follows from its place
/// among its table's, so a table's new index is declared after the others.
struct Upgrade {
    QStringList tables;  ///< what changes a table: without it, a program may not find what it reads
    QStringList indexes; ///< what a program only runs slower without

    [[nodiscard]] bool isEmpty() const { return tables.isEmpty() && indexes.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return tables.size() + indexes.size(); }
    /// Every statement, those that change a table first.
    [[nodiscard]] QStringList statements() const { return tables + indexes; }
};

/// Empty when the tables are as declared: reading it changes nothing.
Upgrade upgradeOf(const Catalogue& catalogue, std::span<const Table* const> tables);
inline Upgrade upgradeOf(Database& database, std::span<const Table* const> tables) {
    return upgradeOf(readCatalogue(database), tables);
}

/// Runs the upgrade, all or none, and gives the statements that it ran. Each statement locks its table against
/// every program until the commit, so it is meant for a technician with the programs stopped: a table that one is
/// using is waited for `patience` at most, and then the whole upgrade is refused with the server's lock time-out. The
/// server refuses it too, all of it, should a number have more whole digits than its new precision leaves.
Upgrade upgrade(Database& database, std::span<const Table* const> tables, std::chrono::milliseconds patience);

} // namespace db
