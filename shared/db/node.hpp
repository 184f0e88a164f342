#pragma once

#include "shared/db/query.hpp"

namespace db {

/// The tree behind an Expression. Only the data layer looks inside.
struct Node {
    enum class Form {
        Column,
        Parameter,
        Constant, ///< a whole number that belongs to the statement's shape
        Function,
        Compare,
        In,
        Like,
        And,
        Or,
        Not,
        Missing,
        Exists,
    };

    Form form;
    Kind kind = Kind::Flag; ///< of the result
    std::vector<Expression> arguments;

    const Column* column = nullptr;
    Value value;
    Function function = Function::Add;
    Comparison comparison = Comparison::Equal;
    std::shared_ptr<const Selection> subquery;
};

/// The character that takes the wildcard meaning from the next one in a Like pattern.
inline constexpr char likeEscape = '!';

/// Key values are given by position, so their types are checked at run time. Throws std::logic_error.
void checkKeyPart(const Column& column, const Value& part);

} // namespace db
