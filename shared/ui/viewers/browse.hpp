#pragma once
#include "shared/db/database.hpp"

struct Context;

namespace ui {

/// The result with every column that could show a stored password turned to asterisks, so that no screen, file or
/// printer is given it. That is a column whose values come from a password column, under any name; a column of a
/// value worked out by a statement that names a table or a column that holds passwords, since an expression over one is
/// as easy to read, and the server's whole-row values read them without naming them; and a column named as one.
db::RawResult withoutPasswords(db::RawResult result, const QString& statement);

/// Shows the rows that a statement gave, read-only. Columns named as those that hold passwords are hidden behind
/// asterisks.
/// Without the `decimals` of each column, numbers show as many as they need.
void browse(Context& context, const QString& title, const db::RawResult& result, const std::vector<int>& decimals = {});

/// Shows every column of a table. The name reaches the database only as a quoted identifier.
void xbrowse(Context& context, const QString& table);

} // namespace ui
