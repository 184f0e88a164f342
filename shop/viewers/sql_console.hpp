#pragma once
#include "ground/db/database.hpp"

#include <memory>

namespace viewers {

/// The connection on which a supervisor runs statements of his own. Every statement commits at once, ends within the
/// connection's answer limit, and holds none of a till's rows. Nothing that runs here can read a secret column
/// (schema::secretColumns), however it is written, nor make what the programs would run: the connection withholds
/// them (Database::withhold), on PostgreSQL as the role `consola_sql`, which may read every column but those. What a
/// select shows is masked besides (withoutPasswords), as a second guard.
class SqlConsole {
public:
    explicit SqlConsole(const db::Database& shared);

    /// What the statement selected, masked. A db::Error when the database refuses it, or, on PostgreSQL, when the role
    /// is missing and cannot be made, cannot log in or could become another.
    /// A result larger than the memory that is left is refused with this, as a database's refusal, whatever
    /// engine it came from.
    db::RawResult run(const QString& statement);
    /// Hands the connection's calls that the server is slow to answer to `slowAnswers` (Database::watchAnswers).
    void watchAnswers(db::SlowAnswers* slowAnswers) { connection_->watchAnswers(slowAnswers); }
    /// What a statement whose result, or what is made of it, finds no memory is told.
    static db::Error outOfMemory();

private:
    std::unique_ptr<db::Database> connection_;
    bool withheld_ = false;
};

} // namespace viewers
