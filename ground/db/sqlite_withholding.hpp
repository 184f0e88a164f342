#pragma once
#include "ground/db/database.hpp"

#include <span>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db::sqlite {

/// Keeps a connection from reading some columns, by the engine's authorizer, which SQLite asks about every column that
/// a statement reads, whatever it reaches it through (a function, a view, a trigger), while it prepares it.
///
/// Such a column reads as NULL, so that a select of every column still shows the others, and nothing can be made of
/// it: no comparison, function or message holds what it holds. A statement that writes and reads one is refused once it
/// is prepared, by what SQLite says of it, rather than have it write NULL where it meant a copy; should it be prepared
/// anew as it runs, after another connection changed the schema, it would write NULL. Besides, the connection makes
/// nothing that other connections would run as their own, where no authorizer watches (a view, a trigger, a virtual
/// table), alters no table that holds such a column (a column renamed, or computed from it, would read it under another
/// name) and indexes none (the index's order would compare its values with those of rows of one's own), opens no other
/// database file (VACUUM INTO copies pages, past any authorizer) and cannot write the schema as text.
class Withholding {
public:
    Withholding(sqlite3* connection, std::span<const ColumnName> columns);
    Withholding(const Withholding&) = delete;
    Withholding& operator=(const Withholding&) = delete;
    ~Withholding();

    /// Before a statement is prepared.
    void begin();
    /// Once it has been prepared: throws the refusal of a statement that writes and read a withheld column.
    void check(sqlite3_stmt* statement) const;
    /// Whether the statement last prepared read a withheld column, which it got as NULL.
    [[nodiscard]] bool readAny() const { return !read_.isEmpty(); }
    /// Why the authorizer refused the statement that SQLite failed as not authorised.
    [[nodiscard]] const QString& refusal() const { return refusal_; }

private:
    static int authorize(void* self, int action, const char* first, const char* second, const char* schema,
                         const char* inner);
    int decide(int action, const char* first, const char* second, const char* schema);
    [[nodiscard]] bool isWithheld(const char* table, const char* column) const;
    [[nodiscard]] bool holdsWithheld(const char* table) const;
    /// Refuses what the statement does to a table that holds a withheld column, saying what it would do.
    int refuseOnWithheld(const char* table, const char* what);
    int refuse(const QString& why);

    sqlite3* connection_;
    std::vector<std::pair<std::string, std::string>> columns_; ///< table and column
    QString read_; ///< the first withheld column that the statement reads, as "TABLE.Column"
    QString refusal_;
};

} // namespace db::sqlite
