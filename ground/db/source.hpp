#pragma once

#include "ground/core/settings.hpp"

#include <chrono>

namespace db {

enum class Dialect { SqlServer, PostgreSql, Sqlite };

/// Where the database is. None of it is ever logged or shown.
struct Source {
    /// A file ending in ".db" or ".sqlite", an ODBC data source, or an ODBC connection string.
    QString name;
    QString user;
    QString password;
    /// Of the role that the SQL console logs in as on a server (Database::withhold()).
    QString consolePassword;
    /// How a file reaches the disk: through SQLite's own file layer, unless a test names a layer of its own to go in
    /// its place.
    struct Files {
        QByteArray beneath; ///< the name by which SQLite knows that layer; empty for SQLite's own
    } files;
    /// How long a call may wait for the server's answer before the connection is taken for lost: a server that has
    /// stopped may still have its kernel acknowledge what is sent to it, so that only the client can tell.
    std::chrono::milliseconds answerLimit = defaultAnswerLimit;
    /// How long a connection to a server may lie silent before either end asks whether the other is still there: the
    /// client, so that a server gone away unheard is found out, and the server, so that a client gone so lets go of
    /// what it held.
    std::chrono::seconds keepalive = defaultKeepalive;
    /// How long the server lets a connection lie idle inside a transaction before it ends the connection: nobody waits
    /// with a transaction open, so only a program that vanished midway does, holding the rows that it had locked.
    std::chrono::seconds idleInTransaction = defaultIdleInTransaction;

    static constexpr std::chrono::seconds defaultAnswerLimit{30};
    static constexpr std::chrono::seconds defaultKeepalive{15};
    static constexpr std::chrono::seconds defaultIdleInTransaction{60};

    /// From the settings `datasource`, `dbuser`, `dbpassword`, `dbconsolepassword`, `dbtimeout`, `dbkeepalive` and
    /// `dbidleintransaction`, the last three in seconds.
    static Source from(const Settings& settings, const QString& defaultName);

    [[nodiscard]] bool isFile() const;
    /// The shop's file and those kept beside it, SQLite's and the reservations, each of which holds what the shop's
    /// does or lets whoever writes it hold every till back; none for a server.
    [[nodiscard]] QStringList filesOnDisk() const;

    /// The lines of a settings file from which from() reads this source back, the secrets included.
    [[nodiscard]] QString settingsLines() const;

    /// What an ODBC driver is given to connect as `asUser` with `withPassword`: the data source of that name, or the
    /// connection string that the name is, whose own user and password another user replaces.
    [[nodiscard]] QString odbcConnection(const QString& asUser, const QString& withPassword) const;
};

} // namespace db
