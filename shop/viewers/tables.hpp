#pragma once
#include "ground/db/database.hpp"

struct Context;

namespace ui {

/// The result with every column that could show a stored password turned to asterisks, so that no screen, file or
/// printer is given it. That is a column whose values come from a password column, under any name; a column of a
/// value worked out by a statement that names a table or a column that holds passwords, since an expression over one is
/// as easy to read, and the server's whole-row values read them without naming them; every column of a compound select
/// that names one, since the database traces a compound's columns by its first select alone; and a column named as one.
db::RawResult withoutPasswords(db::RawResult result, const QString& statement);
/// The database's refusal of the statement, with every value that its text quotes turned to asterisks when the
/// statement names a table or a column that holds passwords, as the columns of its result would be.
db::Error withoutPasswords(const db::Error& error, const QString& statement);

/// Shows every column of a table, its passwords behind asterisks. The name reaches the database only as a quoted
/// identifier.
void browseTable(Context& context, const QString& table);

} // namespace ui
