#pragma once
#include "ground/core/context.hpp"
#include "ground/core/value_range.hpp"
#include "ground/db/query.hpp"
#include "schema/document_key.hpp"
#include "schema/promotions.hpp"

#include <algorithm>

namespace pos {

/// The PROPOS rows of a branch that are switched on and in force on that day, the one that ends first at the head.
db::Query promotionsInForce(Context& context, int branch, QDate day);

/// Those that are switched off, whatever their dates, in the same order.
db::Query promotionsSwitchedOff(Context& context, int branch);

/// The range with that code. A blank code admits every value, and an unknown one none.
ValueRange namedRange(Context& context, const QString& code, Value::Type type = Value::Type::Number);

QString prizeKindName(PrizeKind kind);

struct PrizeTotals {
    int prizes = 0;
    int awarded = 0;

    int left() const { return std::max(0, prizes - awarded); }
};

/// The prizes of a promotion over all its lines.
PrizeTotals prizeTotalsOf(Context& context, int promotion);

/// What a promotion has awarded, by prize line and document, with the PREPOS row of each line that has one.
/// A document with a number narrows it to that sale.
db::Query awardsOf(Context& context, int promotion, const DocumentKey& document = {});

} // namespace pos
