#pragma once
#include "ground/db/database.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <span>

namespace db::postgres {

/// The role that a person's statements run as: it logs in on a connection of its own, and is a member of no role, so
/// that nothing it runs can become the program's own user or another; it reads every column of the shop but those
/// withheld, writes the shop's rows and makes tables of its own in its schema of the same name.
inline constexpr auto consoleRole = "consola_sql";

/// Runs a statement as it stands on a connection, and gives what it gave.
using Run = std::function<RawResult(const QString&)>;

/// Prepares, as the program's own user, what the role needs to run a person's statements, in a transaction of its
/// own: the role itself where the user may make it (logging in with `password`), its rights on the shop's tables,
/// the views of its schema where the withheld columns are asterisks, and the function that runs each statement,
/// which the program's user owns. Throws a db::Error when the role is missing and cannot be made, or could become
/// another role or make what the program's user would run (a function, a view, a trigger in a schema that it
/// searches): then the console runs nothing.
void prepareTheRole(const Run& run, std::span<const ColumnName> columns, const QString& password);

/// What a server's administrator runs, once in each of the shop's databases, for the role: its temporary files are
/// bounded; it may take none of the locks that the programs reserve their records with, which `programUser` may, and
/// keep no large object; it may write in no procedural language, which `programUser` may; and an event trigger bounds
/// the objects that it keeps and the locks that a statement of its holds, so that no statement fills the server's
/// table of locks. The program's user runs them itself where it is a superuser, which it should not be.
QStringList administratorsStatements(const QString& programUser);

/// Run as the role once it has logged in: takes back the settings that the role gave itself, by a statement of the
/// console's (ALTER ROLE … SET), which apply at each login and could open a road around its limits. True when it took
/// some back: they still apply to this login.
bool undoTheRolesOwnSettings(const Run& run);

/// Run as the role once it has logged in: throws a db::Error when its temporary files have no bound.
void checkTheSession(const Run& run);

/// The connection string that logs in as the role, on the server and database that `source` names.
QString roleConnection(const Source& source);

/// How a person's statement is run on the role's connection, in a transaction that ends with it.
struct Call {
    QString limit; ///< sets the time past which the server ends the statement and takes back what it did
    QString call;  ///< runs it inside the function, and gives the rows changed
    /// Reads the next rows of a select, which the call has already worked out, rowsFetchedTogether at most; empty for
    /// any other statement.
    QString fetch;
};

/// So that the rows of a select are read a few at a time, and no more of them than mostResultBytes.
inline constexpr int rowsFetchedTogether = 100;

/// Empty for a statement that would begin or end a transaction, which the console has none of: each statement is
/// one. A select's rows are all worked out inside the function, as the role.
std::optional<Call> callOf(const QString& statement, std::chrono::milliseconds limit);

} // namespace db::postgres
