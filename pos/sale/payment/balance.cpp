#include "pos/sale/payment/balance.hpp"

#include "shared/prices/currency.hpp"

#include <algorithm>

namespace pos {
namespace {

Decimal dollarToday(Context& context, prices::RateCriterion criterion) {
    return prices::pxchange(context, 1, dollarCurrency, nationalCurrency, context.clock.today(), criterion);
}

Decimal positive(Decimal amount) {
    return std::max<Decimal>(amount, 0);
}

Equivalents totalOf(const AmountsDue& parts, const DayRates& rates) {
    return {parts.national + rates.toNational(positive(parts.dollars), rates.selling),
            parts.dollars + rates.toDollars(positive(parts.national), rates.buying)};
}

/// What is still owed. A remainder goes back into its own currency at the rate at which it was taken out of it.
class Debt {
public:
    Debt(const AmountsDue& parts, const DayRates& rates)
        : rates_(rates), parts_(parts), total_(totalOf(parts, rates)) {}

    const Equivalents& total() const { return total_; }

    // Neither is given more than the total.
    void payNational(Decimal paid) {
        total_.national -= paid;
        if (paid > parts_.national)
            parts_ = {0, rates_.toDollars(total_.national, rates_.selling)};
        else
            parts_.national -= paid;
        total_.dollars = totalOf(parts_, rates_).dollars;
    }

    void payDollars(Decimal paid) {
        total_.dollars -= paid;
        if (paid > parts_.dollars)
            parts_ = {rates_.toNational(total_.dollars, rates_.buying), 0};
        else
            parts_.dollars -= paid;
        total_.national = totalOf(parts_, rates_).national;
    }

private:
    const DayRates& rates_;
    AmountsDue parts_;
    Equivalents total_;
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
    return amount.isZero() ? amount : prices::pround(context_, amount, currency);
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

Balance pksumpago(const PaymentRows& payments, const AmountsDue& due, const DayRates& rates) {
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

    Debt debt(due, rates);
    if (paid.national > positive(debt.total().national))
        return overpaidBy(paid.national - debt.total().national, paid.dollars);
    if (paid.national > 0)
        debt.payNational(paid.national);
    // Pesos below zero are change already given for these dollars.
    if (paid.dollars > positive(debt.total().dollars))
        return overpaidBy(std::min<Decimal>(paid.national, 0), paid.dollars - debt.total().dollars);
    if (paid.dollars > 0)
        debt.payDollars(paid.dollars);
    return {debt.total(), 0};
}

} // namespace pos
