#pragma once
#include "ground/db/database.hpp"

#include <memory>

namespace ui {

/// The connection on which a supervisor runs statements of his own. Every statement commits at once, and nothing typed
/// here holds a till's rows. Nothing that runs here can read a secret column (schema::secretColumns), however it is
/// written: on a file the connection withholds them (Database::withhold), and on PostgreSQL every statement runs as the
/// role `consola_sql`, which may read every column but those. What a select shows is masked besides
/// (withoutPasswords), as a second guard.
class SqlConsole {
public:
    explicit SqlConsole(const db::Database& shared);

    /// What the statement selected, masked. A db::Error when the database refuses it, or, on PostgreSQL, when the role
    /// is missing and cannot be made.
    db::RawResult run(const QString& statement);

private:
    db::RawResult runAsTheRole(const QString& statement);
    void prepareTheRole();

    std::unique_ptr<db::Database> connection_;
    bool withheldByTheFile_ = false;
    bool rolePrepared_ = false;
};

} // namespace ui
