#pragma once

#include "ground/db/driver.hpp"

/// The text of statements in each dialect. Nothing here touches a database.
namespace db::sql {

struct Statement {
    std::string text;
    std::vector<Parameter> parameters;
};

enum class Text {
    Sql,
    /// What tells one statement from another, with the same parameters: each table and column by its address, and one
    /// mark for a table's usual columns. It is no SQL, but it is short and quick to make, and a statement is found
    /// among the prepared ones by it at every run.
    Key,
};

/// On SQLite a table may keep its newest rows in a table of their own, its recent part (Table::recentPartName()):
/// inserts go there, reads read both parts as one table, updates and deletes are written for each part, and
/// moveRecentRows() moves the rows among the rest now and then.
enum class Part { Main, Recent };
/// The name of the table's recent part where the dialect keeps one; null where the table is kept whole.
const char* recentPart(Dialect dialect, const Table& table);

Statement select(Dialect dialect, const Selection& selection, Text text = Text::Sql);
/// How many rows select() would give.
Statement count(Dialect dialect, const Selection& selection, Text text = Text::Sql);
/// Of one part of a table that has a recent part; its main part is the table's own name.
Statement update(Dialect dialect, const Selection& selection, const std::vector<Assignment>& assignments,
                 Text text = Text::Sql, Part part = Part::Main);
Statement remove(Dialect dialect, const Selection& selection, Text text = Text::Sql, Part part = Part::Main);
/// Copies the rows of the table's recent part into its main part, in the order of the table's first index. Only where
/// recentPart().
std::string moveRecentRows(Dialect dialect, const Table& table);
/// What an insert does with a row whose key or unique value is taken.
enum class TakenKey {
    LeftOut, ///< where the dialect allows, the row stays out, and the insert's count tells
    Fails,   ///< the whole statement fails: for rows that their writer vouches for, which it need not count
};
/// Takes one parameter for each column in the table's order, a Serial apart, for each of the rows.
std::string insert(Dialect dialect, const Table& table, std::size_t rows = 1, TakenKey taken = TakenKey::LeftOut);
/// Whether the dialect takes an insert of so many rows a column at a time, each column's values as one array that the
/// server spreads back into rows: the statement then keeps its shape whatever its rows, so that the server plans it
/// once, and takes a parameter for each column where rows of values take one for each cell. A few rows go as rows of
/// values all the same: the server reads each array anew at every run, which cost a posted sale's few rows of a table
/// more than their values.
bool insertsColumns(Dialect dialect, std::size_t rows);
/// As insert(), for any number of rows, taking one array for each column that insert() takes a parameter for. Only
/// where insertsColumns() for some number of rows.
std::string insertColumns(Dialect dialect, const Table& table, TakenKey taken = TakenKey::LeftOut);
/// The most rows that one insert() of a row of so many parameters may carry.
std::size_t mostRowsInserted(Dialect dialect, std::size_t parametersPerRow);
/// The most parameters that one statement may take.
std::size_t mostParameters(Dialect dialect);

/// Rows of one table among those that insertTogether() writes.
struct InsertPart {
    const Table* table;
    std::size_t rows; ///< none where insertsColumns(), as the statement is the same for any number
};
/// The insert of one part's rows, by columns where the dialect takes them so.
std::string insert(Dialect dialect, const InsertPart& part, TakenKey taken = TakenKey::LeftOut);
/// Whether the dialect writes rows of several tables in one statement: on a server each statement is a round trip,
/// and a posted document writes four tables one after the other, reading nothing between them.
bool insertsTogether(Dialect dialect);
/// Takes the parameters of insert() for each part in turn, and gives one row with the number of rows that each part
/// wrote, a taken key leaving its row out as insert() does. Only where insertsTogether().
std::string insertTogether(Dialect dialect, std::span<const InsertPart> parts);
/// Whether the dialect takes so many updates of one form, those whose text differs only in their parameters' values,
/// as one statement for any number of them, each parameter's values as one array with an element for each update: a
/// batch's end changes a varying number of rows of each table, and a part for each row would give its statement a
/// shape for each count of them. A few go as written all the same, as a few rows of an insert go as values: the server
/// cannot tell how many rows the arrays hold, and plans a statement by columns anew at every run, which cost a
/// confirmation's or a posted sale's few updates more than writing them.
bool updatesColumns(Dialect dialect, std::size_t updates);
/// As update(), taking one array for each parameter that update() takes, the elements of each array in the same order.
/// Its rows come back as the places of the updates that wrote them, counted from 1. Only where updatesColumns() for
/// some number of updates.
Statement updateColumns(Dialect dialect, const Selection& selection, const std::vector<Assignment>& assignments);
/// A statement that writes, for together().
struct Write {
    std::string text;
    /// An updateColumns(), whose count is the places of its rows, each as often as it wrote one, in a text.
    bool byColumns = false;
    /// Whether the statement gives its count: an insert that fails whole at a taken key needs none.
    bool counted = true;
};
/// Statements that write, each taking its own parameters in turn, as one statement that gives one row with the number
/// of rows that each counted one wrote, or no row where none is counted. Only where insertsTogether(); no two may
/// write the same row, as the statement does not say in which order they run, and none sees what another wrote.
std::string together(Dialect dialect, std::span<const Write> writes);
/// The counts of each update of an updateColumns() among `updates`, from what together() gave for it.
std::vector<int> countsByPlace(const Value& places, std::size_t updates);

// Reservations on SQL Server. Each takes the name and gives one number, negative for a refusal. NOCOUNT keeps the
// procedures' own counts from arriving ahead of it.
inline constexpr auto sqlServerReserve =
    "SET NOCOUNT ON; DECLARE @outcome int; EXEC @outcome = sp_getapplock @Resource = ?, @LockMode = 'Exclusive', "
    "@LockOwner = 'Session', @LockTimeout = 0; SET NOCOUNT OFF; SELECT @outcome";
inline constexpr auto sqlServerRelease =
    "SET NOCOUNT ON; DECLARE @outcome int; EXEC @outcome = sp_releaseapplock @Resource = ?, @LockOwner = 'Session'; "
    "SET NOCOUNT OFF; SELECT @outcome";

/// A name of the schema. PostgreSQL gets it in lower case, so that a person can type it unquoted on every dialect.
std::string identifier(Dialect dialect, std::string_view name);
/// identifier(), written at the end of `text`.
void appendIdentifier(std::string& text, Dialect dialect, std::string_view name);
/// db::nameKey() of a column, as an index names it.
std::string nameKey(Dialect dialect, const Column& column);
/// The literal for 0, no text or the empty date.
std::string_view blankLiteral(Dialect dialect, Kind kind);

} // namespace db::sql
