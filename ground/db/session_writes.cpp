/*
 * Turns rows, changes and deletions into statements, and reports how many rows each write touched.
 * Writes given together are cut into pieces that fit a statement's parameters; runTogether() then
 * builds one statement of each piece, and text, parameters and counts must all keep one order:
 * inserts first, update groups after. Inside a transaction sendTogether() may only add its writes
 * to unsent_, where join() merges them until sendPending() has them go through sendWrites(); the
 * caller is told the vouched counts meanwhile. Statements are prepared at first use and kept. The
 * writes_ total must grow with what is written, since abandon() compares it to decide whether the
 * transaction is doomed.
 */
#include "ground/db/layout.hpp"
#include "ground/db/node.hpp"
#include "ground/db/session.hpp"
#include "ground/db/session_steps.hpp"

#include <algorithm>
#include <numeric>

// A session's writes: each table's rows together where the database takes them so, and the changes of several rows
// or tables in as few statements as their values fit in.
namespace db {
namespace {

// A column that is just one of several in a unique index counts too: changing it alone may already
// make the row collide with another.
bool isUnique(const Column& column) {
    return column.isKey() || std::ranges::any_of(column.table().indexes(), [&](const Index* index) {
               return index->isUnique() && std::ranges::count(index->columns(), &column) > 0;
           });
}

// For the message of a value out of range. Columns set to a plain value are left out; two computed
// columns A and B give "A o B", and none gives an empty text.
QString computedColumns(const std::vector<Assignment>& assignments) {
    QStringList names;
    for (const Assignment& assignment : assignments) {
        if (assignment.expression)
            names += assignment.column->fullName();
    }
    return names.join(" o ");
}

// Called before a statement is built from the selection, so that a join or a limit ends in
// std::logic_error before that selection reaches the database.
void refuseJoins(const Selection& selection) {
    if (!selection.joins.empty() || selection.limit)
        throw std::logic_error("a write takes no join and no limit; use db::exists()");
}

} // namespace

// False means that the key was taken, in either way that a database tells it: by a statement that
// writes no row, or by a DuplicateKey. Other errors go on to the caller.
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

// The sum falls short of rows.size() when keys were taken. Tables are compared by address, and a
// mix of them throws before any row is written.
int Database::Session::insert(std::span<const Row> rows) {
    if (rows.empty())
        return 0;
    const Table& table = rows.front().table();
    if (std::ranges::any_of(rows, [&](const Row& row) { return &row.table() != &table; }))
        throw std::logic_error(std::string("rows of another table among those of ") + table.tableName());

    TableStatements& statements = statementsOf(table);
    const std::size_t mostRows = sql::mostRowsInserted(dialect(), parametersPerRow(statements));
    int written = 0;
    // With 250 rows and room for 100 in a statement the pieces are 100, 100 and 50; std::min keeps
    // the last one within the span.
    for (std::size_t first = 0; first < rows.size(); first += mostRows)
        written += insertTogether(statements, rows.subspan(first, std::min(mostRows, rows.size() - first)));
    return written;
}

/// One statement for all of them, where a taken key leaves its row out as it does for one row. SQL Server refuses the
/// whole statement instead, and the rows then go one by one to tell the taken keys from the rest.
int Database::Session::insertTogether(TableStatements& statements, std::span<const Row> rows) {
    if (rows.size() == 1)
        return insert(rows.front()) ? 1 : 0;
    // A text with a place for each value fits one number of rows, and is kept under that number.
    // By columns one text serves any number, and it is kept under 0, the same mark that the
    // sql::InsertPart below carries.
    const bool byColumns = sql::insertsColumns(dialect(), rows.size());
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
        // Here count_if does the writing: it calls insert() once for each row and counts those
        // that went in. Of five rows with two taken keys it gives 3.
        return static_cast<int>(std::ranges::count_if(rows, [this](const Row& row) { return insert(row); }));
    }
}

// Adds to parameterCount, so the caller must start it at zero. Three rows of five parameters add
// 15, or 5 where they go by columns, one array for each column. Empty parts get no entry, so a
// place in the shape is not always the same place in parts.
std::vector<sql::InsertPart> Database::Session::shapeOf(std::span<const std::span<const Row>> parts,
                                                        std::size_t& parameterCount) {
    std::vector<sql::InsertPart> shape;
    for (const std::span<const Row> rows : parts) {
        if (rows.empty())
            continue;
        const Table& table = rows.front().table();
        if (std::ranges::any_of(rows, [&](const Row& row) { return &row.table() != &table; }))
            throw std::logic_error(std::string("rows of another table among those of ") + table.tableName());
        const bool byColumns = sql::insertsColumns(dialect(), rows.size());
        shape.push_back({&table, byColumns ? 0 : rows.size()});
        parameterCount += parametersPerRow(statementsOf(table)) * (byColumns ? 1 : rows.size());
    }
    return shape;
}

// Appends the raw bytes of each entry, its table's address and its number of rows, so a key means
// something only within this process. The text passed in goes in front and keeps apart statements
// of different kinds over the same tables.
std::string Database::Session::keyOf(std::string key, std::span<const sql::InsertPart> shape) {
    for (const sql::InsertPart& part : shape)
        key.append(reinterpret_cast<const char*>(&part), sizeof part);
    return key;
}

// Must walk the parts as shapeOf() does, skipping the same empty ones and choosing columns by the
// same test: the statement's places are filled by order alone.
void Database::Session::addInsertParameters(std::span<const std::span<const Row>> parts,
                                            std::vector<Parameter>& parameters) {
    for (const std::span<const Row> rows : parts) {
        if (rows.empty())
            continue;
        const TableStatements& statements = statementsOf(rows.front().table());
        if (sql::insertsColumns(dialect(), rows.size())) {
            addColumnParameters(statements, rows, parameters);
            continue;
        }
        for (const Row& row : rows)
            addInsertParameters(statements, row, parameters);
    }
}

// Turns the rows on their side: each column that is not serial becomes one parameter, an array
// with a value for each row. Two rows (1, a) and (2, b) give the arrays 1, 2 and a, b.
void Database::Session::addColumnParameters(const TableStatements& statements, std::span<const Row> rows,
                                            std::vector<Parameter>& parameters) {
    std::vector<const Value*> values(rows.size());
    for (const Column* column : statements.columns) {
        if (column->kind() == Kind::Serial)
            continue;
        // Lives outside the transform because values may point to it until arrayText() has read
        // them. It stands in for the column in the rows that do not hold it, so that all the
        // arrays have the same length.
        const Value blank = column->blank();
        std::ranges::transform(rows, values.begin(), [&](const Row& row) {
            const Value* value = row.find(*column);
            return value ? value : &blank;
        });
        parameters.push_back({Kind::LongText, arrayText(column->kind(), values)});
    }
}

// Gives one count for each part, in the order given, with 0 for an empty one. A taken key leaves
// its row out of the count.
std::vector<int> Database::Session::insertTogether(std::span<const std::span<const Row>> parts) {
    std::vector<int> written(parts.size());
    std::size_t parameterCount = 0;
    const std::vector<sql::InsertPart> shape = shapeOf(parts, parameterCount);
    // The shape counts only parts that have rows: three parts of which two are empty are a single
    // insert, and gain nothing from a common statement.
    if (shape.size() < 2 || !sql::insertsTogether(dialect())) {
        for (std::size_t part = 0; part < parts.size(); ++part)
            written[part] = insert(parts[part]);
        return written;
    }
    // Cannot come back here in a circle: with no updates, and a database just found to take
    // inserts together, writeTogether() cuts the parts into pieces itself.
    if (parameterCount > sql::mostParameters(dialect()))
        return writeTogether(parts, {}, Answer::Awaited); // in as few statements as take them

    // The shape is the statement's key: its tables, and the rows of each.
    Cached& statement = cached(keyOf("WITH", shape), [&] { return prepare(sql::insertTogether(dialect(), shape)); });
    std::vector<Parameter> parameters;
    parameters.reserve(parameterCount);
    addInsertParameters(parts, parameters);
    announce(statement.sql);
    const std::vector<Kind> counts(shape.size(), Kind::Integer);
    const std::vector<Value> counted =
        patiently([&] { return statement.prepared->read(parameters, counts); }, statement.sql).at(0);
    // The answer is one row with a count for each entry of the shape, so the iterator moves on
    // only at parts that have rows, while the empty ones keep their 0.
    auto count = counted.begin();
    for (std::size_t part = 0; part < parts.size(); ++part) {
        if (!parts[part].empty())
            written[part] = static_cast<int>((count++)->number().toInt());
        // The counts were read as an answer here, so they are added to the session's total by
        // hand.
        writes_ += written[part];
    }
    return written;
}

// Must leave out the same serial columns as addInsertParameters() and addColumnParameters(), or
// the limits on a statement would be reckoned from a wrong number.
std::size_t Database::Session::parametersPerRow(const TableStatements& statements) {
    return static_cast<std::size_t>(
        std::ranges::count_if(statements.columns, [](const Column* column) { return column->kind() != Kind::Serial; }));
}

// Goes by the table's columns and not by the row's own, so that each row fills the same places in
// the same order; a column that the row does not hold goes as its blank value.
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

// Where the dialect keeps a recent part of the table beside the main one, the selected rows may be
// in either, so both are updated and their counts added.
int Database::Session::update(const Selection& selection, const std::vector<Assignment>& assignments) {
    refuseJoins(selection);
    if (!sql::recentPart(dialect(), *selection.table))
        return update(selection, assignments, sql::Part::Main);
    return update(selection, assignments, sql::Part::Main) + update(selection, assignments, sql::Part::Recent);
}

// Gives the number of rows changed, or 0 when the new key or unique value is taken.
int Database::Session::update(const Selection& selection, const std::vector<Assignment>& assignments, sql::Part part) {
    // The key's text finds the statement and its parameters go with the run. The full SQL is built
    // by prepareText, which cached() calls only when it holds no statement under that key.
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
        // The savepoint undoes the refused update alone. As patiently() passes a DuplicateKey on
        // without dooming the transaction, the caller can go on in it after the 0.
        if (guarded)
            control("ROLLBACK TO SAVEPOINT before_key_change");
        return 0;
    } catch (const OutOfRange& error) {
        // The servers do not say which column it was.
        throw OutOfRange(error.number(), "El resultado no cabe en " + computedColumns(assignments));
    }
}

// Reads the single row of counts that a statement of several writes answers with. The assignments
// come as a function because only the message of a failure needs them, and gathering them costs a
// copy of each.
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

// Sends the statement and leaves the check of its answer to the function handed to send(). That
// function owns the parameters and counts, moved into it, as it may run after the caller's own are
// gone. Each place in vouched belongs to the same place in counts.
void Database::Session::sendVouched(Cached& statement, std::vector<Parameter> parameters, std::vector<Kind> counts,
                                    std::vector<std::size_t> vouched) {
    announce(statement.sql);
    statement.prepared->send([parameters = std::move(parameters), counts = std::move(counts),
                              vouched = std::move(vouched)](Driver::Prepared& prepared) {
        // Without counts there are only inserts in the statement, and those fail it by themselves
        // at a taken key, so there is nothing to compare.
        if (counts.empty()) {
            prepared.write(parameters);
            return;
        }
        const std::vector<Value> counted = prepared.read(parameters, counts).at(0);
        for (std::size_t at = 0; at < counted.size(); ++at) {
            // A group by columns answers with a text of counts, one for each of its updates, and
            // each must be exactly 1: a sum would hide one update that changed two rows beside
            // another that changed none. A single update answers with a number.
            const bool asVouched =
                counts[at] == Kind::LongText
                    ? std::ranges::all_of(sql::countsByPlace(counted[at], vouched[at]), [](int n) { return n == 1; })
                    : std::cmp_equal(counted[at].number().toInt(), vouched[at]);
            if (!asVouched)
                throw SentWriteFailed({},
                                      "Una escritura enviada sin esperar respuesta no escribió las filas previstas");
        }
    });
}

// Gives one count for each update, at its own place. Those that change a key or unique column run
// at once, ahead of the rest, so updates in one call must not rely on their order among each
// other.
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
    // Stays empty: with no inserts given, no piece refers to a place in it.
    std::vector<int> inserted;
    writeTogether({}, updates, groupsOf(updates, together, false), written, inserted);
    return written;
}

bool Database::Session::changesUniqueColumn(const Update& update) {
    return std::ranges::any_of(update.assignments, [](const Assignment& change) { return isUnique(*change.column); });
}

// Gathers the updates whose key texts are the same, and which so differ in their parameters alone.
// The places index updates, and in each group keys runs beside updates. Forms A, B, A give the
// groups {0, 2} and {1}.
std::vector<Database::Session::UpdateGroup>
Database::Session::groupsOf(std::span<const Update> updates, std::span<const std::size_t> places, bool arraysBeside) {
    std::vector<UpdateGroup> groups;
    std::unordered_map<std::string, std::size_t> groupOfForm;
    for (const std::size_t at : places) {
        refuseJoins(updates[at].rows.selection());
        sql::Statement key =
            sql::update(dialect(), updates[at].rows.selection(), updates[at].assignments, sql::Text::Key);
        // An update without parameters has nothing to put into arrays, so it stays in a group of
        // its own even if another has the same text.
        const bool hasForm = !key.parameters.empty();
        if (const auto found = groupOfForm.find(key.text); hasForm && found != groupOfForm.end()) {
            groups[found->second].updates.push_back(at);
            groups[found->second].keys.push_back(std::move(key));
            continue;
        }
        // A group of one is marked for columns too, if it has parameters; the mark holds only if
        // the groups are returned as they are, and not split up below.
        groups.push_back({.updates = {at}, .keys = {}, .byColumns = hasForm});
        groups.back().keys.push_back(std::move(key));
        // The key has been moved into the group by now, so its text is read from there. The map
        // keeps places and not pointers, since groups may move as it grows.
        if (hasForm)
            groupOfForm.emplace(groups.back().keys.front().text, groups.size() - 1);
    }
    // A statement of which any part goes by columns is planned anew at each run anyway: its updates of one form go as
    // one, so that it keeps its shape whatever their count. Otherwise each goes as written, and it is planned once.
    const auto many = [&](const UpdateGroup& group) { return sql::updatesColumns(dialect(), group.updates.size()); };
    if (arraysBeside || std::ranges::any_of(groups, many))
        return groups;
    // One group for each update, without the mark for columns. They follow the groups and not the
    // updates: forms A, B, A come out as 0, 2, 1, and each group's own places lead the counts
    // back.
    std::vector<UpdateGroup> alone;
    for (UpdateGroup& group : groups) {
        for (std::size_t each = 0; each < group.updates.size(); ++each) {
            UpdateGroup& one = alone.emplace_back(UpdateGroup{.updates = {group.updates[each]}});
            one.keys.push_back(std::move(group.keys[each]));
        }
    }
    return alone;
}

// The counts of the insert parts come first, one for each, and those of the updates after them.
std::vector<int> Database::Session::writeTogether(std::span<const std::span<const Row>> inserts,
                                                  std::span<const Update> updates) {
    return writeTogether(inserts, updates, Answer::Awaited);
}

// For writes whose outcome the caller vouches for: each row goes in, and each update changes
// exactly one row. The row at a place in updated is the one that the update at the same place
// changes, and the pointer must not be null.
std::vector<int> Database::Session::sendTogether(std::span<const std::span<const Row>> inserts,
                                                 std::span<const Update> updates, std::span<const Row* const> updated) {
    // A new key or unique value may be taken, which only an update of its own tells apart.
    if (!inTransaction() || !sql::insertsTogether(dialect()) || std::ranges::any_of(updates, changesUniqueColumn)) {
        // What was given before must reach the server before these writes, which do not wait in
        // unsent_ but go at once.
        if (!unsent_.empty())
            sendPending();
        return writeTogether(inserts, updates, Answer::Vouched);
    }
    // Nothing is sent from here on, so no answer of the server would tell the caller that the
    // transaction is lost already.
    refuseIfDoomed();
    join(inserts, updates, updated);
    // As vouched for: should the answer differ, nothing of the transaction stays.
    std::vector<int> written;
    for (const std::span<const Row> rows : inserts)
        written.push_back(static_cast<int>(rows.size()));
    // Parts of 3 and 2 rows with two updates give 3, 2, 1, 1, and add 7 to writes_. They are
    // counted now, though unsent, so that abandon() sees that an inner transaction has written.
    written.resize(inserts.size() + updates.size(), 1);
    writes_ += std::accumulate(written.begin(), written.end(), qint64{0});
    return written;
}

// Keeps two rules of unsent_: a table has one part among the inserts, which is never empty, and a
// row has one unsent write at most that later updates can change.
void Database::Session::join(std::span<const std::span<const Row>> inserts, std::span<const Update> updates,
                             std::span<const Row* const> updated) {
    for (const std::span<const Row> rows : inserts) {
        if (rows.empty())
            continue;
        const auto sameTable = [&](const std::vector<Row>& part) {
            return &part.front().table() == &rows.front().table();
        };
        // The rows of a table known already go at the end of its part, never between others, so
        // that the first rows counted in earlier_ stay the first.
        const auto found = std::ranges::find_if(unsent_.inserts, sameTable);
        std::vector<Row>& part = found == unsent_.inserts.end() ? unsent_.inserts.emplace_back() : *found;
        part.insert(part.end(), rows.begin(), rows.end());
    }
    // None of their rows is in the server yet, and a statement's part sees no row that another part writes: a later
    // update of one of them changes what they write instead. The writes that a part began after go first then, so
    // that taking the part back takes back no change of theirs.
    for (std::size_t at = 0; at < updates.size(); ++at) {
        const Row& row = *updated[at];
        UnsentRow unsent = unsentWriteOf(row);
        if (unsent.earlier) {
            sendEarlier();
            // Looked for again because sendEarlier() has replaced unsent_, and the pointer found
            // before is void. If the write went with the earlier ones, nothing is found now and
            // the update is added as a new one.
            unsent = unsentWriteOf(row);
        }
        if (unsent.row) {
            // An insert with 5 in a column, followed by an update of it to 3, becomes an insert
            // with 3. For a waiting update the assignments are made anew from all the row's
            // changes, old and new.
            unsent.row->set(row.changes());
            if (unsent.update)
                unsent_.updates[*unsent.update].assignments = unsent.row->changes();
            continue;
        }
        // The two lists grow and shrink together, so that one place and one count serve both.
        unsent_.updated.push_back(row);
        unsent_.updates.push_back(updates[at]);
    }
}

// Finds the insert or update that still waits for this row, with whether it was waiting before the
// open part began. The pointer leads into unsent_ and is good only until that changes. An empty
// result means that nothing waits.
Database::Session::UnsentRow Database::Session::unsentWriteOf(const Row& row) {
    const auto isRow = [&](const Row& unsent) {
        return &unsent.table() == &row.table() && unsent.key() == row.storedKey();
    };
    for (std::size_t part = 0; part < unsent_.inserts.size(); ++part) {
        std::vector<Row>& rows = unsent_.inserts[part];
        if (&rows.front().table() != &row.table())
            continue;
        const auto inserted = std::ranges::find_if(rows, isRow);
        // No other part of the inserts has this table, so the search goes on among the updated
        // rows.
        if (inserted == rows.end())
            break;
        const auto at = static_cast<std::size_t>(inserted - rows.begin());
        return {.row = &*inserted, .earlier = earlier_ && earlier_->holdsRow(part, at)};
    }
    const auto changed = std::ranges::find_if(unsent_.updated, isRow);
    if (changed == unsent_.updated.end())
        return {};
    const auto at = static_cast<std::size_t>(changed - unsent_.updated.begin());
    // The first earlier_->updates entries were there when the part began: with a count of 2,
    // places 0 and 1 are earlier and place 2 is not.
    return {.row = &*changed, .update = at, .earlier = earlier_ && at < earlier_->updates};
}

// Marks how far the writes reach now. As rows and updates are only added at the ends while the
// mark stands, these sizes are enough to tell later what came after it.
Database::Session::UnsentCount Database::Session::UnsentWrites::count() const {
    UnsentCount count{.updates = updated.size()};
    for (const std::vector<Row>& part : inserts)
        count.rows.push_back(part.size());
    return count;
}

// Keeps here what the mark counts and gives back what came later. With parts of 5 and 2 rows and a
// mark of 3 rows for the first part alone, this keeps 3 rows, and the result has parts of 2 and 2.
// The mark may not count more updates than there are.
Database::Session::UnsentWrites Database::Session::UnsentWrites::splitAt(const UnsentCount& count) {
    UnsentWrites later;
    for (std::size_t part = 0; part < inserts.size(); ++part) {
        // A part beyond the mark's list was begun after it, so none of its rows are kept here.
        const std::size_t kept = std::min(inserts[part].size(), part < count.rows.size() ? count.rows[part] : 0);
        const auto from = inserts[part].begin() + static_cast<std::ptrdiff_t>(kept);
        if (from != inserts[part].end())
            later.inserts.emplace_back(std::make_move_iterator(from), std::make_move_iterator(inserts[part].end()));
    }
    const auto firstLater = updated.begin() + static_cast<std::ptrdiff_t>(count.updates);
    later.updated.assign(std::make_move_iterator(firstLater), std::make_move_iterator(updated.end()));
    later.updates.assign(std::make_move_iterator(updates.begin() + static_cast<std::ptrdiff_t>(count.updates)),
                         std::make_move_iterator(updates.end()));
    // The later elements have been moved from but still stand in their vectors; this takes them
    // out.
    keepFirst(count);
    return later;
}

// Also how rollBackToSavepoint() drops the writes of a part taken back. It only erases at the ends
// and removes empty parts, and allocates nothing.
void Database::Session::UnsentWrites::keepFirst(const UnsentCount& count) noexcept {
    for (std::size_t part = 0; part < inserts.size(); ++part) {
        const std::size_t kept = std::min(inserts[part].size(), part < count.rows.size() ? count.rows[part] : 0);
        inserts[part].erase(inserts[part].begin() + static_cast<std::ptrdiff_t>(kept), inserts[part].end());
    }
    // Only after the loop, as the mark counts parts by their places. Left in, an empty part would
    // break the calls to front() in join() and unsentWriteOf().
    std::erase_if(inserts, [](const std::vector<Row>& part) { return part.empty(); });
    updated.erase(updated.begin() + static_cast<std::ptrdiff_t>(count.updates), updated.end());
    updates.erase(updates.begin() + static_cast<std::ptrdiff_t>(count.updates), updates.end());
}

// The writes leave unsent_ before they go, so that a sendPending() reached on the way finds none
// to send twice. They are not put back if the sending fails.
void Database::Session::sendWrites() {
    const UnsentWrites writes = std::exchange(unsent_, {});
    // These spans look into writes, which therefore has to outlive the call below.
    const std::vector<std::span<const Row>> inserts(writes.inserts.begin(), writes.inserts.end());
    // Counted among the writes when they were given, so that an inner transaction left after them dooms its own.
    const qint64 counted = writes_;
    writeTogether(inserts, writes.updates, Answer::Vouched);
    // Takes back what the sending added, or each write would count twice.
    writes_ = counted;
}

// With no write waiting this sends nothing, not even a savepoint or an opening that is still due:
// those go with the next statement.
void Database::Session::sendUnsent() {
    if (!unsent_.empty())
        sendPending();
}

// The unsent writes go first, so that the wait covers them as well.
void Database::Session::awaitSent() {
    sendUnsent();
    driver_->awaitSent();
}

// Puts the counts of the inserts before those of the updates. Where the database or a changed
// unique column rules out a common statement, inserts and updates run apart and their answers are
// awaited, whatever was asked for.
std::vector<int> Database::Session::writeTogether(std::span<const std::span<const Row>> inserts,
                                                  std::span<const Update> updates, Answer answer) {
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
    // If any insert goes by columns, the updates in its company are grouped by form too, since the
    // statement is planned at each run in any case.
    const bool arraysBeside = std::ranges::any_of(
        inserts, [&](std::span<const Row> rows) { return sql::insertsColumns(dialect(), rows.size()); });
    writeTogether(inserts, updates, groupsOf(updates, places, arraysBeside), updated, written, answer);
    std::ranges::copy(updated, written.begin() + static_cast<std::ptrdiff_t>(inserts.size()));
    return written;
}

// Fills pieces until the next write does not fit, runs them as one statement and begins again. The
// counts are added into inserted, as the rows of one part may be spread over several statements,
// so it must come in as zeros.
void Database::Session::writeTogether(std::span<const std::span<const Row>> inserts, std::span<const Update> updates,
                                      std::span<const UpdateGroup> groups, std::vector<int>& updated,
                                      std::vector<int>& inserted, Answer answer) {
    // The writes go in their order, as many to a statement as its parameters allow, which a server limits: a batch's
    // end writes a few thousand values. A part whose rows do not fit in what is left of a statement goes on in the
    // next one, so that one write too many costs one statement more, not one for each table.
    const std::size_t most = sql::mostParameters(dialect());
    Pieces pieces;
    const auto run = [&] {
        // A write sent goes in a statement that answers with its counts, however few its rows.
        if (answer == Answer::Vouched && !pieces.empty()) {
            runTogether(pieces, updates, updated, inserted, answer);
        } else if (pieces.rows.size() == 1 && pieces.groups.empty()) {
            // A lone write whose answer is awaited goes through the plain insert() or update(),
            // and shares the statement that those keep.
            inserted[pieces.partOf.front()] += insert(pieces.rows.front());
        } else if (pieces.rows.empty() && pieces.groups.size() == 1 && pieces.groups.front()->updates.size() == 1) {
            const std::size_t at = pieces.groups.front()->updates.front();
            updated[at] = update(updates[at].rows.selection(), updates[at].assignments);
        } else if (!pieces.empty()) {
            runTogether(pieces, updates, updated, inserted, answer);
        }
        pieces = {};
    };
    for (std::size_t part = 0; part < inserts.size(); ++part) {
        std::span<const Row> rows = inserts[part];
        // At least 1, because a table of serial columns alone has no parameters and the division
        // below would be by zero.
        const std::size_t perRow =
            rows.empty() ? 0 : std::max<std::size_t>(parametersPerRow(statementsOf(rows.front().table())), 1);
        // By columns a part's rows, however many, take a parameter for each column, and go whole.
        if (sql::insertsColumns(dialect(), rows.size())) {
            if (pieces.parameters + perRow > most && !pieces.empty())
                run();
            pieces.rows.push_back(rows);
            pieces.partOf.push_back(part);
            pieces.parameters += perRow;
            continue;
        }
        while (!rows.empty()) {
            // With 1000 parameters allowed, 300 used and 8 to a row, there is room for 87 rows: of
            // 100 rows 87 go now and 13 in the next statement.
            const std::size_t room = pieces.parameters < most ? (most - pieces.parameters) / perRow : 0;
            if (room == 0 && !pieces.empty()) {
                run();
                continue;
            }
            // At least one row is taken even if it alone exceeds the limit. There is room for none
            // only with empty pieces by now, and taking none would repeat the loop forever.
            const std::size_t taken = std::clamp<std::size_t>(room, 1, rows.size());
            pieces.rows.push_back(rows.first(taken));
            pieces.partOf.push_back(part);
            pieces.parameters += taken * perRow;
            rows = rows.subspan(taken);
        }
    }
    // By columns a group's updates, however many, take a parameter for each of one update's.
    for (const UpdateGroup& group : groups) {
        // The updates of a group have as many parameters each, so the first speaks for all. A
        // group is never split: if it does not fit in what is left, it opens the next statement.
        const std::size_t parameters = group.keys.front().parameters.size();
        if (pieces.parameters + parameters > most && !pieces.empty())
            run();
        pieces.parameters += parameters;
        pieces.groups.push_back(&group);
    }
    // Runs what is left over; with nothing gathered it does nothing.
    run();
}

// Finds or prepares the statement for these pieces. Vouched and awaited writes have keys of their
// own, because their inserts differ in text: the one fails at a taken key, the other leaves the
// row out and counts.
Database::Session::Cached& Database::Session::togetherStatement(const Pieces& pieces, std::span<const Update> updates,
                                                                std::span<const sql::InsertPart> shape, bool vouched) {
    // Rows that their writer vouches for go in whole or fail the statement, which then need not count them.
    const sql::TakenKey taken = vouched ? sql::TakenKey::Fails : sql::TakenKey::LeftOut;
    // The shape is the statement's key: how many parts insert, their tables and rows, and each update's own text.
    std::string key = keyOf((vouched ? "SENT" : "WRITES") + std::to_string(shape.size()), shape);
    // The length in front of each text keeps the borders clear: without it "ab" and "c" would make
    // the same key as "a" and "bc". The number of updates by columns is not in the key, so that
    // one statement serves any number of them.
    for (const UpdateGroup* group : pieces.groups) {
        const std::string& text = group->keys.front().text;
        const std::size_t length = text.size();
        key.append(group->byColumns ? "C" : "U").append(reinterpret_cast<const char*>(&length), sizeof length);
        key.append(text);
    }
    return cached(key, [&] {
        std::vector<sql::Write> writes;
        for (const sql::InsertPart& part : shape)
            writes.push_back({.text = sql::insert(dialect(), part, taken), .counted = !vouched});
        for (const UpdateGroup* group : pieces.groups) {
            // Any update of the group would do for the text, since they differ only in their
            // parameters.
            const Update& first = updates[group->updates.front()];
            if (group->byColumns)
                writes.push_back({.text = sql::updateColumns(dialect(), first.rows.selection(), first.assignments).text,
                                  .byColumns = true});
            else
                writes.push_back({sql::update(dialect(), first.rows.selection(), first.assignments).text});
        }
        return prepare(sql::together(dialect(), writes));
    });
}

/// The update groups' parameters, after the inserts': one group by columns gives each of its columns as an array.
void Database::Session::addGroupParameters(const Pieces& pieces, std::vector<Parameter>& parameters,
                                           std::vector<Kind>& counts) {
    // Adds a kind to counts for each group, after those of the inserts: a text with a count for
    // each update by columns, or one number for a single update.
    for (const UpdateGroup* group : pieces.groups) {
        counts.push_back(group->byColumns ? Kind::LongText : Kind::Integer);
        if (!group->byColumns) {
            const std::vector<Parameter>& own = group->keys.front().parameters;
            parameters.insert(parameters.end(), own.begin(), own.end());
            continue;
        }
        // Three updates with two parameters each become two arrays of three values, the first with
        // each update's first parameter. The order within an array is that of group->updates, by
        // which the counts are read back.
        std::vector<const Value*> values(group->keys.size());
        for (std::size_t at = 0; at < group->keys.front().parameters.size(); ++at) {
            std::ranges::transform(group->keys, values.begin(),
                                   [at](const sql::Statement& each) { return &each.parameters[at].value; });
            const Kind kind = group->keys.front().parameters[at].kind;
            parameters.push_back({Kind::LongText, arrayText(kind, values)});
        }
    }
}

// Runs the gathered pieces as one statement and hands the counts back to the places of the parts
// and updates that they came from.
void Database::Session::runTogether(const Pieces& pieces, std::span<const Update> updates, std::vector<int>& updated,
                                    std::vector<int>& inserted, Answer answer) {
    std::size_t shapeParameters = 0;
    const std::vector<sql::InsertPart> shape = shapeOf(pieces.rows, shapeParameters);
    const bool vouched = answer == Answer::Vouched;
    Cached& statement = togetherStatement(pieces, updates, shape, vouched);
    std::vector<Parameter> parameters;
    parameters.reserve(pieces.parameters);
    addInsertParameters(pieces.rows, parameters);
    // Vouched inserts are not counted, so the kinds then begin with the first update group, and
    // match updatedRows place for place.
    std::vector<Kind> counts(vouched ? 0 : shape.size(), Kind::Integer);
    addGroupParameters(pieces, parameters, counts);
    if (vouched) {
        std::vector<std::size_t> updatedRows;
        for (const UpdateGroup* group : pieces.groups)
            updatedRows.push_back(group->updates.size());
        sendVouched(statement, std::move(parameters), std::move(counts), updatedRows);
        // As vouched for: should the answer differ, nothing of the transaction stays.
        for (std::size_t piece = 0; piece < pieces.rows.size(); ++piece) {
            inserted[pieces.partOf[piece]] += static_cast<int>(pieces.rows[piece].size());
            writes_ += static_cast<qint64>(pieces.rows[piece].size());
        }
        for (const UpdateGroup* group : pieces.groups) {
            for (const std::size_t at : group->updates)
                updated[at] = 1;
            writes_ += static_cast<qint64>(group->updates.size());
        }
        return;
    }
    // The message of a value out of range names the computed columns of all the updates, as any of
    // them may have caused it.
    const std::vector<Value> counted = countsOf(statement, parameters, counts, [&] {
        std::vector<Assignment> all;
        for (const UpdateGroup* group : pieces.groups) {
            for (const std::size_t at : group->updates)
                all.insert(all.end(), updates[at].assignments.begin(), updates[at].assignments.end());
        }
        return all;
    });
    auto count = counted.begin();
    // The counts of the inserts come first in the answer, in the order of the pieces. They are
    // added and not assigned: a part's first rows may have gone in an earlier statement.
    for (const std::size_t part : pieces.partOf) {
        inserted[part] += static_cast<int>(count->number().toInt());
        writes_ += (count++)->number().toInt();
    }
    for (const UpdateGroup* group : pieces.groups) {
        // By columns one answer holds the counts of all the group's updates, taken apart by place;
        // otherwise the number is the count of the group's only update.
        const std::vector<int> each = group->byColumns ? sql::countsByPlace(*count, group->updates.size())
                                                       : std::vector<int>{static_cast<int>(count->number().toInt())};
        ++count;
        for (std::size_t member = 0; member < each.size(); ++member) {
            updated[group->updates[member]] = each[member];
            writes_ += each[member];
        }
    }
}

// Deletes from the main part and, where the dialect keeps one, from the recent part too, and gives
// the sum.
int Database::Session::remove(const Selection& selection) {
    refuseJoins(selection);
    const int removed = remove(selection, sql::Part::Main);
    return sql::recentPart(dialect(), *selection.table) ? removed + remove(selection, sql::Part::Recent) : removed;
}

// As with an update, the key's text finds the kept statement, and the full SQL is built only if
// there is none.
int Database::Session::remove(const Selection& selection, sql::Part part) {
    const sql::Statement key = sql::remove(dialect(), selection, sql::Text::Key, part);
    const auto prepareText = [&] { return prepare(sql::remove(dialect(), selection, sql::Text::Sql, part).text); };
    return write(cached(key.text, prepareText), key.parameters);
}

// Gives 0 where the table has no recent part, without asking the server.
int Database::Session::recentRowCount(const Table& table) {
    const char* recent = sql::recentPart(dialect(), table);
    if (!recent)
        return 0;
    TableStatements& statements = statementsOf(table);
    if (!statements.countRecent.prepared) {
        statements.countRecent = prepare("SELECT COUNT(*) FROM " + sql::identifier(dialect(), recent));
        // This text is written here and not made from a selection, so the layout by which read()
        // finds the count has to be given by hand.
        statements.countRecent.layout =
            std::make_shared<const Layout>(Selection{.table = &table, .columns = {db::count()}});
    }
    return read(statements.countRecent, {}).front()[db::count()];
}

// Two statements, in this order: the second empties the recent part with no condition, so the rows
// must have been moved by then. If the first throws, nothing is removed.
int Database::Session::moveRecentRows(const Table& table) {
    if (!sql::recentPart(dialect(), table))
        return 0;
    TableStatements& statements = statementsOf(table);
    if (!statements.moveRecent.prepared)
        statements.moveRecent = prepare(sql::moveRecentRows(dialect(), table));
    // The result is this statement's count, not the number of rows that the removal then deletes.
    const int moved = write(statements.moveRecent, {});
    remove(Selection{.table = &table}, sql::Part::Recent);
    return moved;
}

} // namespace db
