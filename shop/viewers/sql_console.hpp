#pragma once
#include "ground/db/database.hpp"

#include <memory>

namespace ui {

/// The connection on which a supervisor runs statements of his own. Every statement commits at once, and nothing typed
/// here holds a till's rows. What a select shows comes with every stored password masked (withoutPasswords). On
/// PostgreSQL a select runs, besides, as the role `consola_sql`, which may read every column but the stored
/// passwords: a statement can build a name at the server, or read one through a function, past any check of its text.
class SqlConsole {
public:
    explicit SqlConsole(const db::Database& shared) : connection_(shared.openAnother()) {}

    /// What the statement selected, masked. A db::Error when the database refuses it, or, on PostgreSQL, when the role
    /// is missing and cannot be made.
    db::RawResult run(const QString& statement);

private:
    db::RawResult selectAsTheRole(const QString& statement);
    void prepareTheRole();

    std::unique_ptr<db::Database> connection_;
    bool rolePrepared_ = false;
};

} // namespace ui
