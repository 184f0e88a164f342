#pragma once

#include "ground/db/expression.hpp"

namespace db {

class Layout;

/// One row, in memory. It remembers which columns were changed, so that an update writes only those.
/// Asking for a column that the query did not read is a programming error and throws std::logic_error.
class Row {
public:
    /// A new row with every column blank, to be filled and inserted.
    explicit Row(const Table& table, const std::vector<Assignment>& values = {});
    Row(std::shared_ptr<const Layout> layout, std::vector<Value> cells);

    template <class T>
    T operator[](const Field<T>& field) const {
        return fromValue<T>(value(field));
    }
    template <class T>
    T operator[](const Computed<T>& computed) const {
        return fromValue<T>(value(computed));
    }

    /// Keeps the value as the column will store it: see Column::stored().
    template <class T>
    Row& set(const Field<T>& field, const std::type_identity_t<T>& typed) {
        return setValue(field, toValue(typed));
    }
    Row& set(const std::vector<Assignment>& values);
    template <class T>
    Row& add(const Field<T>& field, const std::type_identity_t<T>& amount) {
        return set(field, (*this)[field] + amount);
    }

    // The untyped forms.
    [[nodiscard]] const Value& value(const Column& column) const;
    /// The column's value, or null where the query did not read it.
    [[nodiscard]] const Value* find(const Column& column) const;
    [[nodiscard]] const Value& value(const Expression& expression) const;
    Row& setValue(const Column& column, const Value& value);

    /// The table that the query was from: the only one whose columns can be set.
    [[nodiscard]] const Table& table() const;
    [[nodiscard]] bool has(const Column& column) const;
    [[nodiscard]] std::vector<Value> key() const;

    [[nodiscard]] bool isChanged() const { return !originals_.empty(); }
    /// The columns that differ from what was read or last written, with their new values.
    [[nodiscard]] std::vector<Assignment> changes() const;
    /// The key under which the row was read or last written.
    [[nodiscard]] std::vector<Value> storedKey() const;
    /// Has every update of the row write it only where the column still holds what the row was read with or last
    /// written with: a row that another program changed meanwhile is left as that program left it, and the update
    /// counts it unwritten.
    Row& writeOnlyWhileStored(const Column& column);
    /// The condition that finds the row as it was read or last written: its stored key, and the columns that it is
    /// written only while stored.
    [[nodiscard]] Condition asStored() const;
    void markStored() { originals_.clear(); }
    /// Counts the column among the changes even when its value is the one read, so that an update writes it: a flag
    /// that other programs left blank reads as "N" and is only stored so once written.
    Row& rewrite(const Column& column);

private:
    struct Original {
        const Column* column;
        Value value;
    };

    [[nodiscard]] const Value& storedValue(const Column& column) const;

    std::shared_ptr<const Layout> layout_;
    std::vector<Value> cells_;
    std::vector<Original> originals_;
    std::vector<const Column*> writtenWhileStored_;
};

} // namespace db
