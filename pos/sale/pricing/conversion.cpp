/*
 * Picks today's buying or selling rate by the currency an amount comes from, and reads a
 * conversion of 1 that gives 0 as a missing rate.
 */
#include "pos/sale/pricing/conversion.hpp"

#include "shop/prices/currency.hpp"

namespace pos {

Decimal convertedToday(Context& context, Decimal amount, int from, int to) {
    const auto criterion = from == nationalCurrency ? prices::sameDayBuying : prices::sameDaySelling;
    return prices::convertCurrency(context, amount, from, to, context.clock.today(), criterion);
}

bool dollarsAccepted(Context& context) {
    return convertedToday(context, 1, dollarCurrency, nationalCurrency) > 0 &&
           convertedToday(context, 1, nationalCurrency, dollarCurrency) > 0;
}

} // namespace pos
