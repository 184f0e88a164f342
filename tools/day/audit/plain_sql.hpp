#pragma once

#include <QStringList>

#include <functional>

namespace audit {

using Rows = QList<QStringList>;

/// Runs one statement and gives every cell as text. Throws std::runtime_error.
using PlainSql = std::function<Rows(const QString& statement)>;

/// Straight through the driver, to a SQLite file ending in ".db", or to an ODBC data source as that user.
PlainSql connect(const QString& source, const QString& user = {}, const QString& password = {});

/// Copies a SQLite file page by page, as it stands. VACUUM INTO would rebuild the indexes, and some index a function
/// that only the programs define. Throws std::runtime_error.
void copyFile(const QString& from, const QString& to);

} // namespace audit
