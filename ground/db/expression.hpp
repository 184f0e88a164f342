#pragma once

#include "ground/db/table.hpp"

#include <memory>

// What statements are built from. Values always travel as bound parameters.
//
//     KVENTA.kvenstatus == SaleStatus::Pending && KVENTA.kvenFecha >= today
//     db::sum(KVENTA1.quantity * KVENTA1.price)
namespace db {

struct Node;

enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

/// A column, or something computed from columns.
class Expression {
public:
    Expression(const Column& column);
    explicit Expression(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

    [[nodiscard]] const Node& node() const { return *node_; }

private:
    std::shared_ptr<const Node> node_;
};

/// An expression that reads as a `T`.
template <class T>
struct Computed : Expression {
    using Type = T;
    explicit Computed(Expression expression) : Expression(std::move(expression)) {}
};

/// A Field or a Computed.
template <class T>
concept Term = std::convertible_to<const T&, Expression> && requires {
    typename T::Type;
};

/// A test of a row. One made with no arguments is absent: it holds for every row, and `&&` and `||` skip it.
class Condition {
public:
    Condition() = default;
    explicit Condition(Expression test);

    [[nodiscard]] bool isAbsent() const { return !test_; }
    [[nodiscard]] const Expression& test() const { return *test_; }

private:
    std::optional<Expression> test_;
};

Condition operator&&(const Condition& a, const Condition& b);
Condition operator||(const Condition& a, const Condition& b);
Condition operator!(const Condition& condition);

// The untyped forms, for code that handles columns as data.
Condition compare(const Expression& left, Comparison comparison, const Value& right);
Condition compare(const Expression& left, Comparison comparison, const Expression& right);
Condition equals(const Expression& left, const Value& right);
Condition inValues(const Expression& left, const std::vector<Value>& values);
/// The rows whose key, or the beginning of whose key, is this.
Condition hasKey(const Table& table, const std::vector<Value>& key);

#define DB_COMPARISON(op, name)                                                                                        \
    template <Term Left>                                                                                               \
    Condition operator op(const Left& left, const typename Left::Type& right) {                                        \
        return compare(left, Comparison::name, toValue(right));                                                        \
    }                                                                                                                  \
    template <Term Left, Term Right>                                                                                   \
    Condition operator op(const Left& left, const Right& right) {                                                      \
        return compare(left, Comparison::name, Expression(right));                                                     \
    }
DB_COMPARISON(==, Equal)
DB_COMPARISON(!=, NotEqual)
DB_COMPARISON(<, Less)
DB_COMPARISON(<=, LessOrEqual)
DB_COMPARISON(>, Greater)
DB_COMPARISON(>=, GreaterOrEqual)
#undef DB_COMPARISON

/// Both ends included.
template <Term T>
Condition between(const T& term, const typename T::Type& lowest, const typename T::Type& highest) {
    return term >= lowest && term <= highest;
}

/// No row passes an empty list.
template <Term T>
Condition in(const T& term, const std::vector<typename T::Type>& list) {
    std::vector<Value> values;
    values.reserve(list.size());
    for (const auto& item : list)
        values.push_back(toValue<typename T::Type>(item));
    return inValues(term, values);
}

// Name searches. They compare the name keys of both sides, so "perez" finds "Pérez" and "PÉREZ", and a NameIndex
// serves those that give the name's beginning. `%` and `_` are the only wildcards, also where a person typed them.
Condition like(const Expression& text, const QString& pattern);
Condition contains(const Expression& text, const QString& part);
Condition startsWith(const Expression& text, const QString& beginning);
/// Ignores case and has no wildcards: for login names.
Condition sameName(const Expression& text, const QString& name);
/// Minds case, has no wildcards and can use an index: for keys that hold a code in their first characters.
Condition hasPrefix(const Expression& text, const QString& prefix);

/// Above zero. The zero is written into the statement rather than bound, so that a PositiveIndex of the column can
/// serve the query: a database sees that the condition implies the index's own only when both say the same.
Condition isPositive(const Expression& number);

/// The left join found no row of that table.
Condition missing(const Table& table);

enum class Function {
    Add,
    Subtract,
    Multiply,
    Remainder,
    Sum,
    Min,
    Max,
    Count,
    CountDistinct,
    Upper,
    NameKey,
    Substring
};
Expression apply(Function function, const std::vector<Expression>& arguments);
/// A bound value of the same kind as `sibling`.
Expression parameter(const Value& value, const Expression& sibling);

/// Arithmetic is exact. It gives a Decimal unless both sides are the same kind of integer.
#define DB_ARITHMETIC(op, name)                                                                                        \
    template <Term Left>                                                                                               \
    Computed<typename Left::Type> operator op(const Left& left, const typename Left::Type& right) {                    \
        return Computed<typename Left::Type>(db::apply(Function::name, {left, parameter(right, left)}));               \
    }                                                                                                                  \
    template <Term Left, Term Right>                                                                                   \
    auto operator op(const Left& left, const Right& right) {                                                           \
        constexpr bool alike = std::same_as<typename Left::Type, typename Right::Type>;                                \
        using Result = std::conditional_t<alike, typename Left::Type, Decimal>;                                        \
        return Computed<Result>(db::apply(Function::name, {left, right}));                                             \
    }
DB_ARITHMETIC(+, Add)
DB_ARITHMETIC(-, Subtract)
DB_ARITHMETIC(*, Multiply)
#undef DB_ARITHMETIC

// Aggregates. Over no rows they read as 0, blank or the empty date.
template <Term T>
Computed<typename T::Type> sum(const T& term) {
    return Computed<typename T::Type>(db::apply(Function::Sum, {term}));
}
template <Term T>
Computed<typename T::Type> min(const T& term) {
    return Computed<typename T::Type>(db::apply(Function::Min, {term}));
}
template <Term T>
Computed<typename T::Type> max(const T& term) {
    return Computed<typename T::Type>(db::apply(Function::Max, {term}));
}
Computed<int> count();
Computed<int> countDistinct(const Expression& term);

Computed<QString> upper(const Expression& text);
/// A text as name searches compare it: in capitals, without accents and without trailing blanks. The stored text is
/// left as it is; a NameIndex on the column serves comparisons and orders by this.
Computed<QString> nameKey(const Expression& text);
/// The same, worked out here: "Núñez " gives "NUNEZ".
QString nameKeyOf(const QString& text);
/// `first` counts from 1.
Computed<QString> substring(const Expression& text, int first, int length);
/// What is left of a whole number after dividing it by `divisor`, with the sign of the number.
Computed<int> remainder(const Expression& number, int divisor);

struct Order {
    Order(const Column& column) : by(column) {}
    Order(Expression expression, bool isDescending = false) : by(std::move(expression)), descending(isDescending) {}

    Expression by;
    bool descending = false;
};

inline Order descending(const Expression& by) {
    return {by, true};
}

/// A column and what to write into it: `{KSESION.ksesfin, now}` or `{STKDEP.stock, STKDEP.stock - sold}`.
struct Assignment {
    template <class T>
    Assignment(const Field<T>& field, const std::type_identity_t<T>& typed) : column(&field), value(toValue(typed)) {}
    template <class T, Term Source>
    Assignment(const Field<T>& field, const Source& source) : column(&field), expression(Expression(source)) {}
    /// The untyped form.
    Assignment(const Column* target, Value untyped) : column(target), value(std::move(untyped)) {}

    const Column* column;
    Value value;
    std::optional<Expression> expression; ///< takes the place of `value`
};

} // namespace db
