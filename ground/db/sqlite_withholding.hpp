#pragma once
#include "ground/db/database.hpp"

#include <chrono>
#include <memory>
#include <optional>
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
/// database file (VACUUM INTO copies pages, past any authorizer) and cannot write the schema as text. Of the shop's
/// tables it changes the rows alone: no index, column or table of theirs is made, altered or dropped, so that nothing
/// that it leaves in the file runs when another connection writes them; it makes what it likes of tables of its own.
///
/// What the connection runs between begin() and end() is a person's own statement, and it does no more than a select
/// of the shop's rows and a write of them needs: it calls only the functions of such a select (not the library's
/// pointers, as fts3_tokenizer() gives them), reads no virtual table but those that unfold a JSON value, changes no
/// setting of the connection or of the file (a journal mode or an exclusive lock would hold the other connections
/// out, and statistics of ANALYZE change how they all read), opens no transaction that would outlive it, and is
/// interrupted at its limit, which takes back what it wrote.
///
/// The engine looks at the clock only between its steps, and one call of a function is one step: so no text or blob on
/// the connection is longer than a stored fiscal document may be, a pattern of LIKE and GLOB is short, a search of
/// one text in another (instr, replace, trim, json_patch) compares no more pairs of bytes than a fraction of a second
/// takes, and printf pads to no width past the longest text. Each call then ends within a fraction of a second.
class Withholding {
public:
    Withholding(sqlite3* connection, const Withheld& withheld, std::chrono::milliseconds limit);
    Withholding(const Withholding&) = delete;
    Withholding& operator=(const Withholding&) = delete;
    ~Withholding();

    /// Before a statement of the person's is prepared; its limit starts.
    void begin();
    /// Once it has run, or failed.
    void end();
    /// Once it has been prepared: throws the refusal of a statement that writes and read a withheld column.
    void check(sqlite3_stmt* statement) const;
    /// Whether the statement last prepared read a withheld column, which it got as NULL.
    [[nodiscard]] bool readAny() const { return !read_.isEmpty(); }
    /// Why the authorizer refused the statement that SQLite failed as not authorised.
    [[nodiscard]] const QString& refusal() const { return refusal_; }
    /// The limit of a person's statement, past which it is interrupted.
    [[nodiscard]] std::chrono::milliseconds limit() const { return limit_; }

private:
    static int authorize(void* self, int action, const char* first, const char* second, const char* schema,
                         const char* inner);
    static int interruptsLate(void* self);
    [[nodiscard]] bool isOverdue() const;
    int decide(int action, const char* first, const char* second);
    /// What a person's statement may not do besides, as decide() judges it.
    int judgeOwn(int action, const char* first, const char* second);
    [[nodiscard]] bool isWithheld(const char* table, const char* column) const;
    [[nodiscard]] bool holdsWithheld(const char* table) const;
    /// Refuses what the statement does to a table that holds a withheld column, saying what it would do.
    int refuseOnWithheld(const char* table, const char* what);
    /// Refuses what the statement does to the definition of one of the shop's tables, saying what it would do.
    int refuseOnShops(const char* table, const char* what);
    int refuse(const QString& why);

    sqlite3* connection_;
    std::vector<std::pair<std::string, std::string>> columns_; ///< table and column
    std::vector<std::string> tables_;                          ///< the shop's
    QString read_; ///< the first withheld column that the statement reads, as "TABLE.Column"
    QString refusal_;
    std::vector<std::string> modules_; ///< of virtual tables, which a read names as its table
    std::chrono::milliseconds limit_;
    std::optional<std::chrono::steady_clock::time_point> deadline_; ///< of the person's statement that runs
    class BoundedCalls;
    std::unique_ptr<BoundedCalls> bounded_; ///< the functions whose one call could outlast the limit, bounded
};

} // namespace db::sqlite
