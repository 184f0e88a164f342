#pragma once

#include "ground/db/query.hpp"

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
        Subquery, ///< the one value that a query of one term reads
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

/// The capitals that a name key writes without their accent, and what it writes instead, letter for letter. Every
/// dialect folds by this one table, so that all give the same answers. Ñ is a letter of its own, not an N.
inline constexpr char16_t accentedCapitals[] = u"ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜÝ";
inline constexpr char16_t plainCapitals[] = u"AAAAAACEEEEIIIIOOOOOUUUUY";
static_assert(sizeof accentedCapitals == sizeof plainCapitals);

/// Key values are given by position, so their types are checked at run time. Throws std::logic_error.
void checkKeyPart(const Column& column, const Value& part);

} // namespace db
