#pragma once
#include "ground/core/context.hpp"
#include "ground/db/database.hpp"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace numbering {

/// One authorised range of a document type at a branch: a row of VTIPSUC.
struct Range {
    QString type;
    int branch = 0;
    QDate validFrom;
    QDate validUntil;
    QString series;
    int first = 0;
    int last = 0;
    int lastUsed = 0;
    qint64 authorisation = 0; ///< the CAE number; 0 when it has none

    /// Empty when the range is used up. A fresh range starts at its first number, whatever its counter holds.
    std::optional<int> nextNumber() const;
    bool contains(int number) const { return first <= number && number <= last; }
};

enum class Access { Read, Update };

/// The ranges valid on a day, in the order in which they are to be used: the oldest first.
/// Access::Update locks them until the caller's transaction ends.
std::vector<Range> validRanges(Context& context, const QString& type, int branch, QDate day, Access access);

void setLastUsed(Context& context, const Range& range, int number);
/// What setLastUsed() writes, for a caller that writes it together with other rows.
db::Database::Update lastUsedUpdate(Context& context, const Range& range, int number);

} // namespace numbering
