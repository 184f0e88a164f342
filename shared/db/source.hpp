#pragma once

#include "shared/core/settings.hpp"

namespace db {

enum class Dialect { SqlServer, PostgreSql, Sqlite };

/// Where the database is. None of it is ever logged or shown.
struct Source {
    /// A file ending in ".db" or ".sqlite", an ODBC data source, or an ODBC connection string.
    QString name;
    QString user;
    QString password;

    /// From the settings `datasource`, `dbuser` and `dbpassword`.
    static Source from(const Settings& settings, const QString& defaultName);

    [[nodiscard]] bool isFile() const;
};

} // namespace db
