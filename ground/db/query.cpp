/*
 * Gathers the parts of a statement in one Selection, which reaches the database's session only
 * when a method that gives a result is called. The methods that add to it change this query and
 * return it, so that calls chain; those that run it are const, and work on a copy where they need
 * another limit or other columns, so the same query can be run again.
 */
#include "ground/db/query.hpp"

#include "ground/db/node.hpp"
#include "ground/db/session.hpp"

#include <algorithm>

namespace db {

// Keeps the addresses of both, which must outlive the query and its copies.
Query::Query(Database& database, const Table& table) : database_(&database), selection_{.table = &table} {}

Query& Query::where(const Condition& condition) {
    selection_.where = selection_.where && condition;
    return *this;
}

Query& Query::join(const Table& table, const Condition& on) {
    selection_.joins.push_back({&table, on, false});
    return *this;
}

Query& Query::leftJoin(const Table& table, const Condition& on) {
    selection_.joins.push_back({&table, on, true});
    return *this;
}

Query& Query::orderByKey() {
    for (const Column* column : selection_.table->keyColumns()) {
        // SQL Server refuses a column that is named twice.
        const auto isThis = [&](const Order& order) { return order.by.node().column == column; };
        // A key column already in the order keeps its place: with the key (a, b), a query ordered
        // by b ends up ordered by b, a.
        if (std::ranges::none_of(selection_.order, isThis))
            selection_.order.emplace_back(*column);
    }
    return *this;
}

Query& Query::having(const Condition& condition) {
    selection_.having = selection_.having && condition;
    return *this;
}

Query& Query::distinct() {
    selection_.distinct = true;
    return *this;
}

Query& Query::limit(int rows) {
    selection_.limit = rows;
    return *this;
}

Query& Query::forUpdate() {
    selection_.forUpdate = true;
    return *this;
}

std::vector<Row> Query::all() const {
    return database_->session_->select(selection_);
}

std::optional<Row> Query::first() const {
    std::vector<Row> rows = Query(*this).limit(1).all();
    return rows.empty() ? std::nullopt : std::optional(std::move(rows.front()));
}

bool Query::exists() const {
    Query any = *this;
    // Order cannot change whether there is a row.
    any.selection_.order.clear();
    // A grouped select may not show a column outside its groups, so the first group stands in for
    // the table's first column.
    return !any.limit(1)
                .allValues(selection_.groups.empty() ? *selection_.table->columns().front() : selection_.groups.front())
                .empty();
}

int Query::count() const {
    const int rows = database_->session_->count(selection_);
    // With a limit of 100, 250 rows count as 100 and 40 as 40; without one, rows is compared with
    // itself.
    return std::min(rows, selection_.limit.value_or(rows));
}

int Query::update(const std::vector<Assignment>& assignments) const {
    return database_->session_->update(selection_, assignments);
}

int Query::remove() const {
    return database_->session_->remove(selection_);
}

Query& Query::append(std::vector<Expression>& list, const std::vector<Expression>& more) {
    // The two lists must be different vectors, as insert() may not read from the one it grows.
    list.insert(list.end(), more.begin(), more.end());
    return *this;
}

Value Query::firstValue(const Expression& expression) const {
    const std::vector<Value> values = Query(*this).limit(1).allValues(expression);
    return values.empty() ? Value() : values.front();
}

std::vector<Value> Query::allValues(const Expression& expression) const {
    // Joins, conditions, groups, order and limit stay; only what is selected changes.
    Selection one = selection_;
    one.columns = {expression};
    one.extras.clear();
    std::vector<Value> values;
    for (const Row& row : database_->session_->select(one))
        values.push_back(row.value(expression));
    return values;
}

} // namespace db
