#include "shop/viewers/sql_console.hpp"

#include "schema/secrets.hpp"
#include "shop/viewers/tables.hpp"

namespace ui {

SqlConsole::SqlConsole(const db::Database& shared) : connection_(shared.openAnother()) {}

db::RawResult SqlConsole::run(const QString& statement) {
    try {
        if (!withheld_) {
            std::vector<db::ColumnName> secrets;
            for (const db::Column* secret : schema::secretColumns())
                secrets.push_back({secret->table().tableName(), secret->name()});
            connection_->withhold(std::move(secrets));
            withheld_ = true;
        }
        return withoutPasswords(connection_->execSQL(statement), statement);
    } catch (const db::Error& error) {
        // Nothing that runs here reads a secret, so that no refusal can quote one: the mask is a second guard.
        throw withoutPasswords(error, statement);
    }
}

} // namespace ui
