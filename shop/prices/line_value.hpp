#pragma once
#include "ground/core/decimal.hpp"

namespace db {
class Row;
}

namespace prices {

/// Rates from this up are not rates but marks, which say that a line is not billed: such a line bears no VAT.
constexpr Decimal lowestNotBilledMark = 99;

/// What a sale line is worth, in its own currency, and totals keep the sign of the quantity.
///
/// A line's money is its quantity times the price that the customer is told, to the cent: its net and its VAT are
/// taken from that amount. The row keeps the unit price without VAT to two decimals, which cannot always say the
/// price with VAT to the cent again (100 with 22 % is kept as 81,97, which would be 100,0034): the unit price with VAT
/// is therefore the cent that the kept price stands for, and the row's decimals never reckon the money.
struct LineValue {
    Decimal price; ///< of one unit, without VAT, as the row keeps it
    Decimal quantity = 1;
    Decimal vatRate;   ///< this and the rest are in percent
    Decimal bonus;     ///< the line's own discount
    Decimal discount;  ///< of its due-date profile
    Decimal surcharge; ///< likewise

    /// One unit as listed, with VAT, to the cent: before bonus, discount and surcharge.
    Decimal listedUnitAmount() const;
    /// One unit after bonus, discount and surcharge, with VAT, to the four decimals of prices: the price that a
    /// customer is shown.
    Decimal unitAmount() const;
    /// The same without VAT, unrounded.
    Decimal unitNet() const;

    /// The quantity times the unit amount, to the cent.
    Decimal amount() const { return (unitAmount() * quantity).rounded(2); }
    /// What the amount holds without VAT, unrounded.
    Decimal net() const;
    Decimal vat() const { return amount() - net(); }

private:
    Decimal taxRate() const { return vatRate < lowestNotBilledMark ? vatRate : Decimal(); }
};

/// The value of a row that holds the columns of KVENTA1.
LineValue lineValueOf(const db::Row& line);

} // namespace prices
