#pragma once
#include "ground/core/context.hpp"
#include "ground/db/expression.hpp"

namespace db {
class Row;
}

namespace pos {

/// Whether a KPRX row's weekdays and hours hold a moment. Past midnight it is the new day's flag that counts.
bool isOnAt(const db::Row& promotion, const QDateTime& moment);

struct PromotionalPrice {
    Decimal quantity;
    Decimal unitPrice; ///< with VAT, to 4 decimals; 0 when there is no promotion

    bool applies() const { return !unitPrice.isZero(); }
};

/// The promotional price of a quantity of a product at a moment. Quantity 0 asks for the promotion's base quantity.
PromotionalPrice promotionalPriceOf(Context& context, qint64 product, int currency, Decimal quantity,
                                    const QDateTime& moment);

/// For a statement that reads `PRODPR` rows: the row's product where a promotion that may price it is in force on the
/// day, and 0 where none is, as for most products. `promotionalPriceOf` finds nothing where this is 0.
db::Computed<qint64> promotedProductOf(Context& context, QDate day);

/// The same right now.
PromotionalPrice promotionalPriceOf(Context& context, qint64 product, int currency, Decimal quantity);

} // namespace pos
