#include "pos/sale/payment/balance.hpp"

#include "shop/prices/currency.hpp"

#include <algorithm>

namespace pos {
namespace {

Decimal dollarToday(Context& context, prices::RateCriterion criterion) {
    return prices::convertCurrency(context, 1, dollarCurrency, nationalCurrency, context.clock.today(), criterion);
}

Decimal positive(Decimal amount) {
    return std::max<Decimal>(amount, 0);
}

/// What is still owed, exact between tenders: each currency's part, and what the other currency's money has bought of
/// it. An amount that holds a conversion is rounded to its currency's unit only when it is shown and asked, once, so
/// that roundings do not stack from one tender to the next; one that holds none is asked to the cent, as it stands.
class Debt {
public:
    Debt(const AmountsDue& parts, const DayRates& rates) : rates_(rates), parts_(parts) {}

    Equivalents asked() const {
        const Decimal national = parts_.national + inNational(positive(parts_.dollars), rates_.selling);
        const Decimal dollars = parts_.dollars + inDollars(positive(parts_.national), rates_.buying);
        const bool nationalConverts = parts_.dollars > 0 || nationalHoldsDollars_;
        const bool dollarsConvert = parts_.national > 0 || dollarsHoldNational_;
        return {positive(nationalConverts ? rates_.rounded(national, nationalCurrency) : national.rounded(2)),
                positive(dollarsConvert ? rates_.rounded(dollars, dollarCurrency) : dollars.rounded(2))};
    }

    /// Pesos beyond the national part buy the dollars that are owed, at the selling rate.
    void payNational(Decimal paid) {
        if (paid > parts_.national) {
            parts_ = {0, parts_.dollars - inDollars(paid - parts_.national, rates_.selling)};
            dollarsHoldNational_ = true;
        } else {
            parts_.national -= paid;
        }
    }

    /// Dollars beyond the dollar part are bought for the pesos that are owed, at the buying rate.
    void payDollars(Decimal paid) {
        if (paid > parts_.dollars) {
            parts_ = {parts_.national - inNational(paid - parts_.dollars, rates_.buying), 0};
            nationalHoldsDollars_ = true;
        } else {
            parts_.dollars -= paid;
        }
    }

private:
    static Decimal inNational(Decimal dollars, Decimal rate) { return dollars * rate; }
    static Decimal inDollars(Decimal national, Decimal rate) { return rate.isZero() ? 0 : national / rate; }

    const DayRates& rates_;
    AmountsDue parts_;
    bool nationalHoldsDollars_ = false;
    bool dollarsHoldNational_ = false;
};

} // namespace

DayRates::DayRates(Context& context)
    : selling(dollarToday(context, prices::sameDaySelling)), buying(dollarToday(context, prices::sameDayBuying)),
      context_(context) {}

Decimal DayRates::toNational(Decimal dollars, Decimal rate) const {
    return rounded(dollars * rate, nationalCurrency);
}

Decimal DayRates::toDollars(Decimal national, Decimal rate) const {
    return rate.isZero() ? 0 : rounded(national / rate, dollarCurrency);
}

Decimal DayRates::rounded(Decimal amount, int currency) const {
    return amount.isZero() ? amount : prices::roundedToCurrency(context_, amount, currency);
}

Bill billFor(const AmountsDue& due, const DayRates& rates) {
    const Decimal net = due.national + rates.toNational(due.dollars, rates.selling);
    const Decimal rate = due.national < 0 ? rates.selling : rates.buying;
    const Decimal inDollars = due.dollars + rates.toDollars(due.national, rate);

    Bill bill{due, {net, inDollars}};
    if (due.dollars < 0)
        bill.parts = {net, 0};
    else if (due.national < 0)
        bill.parts = {0, inDollars};
    return bill;
}

Balance settleAgainstDue(const PaymentRows& payments, const AmountsDue& due, const DayRates& rates) {
    AmountsDue paid;
    AmountsDue cash;
    for (const PaymentRow& row : payments) {
        const auto currency = row.currency == nationalCurrency ? &AmountsDue::national : &AmountsDue::dollars;
        paid.*currency += row.amount;
        if (row.isCash())
            cash.*currency += row.amount;
    }
    const auto overpaidBy = [&](Decimal national, Decimal dollars) {
        return Balance{{},
                       std::min(national, cash.national) + positive(std::min(dollars, cash.dollars)) * rates.buying};
    };

    // Money beyond what is asked is change, reckoned from the amount that the customer was asked for.
    Debt debt(due, rates);
    if (paid.national > debt.asked().national)
        return overpaidBy(paid.national - debt.asked().national, paid.dollars);
    if (paid.national > 0)
        debt.payNational(paid.national);
    // Pesos below zero are change already given for these dollars.
    if (paid.dollars > debt.asked().dollars)
        return overpaidBy(std::min<Decimal>(paid.national, 0), paid.dollars - debt.asked().dollars);
    if (paid.dollars > 0)
        debt.payDollars(paid.dollars);
    return {debt.asked(), 0};
}

} // namespace pos
