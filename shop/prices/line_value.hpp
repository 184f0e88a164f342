#pragma once
#include "ground/core/decimal.hpp"

namespace db {
class Row;
}

namespace prices {

/// What a sale line is worth, in its own currency. Nothing is rounded, and totals keep the sign of the quantity.
struct LineValue {
    Decimal price; ///< of one unit, without VAT
    Decimal quantity = 1;
    Decimal vatRate;   ///< this and the rest are in percent
    Decimal bonus;     ///< the line's own discount
    Decimal discount;  ///< of its due-date profile
    Decimal surcharge; ///< likewise

    /// One unit after bonus, discount and surcharge, without VAT.
    Decimal unitNet() const;
    /// The same with VAT: the price that a customer is shown.
    Decimal unitAmount() const;

    Decimal net() const { return unitNet() * quantity; }
    Decimal amount() const { return unitAmount() * quantity; }
    Decimal vat() const { return amount() - net(); }
};

/// The value of a row that holds the columns of KVENTA1.
LineValue lineValueOf(const db::Row& line);

} // namespace prices
