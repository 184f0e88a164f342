#pragma once

namespace db {

/// The name under which SQLite finds the file layer that this program opens its databases through: the system's own,
/// but for the write-ahead log, whose frames it writes together.
const char* sqliteFiles();

} // namespace db
