#pragma once

#include "ground/db/database.hpp"

#include <QTemporaryDir>

namespace tools {

enum class Engine { Sqlite, Postgres };

/// "sqlite" or "postgres".
QString nameOf(Engine engine);

/// An empty database with the whole schema, for as long as this object lives: a file in a temporary folder, or a
/// database on the private server that ./dev starts, reached as a shop reaches its own: through an ODBC data source,
/// as a user who owns the tables and is no superuser, with the SQL console's role beside it.
class ScratchDatabase {
public:
    explicit ScratchDatabase(Engine engine);
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    ~ScratchDatabase();

    /// Any number of connections may be opened on it, from any process.
    [[nodiscard]] const db::Source& source() const { return source_; }
    /// The same database as the harness's own superuser, for what a test must do that no program may.
    [[nodiscard]] db::Source harnessSource() const;
    /// The lines of a settings file that name the database, as a program reads them (db::Source::from()).
    [[nodiscard]] QString settingsLines() const { return source_.settingsLines(); }
    /// A path in a private folder that goes away with the database.
    [[nodiscard]] QString path(const QString& name = {}) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    int dataSource_ = 0; ///< of those that ./dev names, 0 for a file
    db::Source source_;
};

} // namespace tools
