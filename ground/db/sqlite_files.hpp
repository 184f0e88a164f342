#pragma once

namespace db {

/// The name under which SQLite finds the file layer that this program opens its databases through: the system's own,
/// which takes every write as SQLite makes it, but for the map that the database's file is read through, which it
/// makes once, ahead of the file's end.
const char* sqliteFiles();

/// The same layer over another that SQLite knows by that name, in place of the system's: a test's, that records what
/// reaches the disk. Null when there is no such layer.
const char* sqliteFilesOver(const char* beneath);

} // namespace db
