#include "ground/db/session.hpp"

#include "ground/db/layout.hpp"
#include "ground/db/node.hpp"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <numeric>
#include <thread>

namespace db {
namespace {

constexpr std::chrono::milliseconds pauseBeforeRetry{20};

/// Filters and changed columns combine into many statements over a long day; the server holds each one.
constexpr std::size_t mostCachedStatements = 2000;

bool isUnique(const Column& column) {
    return column.isKey() || std::ranges::any_of(column.table().indexes(), [&](const Index* index) {
               return index->isUnique() && std::ranges::count(index->columns(), &column) > 0;
           });
}

QString computedColumns(const std::vector<Assignment>& assignments) {
    QStringList names;
    for (const Assignment& assignment : assignments) {
        if (assignment.expression)
            names += assignment.column->fullName();
    }
    return names.join(" o ");
}

void refuseJoins(const Selection& selection) {
    if (!selection.joins.empty() || selection.limit)
        throw std::logic_error("a write takes no join and no limit; use db::exists()");
}

/// The table whose rows one of our statements waits for: the one that it locks or writes, or the one that it reads.
/// Empty for a statement that names none.
QString tableOfStatement(std::string_view sql) {
    static const std::array<QRegularExpression, 3> named{
        QRegularExpression(R"(FOR UPDATE OF\s+["\[]?(\w+))"),
        QRegularExpression(R"(^\s*(?:UPDATE|INSERT\s+INTO|DELETE\s+FROM)\s+["\[]?(\w+))"),
        QRegularExpression(R"(\bFROM\s+["\[]?(\w+))"),
    };
    const QString text = QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size()));
    for (const QRegularExpression& expression : named) {
        if (const QRegularExpressionMatch match = expression.match(text); match.hasMatch())
            return match.captured(1).toUpper();
    }
    return {};
}

/// A connection's name as someone who waits for it is shown it: every character that does not print (a line break,
/// an escape, a change of writing direction) is a "?", as a server makes it of each one that it cannot show.
QString shownName(const QString& name) {
    QString shown = name;
    for (QChar& character : shown)
        if (!character.isPrint())
            character = '?';
    return shown;
}

} // namespace

template <class Step>
auto Database::Session::patiently(Step step, std::string_view sql) {
    // A wait that makes a transaction start again ends with it instead (Database::transact).
    bool waitedHere = false;
    for (;;) {
        try {
            auto result = step();
            if (waitedHere)
                endWait();
            return result;
        } catch (const DuplicateKey&) {
            throw;
        } catch (const LockTimeout& error) {
            if (locks_ == Locks::GiveUp) {
                doomed_ = inTransaction();
                throw;
            }
            if (patience_) {
                // On a file one writer holds it all, whatever the table.
                held_ = dialect() == Dialect::Sqlite ? QString() : tableOfStatement(sql);
                // A server may have taken the whole transaction back, and a person must not be kept waiting inside
                // one: it starts again once the person has seen the wait (Database::transact), if it can.
                if (inTransaction()) {
                    doomed_ = true;
                    if (restarts_)
                        throw;
                    throw Abandoned(error, {held_, {}}, false);
                }
                bearWait(error);
                waitedHere = true;
                continue; // the attempt has waited already
            }
        } catch (const Deadlock&) {
            if (inTransaction()) {
                doomed_ = true;
                throw;
            }
        } catch (const Error&) {
            doomed_ = inTransaction();
            throw;
        }
        std::this_thread::sleep_for(pauseBeforeRetry);
    }
}

template <class Prepare>
Database::Session::Cached& Database::Session::cached(const std::string& key, Prepare prepare) {
    if (const auto found = statements_.find(key); found != statements_.end())
        return found->second;
    if (statements_.size() >= mostCachedStatements && !inTransaction())
        statements_.clear();
    return statements_.emplace(key, prepare()).first->second;
}

std::vector<Row> Database::Session::select(const Selection& selection) {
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
    for (const Column* column : statements.key) {
        checkKeyPart(*column, key[parameters.size()]);
        parameters.push_back({column->kind(), key[parameters.size()]});
    }
    if (!statements.find.prepared) {
        Selection byKey{.table = &table};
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
    return read(counting, key.parameters).front()[db::count()];
}

bool Database::Session::insert(const Row& row) {
    TableStatements& statements = statementsOf(row.table());
    if (!statements.insert.prepared)
        statements.insert = prepare(sql::insert(dialect(), row.table()));

    std::vector<Parameter> parameters;
    parameters.reserve(statements.columns.size());
    addInsertParameters(statements, row, parameters);
    try {
        return write(statements.insert, parameters) > 0;
    } catch (const DuplicateKey&) {
        return false;
    }
}

int Database::Session::insert(std::span<const Row> rows) {
    if (rows.empty())
        return 0;
    const Table& table = rows.front().table();
    if (std::ranges::any_of(rows, [&](const Row& row) { return &row.table() != &table; }))
        throw std::logic_error(std::string("rows of another table among those of ") + table.tableName());

    TableStatements& statements = statementsOf(table);
    const std::size_t mostRows = sql::mostRowsInserted(dialect(), parametersPerRow(statements));
    int written = 0;
    for (std::size_t first = 0; first < rows.size(); first += mostRows)
        written += insertTogether(statements, rows.subspan(first, std::min(mostRows, rows.size() - first)));
    return written;
}

/// One statement for all of them, where a taken key leaves its row out as it does for one row. SQL Server refuses the
/// whole statement instead, and the rows then go one by one to tell the taken keys from the rest.
int Database::Session::insertTogether(TableStatements& statements, std::span<const Row> rows) {
    if (rows.size() == 1)
        return insert(rows.front()) ? 1 : 0;
    const bool byColumns = sql::insertsColumns(dialect());
    Cached& statement = statements.inserts[byColumns ? 0 : rows.size()];
    if (!statement.prepared)
        statement = prepare(sql::insert(dialect(), {&rows.front().table(), byColumns ? 0 : rows.size()}));

    std::vector<Parameter> parameters;
    if (byColumns) {
        addColumnParameters(statements, rows, parameters);
    } else {
        parameters.reserve(statements.columns.size() * rows.size());
        for (const Row& row : rows)
            addInsertParameters(statements, row, parameters);
    }
    try {
        return write(statement, parameters);
    } catch (const DuplicateKey&) {
        return static_cast<int>(std::ranges::count_if(rows, [this](const Row& row) { return insert(row); }));
    }
}

std::vector<sql::InsertPart> Database::Session::shapeOf(std::span<const std::span<const Row>> parts,
                                                        std::size_t& parameterCount) {
    std::vector<sql::InsertPart> shape;
    for (const std::span<const Row> rows : parts) {
        if (rows.empty())
            continue;
        const Table& table = rows.front().table();
        if (std::ranges::any_of(rows, [&](const Row& row) { return &row.table() != &table; }))
            throw std::logic_error(std::string("rows of another table among those of ") + table.tableName());
        const bool byColumns = sql::insertsColumns(dialect());
        shape.push_back({&table, byColumns ? 0 : rows.size()});
        parameterCount += parametersPerRow(statementsOf(table)) * (byColumns ? 1 : rows.size());
    }
    return shape;
}

std::string Database::Session::keyOf(std::string key, std::span<const sql::InsertPart> shape) {
    for (const sql::InsertPart& part : shape)
        key.append(reinterpret_cast<const char*>(&part), sizeof part);
    return key;
}

void Database::Session::addInsertParameters(std::span<const std::span<const Row>> parts,
                                            std::vector<Parameter>& parameters) {
    for (const std::span<const Row> rows : parts) {
        if (rows.empty())
            continue;
        const TableStatements& statements = statementsOf(rows.front().table());
        if (sql::insertsColumns(dialect())) {
            addColumnParameters(statements, rows, parameters);
            continue;
        }
        for (const Row& row : rows)
            addInsertParameters(statements, row, parameters);
    }
}

void Database::Session::addColumnParameters(const TableStatements& statements, std::span<const Row> rows,
                                            std::vector<Parameter>& parameters) {
    std::vector<const Value*> values(rows.size());
    for (const Column* column : statements.columns) {
        if (column->kind() == Kind::Serial)
            continue;
        const Value blank = column->blank();
        std::ranges::transform(rows, values.begin(), [&](const Row& row) {
            const Value* value = row.find(*column);
            return value ? value : &blank;
        });
        parameters.push_back({Kind::LongText, arrayText(column->kind(), values)});
    }
}

std::vector<int> Database::Session::insertTogether(std::span<const std::span<const Row>> parts) {
    std::vector<int> written(parts.size());
    std::size_t parameterCount = 0;
    const std::vector<sql::InsertPart> shape = shapeOf(parts, parameterCount);
    if (shape.size() < 2 || !sql::insertsTogether(dialect())) {
        for (std::size_t part = 0; part < parts.size(); ++part)
            written[part] = insert(parts[part]);
        return written;
    }
    if (parameterCount > sql::mostParameters(dialect()))
        return writeTogether(parts, {}); // in as few statements as take them

    // The shape is the statement's key: its tables, and the rows of each.
    Cached& statement = cached(keyOf("WITH", shape), [&] { return prepare(sql::insertTogether(dialect(), shape)); });
    std::vector<Parameter> parameters;
    parameters.reserve(parameterCount);
    addInsertParameters(parts, parameters);
    announce(statement.sql);
    const std::vector<Kind> counts(shape.size(), Kind::Integer);
    const std::vector<Value> counted =
        patiently([&] { return statement.prepared->read(parameters, counts); }, statement.sql).at(0);
    auto count = counted.begin();
    for (std::size_t part = 0; part < parts.size(); ++part) {
        if (!parts[part].empty())
            written[part] = static_cast<int>((count++)->number().toInt());
        writes_ += written[part];
    }
    return written;
}

std::size_t Database::Session::parametersPerRow(const TableStatements& statements) {
    return static_cast<std::size_t>(
        std::ranges::count_if(statements.columns, [](const Column* column) { return column->kind() != Kind::Serial; }));
}

void Database::Session::addInsertParameters(const TableStatements& statements, const Row& row,
                                            std::vector<Parameter>& parameters) {
    for (const Column* column : statements.columns) {
        if (column->kind() == Kind::Serial)
            continue;
        // One look for each column: a posting inserts a few hundred cells a sale.
        const Value* value = row.find(*column);
        parameters.push_back({column->kind(), value ? *value : column->blank()});
    }
}

int Database::Session::update(const Selection& selection, const std::vector<Assignment>& assignments) {
    refuseJoins(selection);
    if (!sql::recentPart(dialect(), *selection.table))
        return update(selection, assignments, sql::Part::Main);
    return update(selection, assignments, sql::Part::Main) + update(selection, assignments, sql::Part::Recent);
}

int Database::Session::update(const Selection& selection, const std::vector<Assignment>& assignments, sql::Part part) {
    const sql::Statement key = sql::update(dialect(), selection, assignments, sql::Text::Key, part);

    // PostgreSQL gives up the whole transaction at a duplicate key, unless there is a point to go back to.
    const bool guarded = dialect() == Dialect::PostgreSql && inTransaction() &&
                         std::ranges::any_of(assignments, [](const Assignment& a) { return isUnique(*a.column); });
    if (guarded)
        control("SAVEPOINT before_key_change");
    try {
        const auto prepareText = [&] {
            return prepare(sql::update(dialect(), selection, assignments, sql::Text::Sql, part).text);
        };
        return write(cached(key.text, prepareText), key.parameters);
    } catch (const DuplicateKey&) {
        if (guarded)
            control("ROLLBACK TO SAVEPOINT before_key_change");
        return 0;
    } catch (const OutOfRange& error) {
        // The servers do not say which column it was.
        throw OutOfRange(error.number(), "El resultado no cabe en " + computedColumns(assignments));
    }
}

std::vector<Value> Database::Session::countsOf(Cached& statement, std::span<const Parameter> parameters,
                                               std::span<const Kind> counts,
                                               const std::function<std::vector<Assignment>()>& assignments) {
    announce(statement.sql);
    try {
        return patiently([&] { return statement.prepared->read(parameters, counts); }, statement.sql).at(0);
    } catch (const OutOfRange& error) {
        // The servers do not say which column it was.
        throw OutOfRange(error.number(), "El resultado no cabe en " + computedColumns(assignments()));
    }
}

std::vector<int> Database::Session::updateTogether(std::span<const Update> updates) {
    std::vector<int> written(updates.size());
    std::vector<std::size_t> together;
    for (std::size_t at = 0; at < updates.size(); ++at) {
        // A new key or unique value may be taken, which only an update of its own tells apart without dooming the
        // transaction; and where each statement is no round trip, one for each row costs nothing more.
        if (!sql::insertsTogether(dialect()) || changesUniqueColumn(updates[at]))
            written[at] = update(updates[at].rows.selection(), updates[at].assignments);
        else
            together.push_back(at);
    }
    std::vector<int> inserted;
    writeTogether({}, updates, groupsOf(updates, together), written, inserted);
    return written;
}

bool Database::Session::changesUniqueColumn(const Update& update) {
    return std::ranges::any_of(update.assignments, [](const Assignment& change) { return isUnique(*change.column); });
}

std::vector<Database::Session::UpdateGroup> Database::Session::groupsOf(std::span<const Update> updates,
                                                                        std::span<const std::size_t> places) {
    std::vector<UpdateGroup> groups;
    std::unordered_map<std::string, std::size_t> groupOfForm;
    for (const std::size_t at : places) {
        refuseJoins(updates[at].rows.selection());
        sql::Statement key =
            sql::update(dialect(), updates[at].rows.selection(), updates[at].assignments, sql::Text::Key);
        // Updates of one form go as one, whatever their count, so that the statement keeps its shape.
        const bool byColumns = sql::updatesColumns(dialect()) && !key.parameters.empty();
        if (byColumns) {
            if (const auto found = groupOfForm.find(key.text); found != groupOfForm.end()) {
                groups[found->second].updates.push_back(at);
                groups[found->second].keys.push_back(std::move(key));
                continue;
            }
        }
        groups.push_back({.updates = {at}, .keys = {}, .byColumns = byColumns});
        groups.back().keys.push_back(std::move(key));
        if (byColumns)
            groupOfForm.emplace(groups.back().keys.front().text, groups.size() - 1);
    }
    return groups;
}

std::vector<int> Database::Session::writeTogether(std::span<const std::span<const Row>> inserts,
                                                  std::span<const Update> updates) {
    // A new key or unique value may be taken, which only an update of its own tells apart.
    if (!sql::insertsTogether(dialect()) || std::ranges::any_of(updates, changesUniqueColumn)) {
        std::vector<int> written = insertTogether(inserts);
        std::ranges::copy(updateTogether(updates), std::back_inserter(written));
        return written;
    }
    std::vector<std::size_t> places(updates.size());
    std::iota(places.begin(), places.end(), 0);
    std::vector<int> written(inserts.size() + updates.size());
    std::vector<int> updated(updates.size());
    writeTogether(inserts, updates, groupsOf(updates, places), updated, written);
    std::ranges::copy(updated, written.begin() + static_cast<std::ptrdiff_t>(inserts.size()));
    return written;
}

void Database::Session::writeTogether(std::span<const std::span<const Row>> inserts, std::span<const Update> updates,
                                      std::span<const UpdateGroup> groups, std::vector<int>& updated,
                                      std::vector<int>& inserted) {
    // The writes go in their order, as many to a statement as its parameters allow, which a server limits: a batch's
    // end writes a few thousand values, and one write too many sent them all one table after another. A part whose
    // rows do not fit in what is left of a statement goes on in the next one.
    const std::size_t most = sql::mostParameters(dialect());
    Pieces pieces;
    const auto run = [&] {
        if (pieces.rows.size() == 1 && pieces.groups.empty()) {
            inserted[pieces.partOf.front()] += insert(pieces.rows.front());
        } else if (pieces.rows.empty() && pieces.groups.size() == 1 && pieces.groups.front()->updates.size() == 1) {
            const std::size_t at = pieces.groups.front()->updates.front();
            updated[at] = update(updates[at].rows.selection(), updates[at].assignments);
        } else if (!pieces.empty()) {
            runTogether(pieces, updates, updated, inserted);
        }
        pieces = {};
    };
    for (std::size_t part = 0; part < inserts.size(); ++part) {
        std::span<const Row> rows = inserts[part];
        const std::size_t perRow =
            rows.empty() ? 0 : std::max<std::size_t>(parametersPerRow(statementsOf(rows.front().table())), 1);
        // By columns a part's rows, however many, take a parameter for each column, and go whole.
        if (sql::insertsColumns(dialect()) && !rows.empty()) {
            if (pieces.parameters + perRow > most && !pieces.empty())
                run();
            pieces.rows.push_back(rows);
            pieces.partOf.push_back(part);
            pieces.parameters += perRow;
            continue;
        }
        while (!rows.empty()) {
            const std::size_t room = pieces.parameters < most ? (most - pieces.parameters) / perRow : 0;
            if (room == 0 && !pieces.empty()) {
                run();
                continue;
            }
            const std::size_t taken = std::clamp<std::size_t>(room, 1, rows.size());
            pieces.rows.push_back(rows.first(taken));
            pieces.partOf.push_back(part);
            pieces.parameters += taken * perRow;
            rows = rows.subspan(taken);
        }
    }
    // By columns a group's updates, however many, take a parameter for each of one update's.
    for (const UpdateGroup& group : groups) {
        const std::size_t parameters = group.keys.front().parameters.size();
        if (pieces.parameters + parameters > most && !pieces.empty())
            run();
        pieces.parameters += parameters;
        pieces.groups.push_back(&group);
    }
    run();
}

void Database::Session::runTogether(const Pieces& pieces, std::span<const Update> updates, std::vector<int>& updated,
                                    std::vector<int>& inserted) {
    std::size_t shapeParameters = 0;
    const std::vector<sql::InsertPart> shape = shapeOf(pieces.rows, shapeParameters);

    // The shape is the statement's key: how many parts insert, their tables and rows, and each update's own text.
    std::string key = keyOf("WRITES" + std::to_string(shape.size()), shape);
    for (const UpdateGroup* group : pieces.groups) {
        const std::string& text = group->keys.front().text;
        const std::size_t length = text.size();
        key.append(group->byColumns ? "C" : "U").append(reinterpret_cast<const char*>(&length), sizeof length);
        key.append(text);
    }
    Cached& statement = cached(key, [&] {
        std::vector<sql::Write> writes;
        for (const sql::InsertPart& part : shape)
            writes.push_back({sql::insert(dialect(), part)});
        for (const UpdateGroup* group : pieces.groups) {
            const Update& first = updates[group->updates.front()];
            if (group->byColumns)
                writes.push_back({sql::updateColumns(dialect(), first.rows.selection(), first.assignments).text, true});
            else
                writes.push_back({sql::update(dialect(), first.rows.selection(), first.assignments).text});
        }
        return prepare(sql::together(dialect(), writes));
    });
    std::vector<Parameter> parameters;
    parameters.reserve(pieces.parameters);
    addInsertParameters(pieces.rows, parameters);
    std::vector<Kind> counts(shape.size(), Kind::Integer);
    for (const UpdateGroup* group : pieces.groups) {
        counts.push_back(group->byColumns ? Kind::LongText : Kind::Integer);
        if (!group->byColumns) {
            const std::vector<Parameter>& own = group->keys.front().parameters;
            parameters.insert(parameters.end(), own.begin(), own.end());
            continue;
        }
        std::vector<const Value*> values(group->keys.size());
        for (std::size_t at = 0; at < group->keys.front().parameters.size(); ++at) {
            std::ranges::transform(group->keys, values.begin(),
                                   [at](const sql::Statement& each) { return &each.parameters[at].value; });
            const Kind kind = group->keys.front().parameters[at].kind;
            parameters.push_back({Kind::LongText, arrayText(kind, values)});
        }
    }
    const std::vector<Value> counted = countsOf(statement, parameters, counts, [&] {
        std::vector<Assignment> all;
        for (const UpdateGroup* group : pieces.groups) {
            for (const std::size_t at : group->updates)
                all.insert(all.end(), updates[at].assignments.begin(), updates[at].assignments.end());
        }
        return all;
    });
    auto count = counted.begin();
    for (const std::size_t part : pieces.partOf) {
        inserted[part] += static_cast<int>(count->number().toInt());
        writes_ += (count++)->number().toInt();
    }
    for (const UpdateGroup* group : pieces.groups) {
        const std::vector<int> each = group->byColumns ? sql::countsByPlace(*count, group->updates.size())
                                                       : std::vector<int>{static_cast<int>(count->number().toInt())};
        ++count;
        for (std::size_t member = 0; member < each.size(); ++member) {
            updated[group->updates[member]] = each[member];
            writes_ += each[member];
        }
    }
}

int Database::Session::remove(const Selection& selection) {
    refuseJoins(selection);
    const int removed = remove(selection, sql::Part::Main);
    return sql::recentPart(dialect(), *selection.table) ? removed + remove(selection, sql::Part::Recent) : removed;
}

int Database::Session::remove(const Selection& selection, sql::Part part) {
    const sql::Statement key = sql::remove(dialect(), selection, sql::Text::Key, part);
    const auto prepareText = [&] { return prepare(sql::remove(dialect(), selection, sql::Text::Sql, part).text); };
    return write(cached(key.text, prepareText), key.parameters);
}

int Database::Session::recentRowCount(const Table& table) {
    const char* recent = sql::recentPart(dialect(), table);
    if (!recent)
        return 0;
    TableStatements& statements = statementsOf(table);
    if (!statements.countRecent.prepared) {
        statements.countRecent = prepare("SELECT COUNT(*) FROM " + sql::identifier(dialect(), recent));
        statements.countRecent.layout =
            std::make_shared<const Layout>(Selection{.table = &table, .columns = {db::count()}});
    }
    return read(statements.countRecent, {}).front()[db::count()];
}

int Database::Session::moveRecentRows(const Table& table) {
    if (!sql::recentPart(dialect(), table))
        return 0;
    TableStatements& statements = statementsOf(table);
    if (!statements.moveRecent.prepared)
        statements.moveRecent = prepare(sql::moveRecentRows(dialect(), table));
    const int moved = write(statements.moveRecent, {});
    remove(Selection{.table = &table}, sql::Part::Recent);
    return moved;
}

RawResult Database::Session::run(const QString& sql) {
    announce(sql.toStdString());
    ++writes_; // there is no telling
    return patiently([&] { return driver_->run(sql); });
}

void Database::Session::begin(Locks locks, Durability durability) {
    if (depth_ == 0) {
        locks_ = locks;
        try {
            patiently([&] {
                driver_->begin(locks, durability);
                return true;
            });
        } catch (...) {
            locks_ = Locks::Wait;
            throw;
        }
        opening_ = driver_->opening(locks, durability);
    }
    ++depth_;
}

void Database::Session::commit() {
    if (doomed_)
        throw std::logic_error("a transaction cannot commit after a part of it failed or was abandoned");
    if (depth_ == 1) {
        driver_->commit();
        locks_ = Locks::Wait;
        restarts_ = false;
        opening_ = {};
        releaseDue_ = false;
    }
    if (--depth_ == 0)
        finishReleases();
}

void Database::Session::abandon(qint64 writesBefore) noexcept {
    if (--depth_ > 0) {
        doomed_ = doomed_ || writes_ != writesBefore;
        return;
    }
    doomed_ = false;
    locks_ = Locks::Wait;
    restarts_ = false;
    opening_ = {};
    releaseDue_ = false;
    try {
        driver_->rollback();
    } catch (const Error&) {
        // The connection is gone, and the server has rolled back by itself. The next statement will say so.
    }
    finishReleases();
}

void Database::Session::setSavepoint() {
    if (!inTransaction())
        throw std::logic_error("a savepoint outside a transaction");
    if (doomed_)
        throw std::logic_error("a savepoint in a transaction of which a part failed or was abandoned");
    // Sent with the next statement, if any runs before the part ends: a part under which nothing runs, a sale whose
    // rows the batch holds, changes nothing to take back, and on a server its savepoint would be a round trip.
    savepoints_.push_back(depth_);
}

/// Whether the innermost part's savepoint has not been sent, nothing having run under it: it ends with nothing to say.
bool Database::Session::endUnsent() {
    if (savepointsSent_ == savepoints_.size())
        return false;
    savepoints_.pop_back();
    return true;
}

void Database::Session::releaseSavepoint() {
    if (doomed_)
        throw std::logic_error("a savepoint cannot be kept after a part of it failed or was abandoned");
    if (endUnsent())
        return;
    // SQL Server keeps its savepoints until the transaction ends, and knows no release.
    if (dialect() == Dialect::SqlServer) {
        savepoints_.pop_back();
        --savepointsSent_;
        return;
    }
    // Each statement to the server is a round trip. A part that is not inside another is released with the next
    // part's start, or by the end of the transaction, so that a batch of sales in parts of their own takes one trip
    // between two parts instead of two. Until then what runs between them runs in the kept part, which changes
    // nothing: a failure there dooms the transaction as it would outside, and no other part is open to go back to.
    if (dialect() == Dialect::PostgreSql && savepoints_.size() == 1) {
        savepoints_.pop_back();
        --savepointsSent_;
        releaseDue_ = true;
        return;
    }
    // Forgotten only once released: a release that fails, with the connection, leaves the part to be taken back.
    control("RELEASE SAVEPOINT part");
    savepoints_.pop_back();
    --savepointsSent_;
}

void Database::Session::rollBackToSavepoint() noexcept {
    // The inner transactions have been left by now, each of them abandoned.
    depth_ = savepoints_.back();
    if (endUnsent())
        return;
    savepoints_.pop_back();
    --savepointsSent_;
    try {
        if (dialect() == Dialect::SqlServer)
            control("ROLLBACK TRANSACTION part");
        else if (dialect() == Dialect::PostgreSql)
            control("ROLLBACK TO SAVEPOINT part; RELEASE SAVEPOINT part");
        else {
            control("ROLLBACK TO SAVEPOINT part");
            control("RELEASE SAVEPOINT part");
        }
        // Whatever failed inside the part has been taken back with it, and the servers let the transaction go on.
        doomed_ = false;
    } catch (const Error&) {
        // The connection is gone; the transaction cannot commit, and the next statement will say why.
        doomed_ = true;
    }
}

void Database::Session::watchWaits(Patience* patience) {
    if (patience != nullptr) {
        driver_->boundWaits(true);
    } else {
        try {
            driver_->boundWaits(false);
        } catch (const Error&) {
            // The connection is gone, and its waits with it: the next statement, if any, will say so. Taken away in
            // a destructor, often while an error unwinds, it must not throw.
        }
    }
    patience_ = patience;
    waiting_ = false;
}

void Database::Session::bearWait(const LockTimeout& error) {
    waiting_ = true;
    Wait wait{held_, holderOf(held_)};
    if (!patience_->waitsOn(wait)) {
        endWait();
        throw Abandoned(error, std::move(wait), true);
    }
}

void Database::Session::endWait() {
    if (std::exchange(waiting_, false) && patience_)
        patience_->waitEnded();
}

void Database::Session::introduce(const QString& who) {
    driver_->introduce(shownName(who));
}

/// Cleaned again as it is read: another program may have named itself in the file.
QString Database::Session::holderOf(const QString& table) {
    try {
        return shownName(driver_->holderOf(table));
    } catch (const Error&) {
        return {}; // a server that will not say is no reason to stop waiting
    }
}

bool Database::Session::tryReserve(qint64 lock) {
    if (inTransaction() && !reservations_.contains(lock))
        sendPending(); // a failure is taken back with the part that it happened in
    if (reservations_.contains(lock) || !patiently([&] { return driver_->tryReserve(lock); }))
        return false;
    reservations_.insert(lock);
    return true;
}

void Database::Session::release(qint64 lock) noexcept {
    // Held until the transaction ends: the next holder must find what was written under it, and a transaction that
    // has failed would refuse the statement.
    reservations_.erase(lock);
    pendingReleases_.push_back(lock);
    if (!inTransaction())
        finishReleases();
}

void Database::Session::finishReleases() noexcept {
    try {
        for (const qint64 lock : std::exchange(pendingReleases_, {}))
            driver_->release(lock);
    } catch (const Error&) {
        // The connection is gone, and its reservations with it.
    }
}

Database::Session::Cached Database::Session::prepare(const std::string& sql) {
    // A driver may ask the server about the statement, and a statement that the server refuses is a failure of the
    // open part, which must have its savepoint to go back to.
    if (inTransaction())
        sendPending();
    return {sql, patiently([&] { return driver_->prepare(sql); }), nullptr};
}

Database::Session::Cached Database::Session::prepare(const Selection& selection) {
    Cached made = prepare(sql::select(dialect(), selection).text);
    made.layout = std::make_shared<const Layout>(selection);
    return made;
}

Database::Session::TableStatements& Database::Session::statementsOf(const Table& table) {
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
    writes_ += rows;
    return static_cast<int>(rows);
}

void Database::Session::control(std::string_view sql) {
    sendPending();
    send(sql);
}

/// What the open transaction and its parts have yet to send before a statement of theirs: its opening, and the
/// savepoints of the parts set since the last statement, outermost first.
void Database::Session::sendPending() {
    for (; savepointsSent_ < savepoints_.size(); ++savepointsSent_) {
        if (dialect() == Dialect::SqlServer) {
            sendOpening();
            send("SAVE TRANSACTION part");
        } else if (std::exchange(releaseDue_, false)) {
            send("RELEASE SAVEPOINT part; SAVEPOINT part");
        } else if (!opening_.empty()) {
            // Before a prepared statement the ODBC driver starts the transaction with a message and a round trip of
            // its own, but it puts the start in the same message as a text of several statements. The opening goes
            // before the savepoint, so that taking the part back keeps what the opening set.
            send(std::string(opening_) + "; SAVEPOINT part");
            opening_ = {};
        } else {
            send("SAVEPOINT part");
        }
    }
    sendOpening();
}

void Database::Session::sendOpening() {
    if (!opening_.empty()) {
        send(opening_);
        opening_ = {}; // only once it has run
    }
}

/// A sale sets and releases a savepoint or more. Run as text, each would be parsed again and, through ODBC, given a
/// statement handle of its own, which the driver manager finds among all the others to free.
void Database::Session::send(std::string_view control) {
    auto found = controls_.find(control);
    if (found == controls_.end())
        found = controls_.emplace(std::string(control), driver_->prepare(std::string(control))).first;
    ++controlCount_;
    found->second->write({});
}

void Database::Session::announce(std::string_view sql) {
    // Some failures end the transaction on the server, and a later write would then commit on its own.
    if (doomed_)
        throw std::logic_error("a statement in a transaction of which a part failed or was abandoned");
    sendPending();
    ++statementCount_;
    if (observer_)
        observer_(sql);
}

} // namespace db
