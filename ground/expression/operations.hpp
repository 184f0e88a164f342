#pragma once
#include "ground/expression/expression.hpp"

#include <stdexcept>

/// What the operators and the functions of the language do to values. Private to this folder.
namespace expression {

struct Invalid : std::runtime_error {
    Invalid() : std::runtime_error("invalid expression") {}
};

/// Throws Invalid for a value of another type.
bool truth(const Value& value);

/// Applies an arithmetic or a comparison operator.
Value operate(const QString& symbol, const Value& left, const Value& right);

/// Calls a function of the language or, failing that, asks the scope for the name.
Value call(const QString& name, Arguments arguments, const Scope& scope);

} // namespace expression
