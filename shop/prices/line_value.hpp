#pragma once
#include "ground/core/decimal.hpp"

namespace db {
class Row;
}

namespace prices {

/// The VAT on a net at a rate, unrounded: every VAT of the shop is this, rounded where its figure says.
inline Decimal vatOn(Decimal net, Decimal rate) {
    return net * rate / 100;
}

/// Not rates but marks, which a line carries in the place of its VAT rate: the line is not billed, for the customer or
/// against him. Such a line bears no VAT. Every other rate, 99,5 too, is a rate.
inline const Decimal notBilledMark = Decimal::scaled(9999, 2);
inline const Decimal notBilledNegativeMark = Decimal::scaled(9998, 2);

inline bool isNotBilledMark(Decimal rate) {
    return rate == notBilledMark || rate == notBilledNegativeMark;
}

/// The rate at which a line that carries `rate` in its place bears VAT: none at a mark.
inline Decimal rateBorne(Decimal rate) {
    return isNotBilledMark(rate) ? Decimal() : rate;
}

/// What a line's bonus, discount and surcharge, each in percent, take from an amount and add to it, unrounded: the
/// bonus off the amount, the discount off what the bonus left, and the surcharge on what the discount left. Every
/// figure of the shop that applies them, or tells them apart, is this.
struct Adjustments {
    Decimal bonus;     ///< taken off
    Decimal discount;  ///< taken off
    Decimal surcharge; ///< added

    /// What they leave of the amount that they were reckoned on.
    [[nodiscard]] Decimal appliedTo(Decimal amount) const { return amount - bonus - discount + surcharge; }
};

Adjustments adjustmentsOf(Decimal amount, Decimal bonus, Decimal discount, Decimal surcharge);

/// What a sale line is worth, in its own currency, and totals keep the sign of the quantity.
///
/// The row keeps the unit price without VAT to the five decimals of net prices, so that a price set with VAT comes
/// back to the cent it was set at (100 with 22 % is kept as 81,96721, which is 99,9999962 and so 100,0000 again). Its
/// net is
/// the price after bonus, discount and surcharge times the quantity, unrounded, as the fiscal document's totals add
/// it up; its amount is the unit price with VAT, to four decimals, times the quantity, to the cent, as the customer
/// is shown it and the e-Ticket's item states it.
struct LineValue {
    Decimal price; ///< of one unit, without VAT, as the row keeps it
    Decimal quantity = 1;
    Decimal vatRate;   ///< this and the rest are in percent
    Decimal bonus;     ///< the line's own discount
    Decimal discount;  ///< of its due-date profile
    Decimal surcharge; ///< likewise

    /// One unit as listed, with VAT, to four decimals: before bonus, discount and surcharge.
    Decimal listedUnitAmount() const;
    /// One unit after bonus, discount and surcharge, with VAT, to four decimals: the price that a customer is shown.
    Decimal unitAmount() const;
    /// The same without VAT, unrounded.
    Decimal unitNet() const;
    /// What the line's bonus, discount and surcharge take from and add to an amount of it.
    Adjustments adjustmentsOf(Decimal amount) const {
        return prices::adjustmentsOf(amount, bonus, discount, surcharge);
    }
    /// The bonus and the discount as one percent off the listed price, as a back-office document's line keeps them.
    Decimal combinedDiscount() const {
        const Adjustments off = prices::adjustmentsOf(100, bonus, discount, 0);
        return off.bonus + off.discount;
    }

    /// The quantity times the unit amount, to the cent.
    Decimal amount() const { return (unitAmount() * quantity).rounded(2); }
    /// The quantity times the unit net, unrounded.
    Decimal net() const { return unitNet() * quantity; }
    /// What the amount holds beyond the net.
    Decimal vat() const { return amount() - net(); }
    /// The VAT on the unrounded net, as a listing that sums lines reckons it; a mark in the place of a rate bears none.
    Decimal vatOnNet() const { return vatOn(net(), taxRate()); }

private:
    Decimal taxRate() const { return rateBorne(vatRate); }
};

/// The value of a row that holds the columns of KVENTA1.
LineValue lineValueOf(const db::Row& line);

/// What a quantity of a product whose unit is listed at that net is charged, with VAT, to the cent, as a sale line
/// charges it: the net kept as the line keeps it, one unit with VAT to four decimals, and that times the quantity.
/// Every price with VAT that a screen shows is this: a net of 1,00406 at 22 % is 1,2249532, which the line keeps as
/// 1,2250 and charges as 1,23.
Decimal chargedWithVat(Decimal net, Decimal vatRate, Decimal quantity = 1);

} // namespace prices
