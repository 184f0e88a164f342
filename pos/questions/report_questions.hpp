#pragma once
#include "schema/document_key.hpp"

#include <QDate>

#include <optional>

struct Context;

namespace pos {

/// Two days, as typed: the first may come after the last.
struct DayPair {
    QDate first;
    QDate last;
};

/// Asks for the first and the last day of a report, offering today for both. Empty when the dialog is left or either
/// day cleared.
std::optional<DayPair> waskperiodo(Context& context, const QString& question);

/// A range of branches, both ends included: one branch, or 0 to 999 for all of them.
struct BranchChoice {
    int first = 0;
    int last = 0;
};

/// Asks for the branch of a report, offering the workstation's; an empty code is every branch. Empty when left.
std::optional<BranchChoice> wasksucu(Context& context, const QString& question = {});

/// A paper roll, or a document, as typed: nothing is checked. Empty when the dialog is left.
struct TypedReference {
    QString series; ///< of the roll, or the type of the document
    int number = 0;
};
std::optional<TypedReference> waskinro(Context& context);
std::optional<TypedReference> waskindo(Context& context);

} // namespace pos
