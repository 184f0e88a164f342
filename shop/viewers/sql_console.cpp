/*
 * Runs typed statements on a connection of its own, opened from the shared one, so that what is
 * withheld here is set on this connection. Results and database errors both pass through the mask
 * before they leave.
 */
#include "shop/viewers/sql_console.hpp"

#include "schema/all_tables.hpp"
#include "schema/secrets.hpp"
#include "shop/viewers/tables.hpp"

namespace viewers {

SqlConsole::SqlConsole(const db::Database& shared) : connection_(shared.openAnother()) {}

db::RawResult SqlConsole::run(const QString& statement) {
    try {
        if (!withheld_) {
            db::Withheld withheld;
            for (const db::Column* secret : schema::secretColumns())
                withheld.columns.push_back({secret->table().tableName(), secret->name()});
            for (const db::Table* table : schema::allTables())
                withheld.tables << table->tableName();
            connection_->withhold(std::move(withheld));
            // Set only once `withhold` has returned: if it throws, the statement does not run and
            // the next call tries again.
            withheld_ = true;
        }
        return withoutPasswords(connection_->execSQL(statement), statement);
    } catch (const db::Error& error) {
        // Nothing that runs here reads a secret, so that no refusal can quote one: the mask is a second guard.
        throw withoutPasswords(error, statement);
    } catch (const std::bad_alloc&) {
        // Turned into a db::Error, so callers handle it like a refusal by the database.
        throw outOfMemory();
    }
}

db::Error SqlConsole::outOfMemory() {
    return {"53200", "La caja no tiene memoria para el resultado de la sentencia: elija menos filas o columnas"};
}

} // namespace viewers
