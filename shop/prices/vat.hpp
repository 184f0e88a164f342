#pragma once
#include "ground/core/context.hpp"
#include "ground/core/decimal.hpp"
#include "ground/db/expression.hpp"
#include "ground/db/table.hpp"
#include "shop/prices/line_value.hpp"

#include <QDate>
#include <optional>

/// Rates are in percent. The rate in force is that of the code's newest row not after the date; 0 when there is none.
namespace prices {

/// The rate in force for prices and sale lines.
Decimal vatRate(Context& context, int vatCode, QDate date);

/// The same rate, read within another query for the VAT code that one of its columns holds: it saves a statement
/// where a row and its rate are wanted together. It reads as nothing, which is 0, when the code has no rate by then.
db::Computed<Decimal> vatRateOf(Context& context, const db::Integer& vatCode, QDate date);

/// The rate in force for the sales journal entry.
Decimal ledgerVatRate(Context& context, int vatCode, QDate date);

/// The net price, unrounded, of one that was entered with VAT, which is done by typing it with a minus sign.
Decimal netOfPriceWithVat(Context& context, Decimal entered, int vatCode, QDate date);

/// The rate at which a price that takes effect on a day is sold: today's for the empty date, on which a dated price
/// is in force from the first day and so is sold now. Nothing when the code has no rate by then.
std::optional<Decimal> vatRateFrom(Context& context, int vatCode, QDate from);

/// The net price, unrounded, of a dated price that was entered with VAT, at the rate of `vatRateFrom`. Nothing when
/// there is no such rate: the price could then only be stored with its VAT in it.
std::optional<Decimal> netOfDatedPriceWithVat(Context& context, Decimal entered, int vatCode, QDate from);

/// Why a dated price entered with VAT is refused.
inline constexpr auto noRateForPriceWithVat =
    "El código de IVA no tiene tasa vigente a esa fecha: ingrese el precio sin IVA";

struct VatClass {
    int code = 0;
    Decimal rate;
};

struct VatClasses {
    VatClass basic;
    VatClass minimum;
    VatClass exempt;
};

/// The three standard VAT rates in force on a date. Of the codes of one class, the highest that has a rate counts.
VatClasses standardVatClasses(Context& context, QDate date);

inline Decimal withVat(Decimal net, Decimal rate) {
    return net + vatOn(net, rate);
}

inline Decimal withoutVat(Decimal amount, Decimal rate) {
    return amount * 100 / (100 + rate);
}

} // namespace prices
