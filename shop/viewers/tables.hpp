#pragma once
#include "ground/db/database.hpp"

#include <variant>

struct Context;

namespace viewers {

/// The result with every column that could show a stored password turned to asterisks, so that no screen, file or
/// printer is given it. That is a column whose values come from a password column, under any name; a column of a
/// value worked out by a statement that names a table or a column that holds passwords, or that read one as the NULL
/// that a withholding connection gives, since an expression over one is as easy to read, and the server's whole-row
/// values read them without naming them; every column of a compound select that names one, since the database traces a
/// compound's columns by its first select alone; and a column named as one. Where the connection guards them at the
/// source, this is a second guard, which shows where a secret stood.
db::RawResult withoutPasswords(db::RawResult result, const QString& statement);
/// The database's refusal of the statement, with every value that its text quotes turned to asterisks when the
/// statement names a table or a column that holds passwords, as the columns of its result would be.
db::Error withoutPasswords(const db::Error& error, const QString& statement);

/// A table to be shown: its name as the database spells it, and all its rows, its passwords behind asterisks.
struct TableToBrowse {
    QString name;
    db::RawResult rows;
};
/// The table of that name, in any case, or why there is none to show. The name reaches the database only as a quoted
/// identifier.
std::variant<TableToBrowse, QString> tableToBrowse(Context& context, const QString& table);

} // namespace viewers
