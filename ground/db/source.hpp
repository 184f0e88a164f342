#pragma once

#include "ground/core/settings.hpp"

namespace db {

enum class Dialect { SqlServer, PostgreSql, Sqlite };

/// Where the database is. None of it is ever logged or shown.
struct Source {
    /// A file ending in ".db" or ".sqlite", an ODBC data source, or an ODBC connection string.
    QString name;
    QString user;
    QString password;
    /// How a file reaches the disk: through the program's own file layer (sqliteFiles()) over the system's, unless a
    /// test names a layer of its own to go beneath it or in its place.
    struct Files {
        QByteArray beneath;   ///< the name by which SQLite knows that layer; empty for the system's
        bool ownLayer = true; ///< the program's own layer stands over it
    } files;

    /// From the settings `datasource`, `dbuser` and `dbpassword`.
    static Source from(const Settings& settings, const QString& defaultName);

    [[nodiscard]] bool isFile() const;
};

} // namespace db
