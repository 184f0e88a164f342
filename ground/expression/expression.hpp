#pragma once
#include "ground/core/value.hpp"

#include <functional>
#include <optional>
#include <span>

/// The language of the expressions that are stored in the database, described in docs/expressions.md.
/// An expression sees its scope and a closed list of pure functions, and nothing else of the program.
namespace expression {

using Arguments = std::span<const Value>;

struct Scope {
    QDate today;

    /// The value of a name, which comes in lower case; empty when there is no such name.
    /// The arguments are those of `name(a, b)` or `name[a, b]`.
    std::function<std::optional<Value>(const QString& name, Arguments arguments)> valueOf;
};

/// Empty when the text is malformed, uses an unknown name, mixes types or divides by zero.
std::optional<Value> evaluate(QStringView text, const Scope& scope);

/// Whether the text can be evaluated and is true.
bool holds(QStringView text, const Scope& scope);

} // namespace expression
