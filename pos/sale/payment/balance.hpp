#pragma once
#include "pos/sale/payment/payment_rows.hpp"
#include "pos/sale/terms/plan_totals.hpp"

// A ticket is due in two parts, pesos and dollars, and either may be paid in the other currency. The shop never loses
// on the exchange: dollars that are owed cost the selling rate, and dollars that are handed over fetch the buying rate.
namespace pos {

/// One amount, said in either currency.
struct Equivalents {
    Decimal national;
    Decimal dollars;

    Decimal in(int currency) const { return currency == nationalCurrency ? national : dollars; }
    bool operator==(const Equivalents&) const = default;
};

/// The dollar's rates of today, as they stood when a payment began. A rate that has not been entered is 0, and so is
/// whatever is converted at it.
class DayRates {
public:
    explicit DayRates(Context& context);

    // Both round to the unit of the currency that they give.
    Decimal toNational(Decimal dollars, Decimal rate) const;
    Decimal toDollars(Decimal national, Decimal rate) const;
    Decimal rounded(Decimal amount, int currency) const;

    const Decimal selling;
    const Decimal buying;

private:
    Context& context_;
};

/// What the customer is asked for.
struct Bill {
    AmountsDue parts;  ///< a credit in one currency has been set against the debt in the other
    Equivalents total; ///< 0 or below in national currency when there is nothing to collect
};

Bill billFor(const AmountsDue& due, const DayRates& rates);

struct Balance {
    Equivalents missing; ///< 0 once the payments reach what is due
    Decimal change;      ///< in national currency, unrounded; only cash gives any
};

/// Sets a ticket's payments against what it is due: those in national currency first, then the dollars.
Balance settleAgainstDue(const PaymentRows& payments, const AmountsDue& due, const DayRates& rates);

} // namespace pos
