/*
 * Reads rows through prepared statements that are kept and run again with new parameters: find()
 * keeps its own for each table, while select() and count() look theirs up by a key text. read(),
 * write() and run() first call announce(), which refuses a doomed transaction and sends what
 * waits, and then make the driver call inside patiently(), which deals with locks.
 */
#include "ground/db/session.hpp"

#include "ground/db/layout.hpp"
#include "ground/db/node.hpp"
#include "ground/db/session_steps.hpp"

// A session's reads, and the statements that it prepares, keeps and runs.
namespace db {

std::vector<Row> Database::Session::select(const Selection& selection) {
    // Row locks last as long as their transaction, so without one they would be gone before the
    // caller could use the rows.
    if (selection.forUpdate && !inTransaction())
        throw std::logic_error(std::string("an update lock outside a transaction on ") + selection.table->tableName());
    const sql::Statement key = sql::select(dialect(), selection, sql::Text::Key);
    return read(cached(key.text, [&] { return prepare(selection); }), key.parameters);
}

std::optional<Row> Database::Session::find(const Table& table, const std::vector<Value>& key) {
    TableStatements& statements = statementsOf(table);
    if (key.size() != statements.key.size())
        throw std::logic_error(std::string("not the whole key of ") + table.tableName());

    std::vector<Parameter> parameters;
    parameters.reserve(key.size());
    // parameters.size() is the place of the key part in hand: 0 for the first column, 1 for the
    // second once one parameter is in.
    for (const Column* column : statements.key) {
        checkKeyPart(*column, key[parameters.size()]);
        parameters.push_back({column->kind(), key[parameters.size()]});
    }
    if (!statements.find.prepared) {
        Selection byKey{.table = &table};
        // The blanks only give the condition its form; the statement is kept for later keys, and
        // read() is given the parameters made above.
        for (const Column* column : statements.key)
            byKey.where = byKey.where && compare(*column, Comparison::Equal, parameter(column->blank(), *column));
        statements.find = prepare(byKey);
    }
    std::vector<Row> rows = read(statements.find, parameters);
    return rows.empty() ? std::nullopt : std::optional(std::move(rows.front()));
}

int Database::Session::count(const Selection& selection) {
    const sql::Statement key = sql::count(dialect(), selection, sql::Text::Key);
    Cached& counting = cached(key.text, [&] {
        Cached made = prepare(sql::count(dialect(), selection).text);
        made.layout = std::make_shared<const Layout>(Selection{.table = selection.table, .columns = {db::count()}});
        return made;
    });
    // front() relies on the count's answering with a row even when nothing matches, as SQL's does
    // without groups.
    return read(counting, key.parameters).front()[db::count()];
}

RawResult Database::Session::run(const QString& sql) {
    announce(sql.toStdString());
    ++writes_; // there is no telling
    return patiently([&] { return driver_->run(sql); });
}

Database::Session::Cached Database::Session::prepare(const std::string& sql) {
    // A driver may ask the server about the statement, and a statement that the server refuses is a failure of the
    // open part, which must have its savepoint to go back to.
    if (inTransaction())
        sendPending();
    // The layout stays null, which read() cannot take: whoever prepares a statement for reading
    // fills it in, as prepare(selection) does.
    return {sql, patiently([&] { return driver_->prepare(sql); }), nullptr};
}

Database::Session::Cached Database::Session::prepare(const Selection& selection) {
    Cached made = prepare(sql::select(dialect(), selection).text);
    made.layout = std::make_shared<const Layout>(selection);
    return made;
}

Database::Session::TableStatements& Database::Session::statementsOf(const Table& table) {
    // References into an unordered_map outlive later insertions, so a caller may hold its entry
    // while other tables are added.
    const auto [entry, isNew] = tables_.try_emplace(&table);
    if (isNew) {
        entry->second.columns = table.columns();
        entry->second.key = table.keyColumns();
    }
    return entry->second;
}

std::vector<Row> Database::Session::read(Cached& statement, std::span<const Parameter> parameters) {
    announce(statement.sql);
    auto cells =
        patiently([&] { return statement.prepared->read(parameters, statement.layout->kinds()); }, statement.sql);
    std::vector<Row> rows;
    rows.reserve(cells.size());
    for (std::vector<Value>& row : cells)
        rows.emplace_back(statement.layout, std::move(row));
    return rows;
}

int Database::Session::write(Cached& statement, std::span<const Parameter> parameters) {
    announce(statement.sql);
    const qint64 rows = patiently([&] { return statement.prepared->write(parameters); }, statement.sql);
    // Reached only when the driver call succeeds, so a write that throws adds nothing here, unlike
    // run(), which counts one beforehand.
    writes_ += rows;
    return static_cast<int>(rows);
}

void Database::Session::control(std::string_view sql) {
    sendPending();
    send(sql);
}

void Database::Session::announce(std::string_view sql) {
    // Refusing comes first, so that a doomed transaction sends nothing from here, not even what
    // waits.
    refuseIfDoomed();
    // What waits for a statement goes first, and is counted first.
    sendPending();
    ++statementCount_;
    if (observer_)
        observer_(sql);
}

void Database::Session::refuseIfDoomed() const {
    // Some failures end the transaction on the server, and a later write would then commit on its own.
    if (doomed_)
        throw std::logic_error("a statement in a transaction of which a part failed or was abandoned");
}

} // namespace db
