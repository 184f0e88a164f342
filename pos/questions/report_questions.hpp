#pragma once
#include "schema/document_key.hpp"

#include <QDate>

#include <optional>

struct Context;

namespace pos {

/// Whole days, the first and the last included. A last day before the first covers nothing.
struct Days {
    QDate first;
    QDate last;
};

/// Asks for the first and the last day of a report, offering today for both. Empty when the dialog is left or either
/// day cleared.
std::optional<Days> askReportDays(Context& context, const QString& question);

/// A range of branch codes, both ends included. 0 to 999 is every branch.
struct Branches {
    int first = 0;
    int last = 999;

    static constexpr Branches all() { return {}; }
    static constexpr Branches only(int branch) { return {branch, branch}; }
    bool operator==(const Branches&) const = default;
};

/// Asks for the branch of a report, offering the workstation's; an empty code is every branch. Empty when left.
std::optional<Branches> askReportBranches(Context& context, const QString& question = {});

/// A paper roll, or a document, as typed: nothing is checked. Empty when the dialog is left.
struct TypedReference {
    QString series; ///< of the roll, or the type of the document
    int number = 0;
};
std::optional<TypedReference> askRollReference(Context& context);
std::optional<TypedReference> askDocumentReference(Context& context);

} // namespace pos
