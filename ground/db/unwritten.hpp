#pragma once

#include "ground/db/row.hpp"

#include <functional>
#include <span>
#include <string>

// Rows that a connection's user holds in memory to write later, and the statements that must not miss them. Whoever
// makes a statement that must find them has the holder write them first. A holder installs itself on the connection,
// which asks it before each statement whether that statement may touch one of its rows. A developer's build stops the
// program at such a statement, naming it and the row: a statement that would read a row as it was before the holder
// changed it, or miss one that it has not written yet, is caught where it is made. The build that the shops run has
// the holder write what the statement may touch first, so that the books stay right, and says so on the standard
// error.
namespace db {

class Database;
struct Selection;

/// Of a condition over a row held in memory: unknown where the condition names what the row cannot tell, a column of
/// another table, a function or a subquery.
enum class Truth { False, Unknown, True };

/// How the database would judge the condition on the row, with SQL's three values: NULL compares as unknown, NOT of
/// unknown is unknown, AND is false with any false and OR true with any true. Only comparisons and IN of the row's own
/// columns with values are known; anything else is unknown, which leads the holder to write, never to miss a row.
Truth truthOf(const Condition& condition, const Row& row);

/// A held row: one that the database does not have yet, or one that it has as it was read or last written
/// (Row::storedValue()), with changes that are not written yet.
enum class Held { New, Changed };

/// What a statement is about to touch of one table: the rows that pass a condition, those under a key or the beginning
/// of one, or those whose keys the rows that it inserts would take. A statement of several tables is a touch of each.
class Touch {
public:
    /// An absent condition is every row.
    Touch(const Table& table, const Condition& where) : table_(&table), where_(&where) {}
    Touch(const Table& table, std::span<const Value> key) : table_(&table), key_(key) {}
    explicit Touch(std::span<const Row> inserted);
    /// An update of the changes of a row in memory, under the key that it was read or last written with: the held row
    /// that it is itself is written by it as it is held.
    explicit Touch(const Row& updated) : table_(&updated.table()), updated_(&updated) {}
    /// A statement that the layer cannot read, typed as it stands: it may touch any row of any table.
    static Touch anything() { return Touch(); }

    /// False only when the statement touches no row of the table.
    [[nodiscard]] bool mayTouchRowsOf(const Table& table) const { return anything_ || table_ == &table; }
    /// False only when the statement cannot touch the held row, or the row's key as an insert would meet it.
    [[nodiscard]] bool mayTouch(const Row& held, Held how) const;
    /// The statement in words, for one whose text is not at hand: its kind and table, and the key that it names.
    [[nodiscard]] std::string what() const;

private:
    Touch() : anything_(true) {}

    bool anything_ = false;
    const Table* table_ = nullptr;
    const Condition* where_ = nullptr;
    std::span<const Value> key_;
    std::span<const Row> inserted_;
    const Row* updated_ = nullptr;
};

/// What holds rows unwritten, to be asked before each statement of a connection that it is installed on
/// (HeldUntilTouched). What it writes itself goes unasked.
class UnwrittenRows {
public:
    virtual ~UnwrittenRows() = default;
    /// Spares the statement the working out of what it touches.
    [[nodiscard]] virtual bool holdsAny() const = 0;
    /// A held row that the statement may touch (Touch::mayTouch()); null when it can touch none.
    [[nodiscard]] virtual const Row* rowMetBy(const Touch& touch) const = 0;
    /// Writes what it holds that the statement may touch. What it throws, such as a key that was taken meanwhile, comes
    /// out of the statement, which is then not run.
    virtual void writeBeforeTouching(const Touch& touch) = 0;
};

/// What a connection does at a statement that may touch a held row that its maker did not have written.
enum class UnaskedTouch {
    Stop,  ///< stops the program, naming the statement and the row: a developer's build, and the tests
    Write, ///< has the holder write first, and says so on the standard error: the build that the shops run
};

/// Has the connection ask `rows` before each statement, for as long as it lives; several may be installed at once.
class HeldUntilTouched {
public:
    HeldUntilTouched(Database& database, UnwrittenRows& rows);
    HeldUntilTouched(const HeldUntilTouched&) = delete;
    HeldUntilTouched& operator=(const HeldUntilTouched&) = delete;
    ~HeldUntilTouched();

private:
    Database& database_;
    UnwrittenRows& rows_;
};

/// Within its scope the connection's statements go as if nothing were held. For the holder's own writes, and for a
/// reader whose answer the held rows cannot change or which counts them itself: it says why where it opens one.
class IgnoringUnwritten {
public:
    explicit IgnoringUnwritten(Database& database);
    IgnoringUnwritten(const IgnoringUnwritten&) = delete;
    IgnoringUnwritten& operator=(const IgnoringUnwritten&) = delete;
    ~IgnoringUnwritten();

private:
    Database& database_;
};

/// Names a statement that may touch a held row that its maker did not have written, and the row: `statement` is its
/// text, or empty where the touch is to tell what it is.
std::string unaskedTouch(const Touch& touch, std::string_view statement, const Row& held);

/// Calls `each` with every table that a query reads, and the condition that its rows of that table must pass: its own
/// table, each table that it joins and those of its subqueries, wherever they stand.
void forEachTouch(const Selection& selection, std::span<const Assignment> assignments,
                  const std::function<void(const Touch&)>& each);

} // namespace db
