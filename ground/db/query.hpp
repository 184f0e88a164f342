#pragma once

#include "ground/db/row.hpp"

namespace db {

class Database;

/// What a query asks for, apart from any database or dialect.
struct Selection {
    struct Join {
        const Table* table;
        Condition on;
        bool outer;
    };

    const Table* table = nullptr;
    std::vector<Join> joins;
    std::vector<Expression> columns; ///< empty for every column of every table, long texts apart
    std::vector<Expression> extras;  ///< read besides those
    Condition where;
    std::vector<Expression> groups;
    Condition having;
    std::vector<Order> order;
    std::optional<int> limit;
    bool distinct = false;
    bool forUpdate = false;
};

/// Built by chaining, from Database::from(). Each step changes the query; the calls at the end run it and leave it
/// as it is. Results are read into memory, so a caller may write and commit while it walks them.
class Query {
public:
    Query(Database& database, const Table& table);

    /// Several calls must all hold.
    Query& where(const Condition& condition);
    /// The values of the key columns in their order, or of the first few.
    template <class... Parts>
    Query& key(const Parts&... parts) {
        return where(hasKey(*selection_.table, {toValue(parts)...}));
    }

    Query& join(const Table& table, const Condition& on);
    /// The columns of a row that is not there read, compare and sort as 0, blank or the empty date.
    Query& leftJoin(const Table& table, const Condition& on);

    /// Reads only these.
    template <class... Terms>
    Query& select(const Terms&... terms) {
        return append(selection_.columns, {Expression(terms)...});
    }
    /// Reads these too: a long text, or something computed.
    template <class... Terms>
    Query& with(const Terms&... terms) {
        return append(selection_.extras, {Expression(terms)...});
    }
    template <class... Terms>
    Query& groupBy(const Terms&... terms) {
        return append(selection_.groups, {Expression(terms)...});
    }
    /// Columns, expressions, or descending() of either.
    template <class... Terms>
    Query& orderBy(const Terms&... terms) {
        (selection_.order.emplace_back(terms), ...);
        return *this;
    }
    /// By the key of the table, after any order already given: this makes an order total.
    Query& orderByKey();
    Query& having(const Condition& condition);
    Query& distinct();
    Query& limit(int rows);
    /// Locks the rows of the first table until the transaction, which must be open, ends.
    Query& forUpdate();

    [[nodiscard]] std::vector<Row> all() const;
    [[nodiscard]] std::optional<Row> first() const;
    [[nodiscard]] bool exists() const;
    /// Of the rows up to the limit, if one was set: the database stops counting there.
    [[nodiscard]] int count() const;

    /// One column or aggregate of the first row; 0, blank or the empty date when there is no row.
    template <Term T>
    [[nodiscard]] typename T::Type value(const T& term) const {
        return fromValue<typename T::Type>(firstValue(term));
    }
    /// One column of every row.
    template <Term T>
    [[nodiscard]] std::vector<typename T::Type> values(const T& term) const {
        std::vector<typename T::Type> result;
        for (const Value& each : allValues(term))
            result.push_back(fromValue<typename T::Type>(each));
        return result;
    }

    // Writes to every row that passes where(). Each gives the number of rows; 0 when a key would be duplicated.
    int update(const std::vector<Assignment>& assignments) const;
    int remove() const;

    [[nodiscard]] const Selection& selection() const { return selection_; }

private:
    Query& append(std::vector<Expression>& list, const std::vector<Expression>& more);
    [[nodiscard]] Value firstValue(const Expression& expression) const;
    [[nodiscard]] std::vector<Value> allValues(const Expression& expression) const;

    Database* database_;
    Selection selection_;
};

/// Whether a query on another table, which may mention the outer query's columns, has a row.
Condition exists(const Query& query);

/// The value that a query reads of one term, standing in another query: an aggregate, or a column of its first row.
/// It equals nothing when there is no row.
Expression valueOf(const Query& query);
template <Term T>
Computed<typename T::Type> valueOf(Query query, const T& term) {
    return Computed<typename T::Type>(valueOf(query.select(term)));
}

} // namespace db
