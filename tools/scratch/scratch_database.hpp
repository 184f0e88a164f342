#pragma once

#include "ground/db/database.hpp"

#include <QTemporaryDir>

namespace tools {

enum class Engine { Sqlite, Postgres };

/// "sqlite" or "postgres".
QString nameOf(Engine engine);

/// An empty database with the whole schema, for as long as this object lives: a file in a temporary folder, or a
/// database on the private server that ./dev starts and names in the variable SCRATCH_POSTGRES.
class ScratchDatabase {
public:
    explicit ScratchDatabase(Engine engine);
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    ~ScratchDatabase();

    /// Any number of connections may be opened on it, from any process.
    [[nodiscard]] const db::Source& source() const { return source_; }
    /// A path in a private folder that goes away with the database.
    [[nodiscard]] QString path(const QString& name = {}) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    QString serverDatabase_;
    db::Source source_;
};

} // namespace tools
