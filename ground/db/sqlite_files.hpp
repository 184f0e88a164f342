#pragma once

namespace db {

/// The name under which SQLite finds the file layer that this program opens its databases through: the system's own,
/// but for the write-ahead log, whose frames it writes together, and for the map of the database's file, which it
/// makes once, ahead of the file's end.
const char* sqliteFiles();

/// The same layer over another that SQLite knows by that name, in place of the system's: a test's, that records what
/// reaches the disk. Null when there is no such layer.
const char* sqliteFilesOver(const char* beneath);

} // namespace db
