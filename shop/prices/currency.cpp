/*
 * Converts amounts between currencies by way of the dollar and rounds them to a currency's unit.
 * Exchange::convert() reads the dollar's rate first, since parity() needs it to express the other
 * currencies, and then combines the parities of both sides. The rates read stay in the Exchange,
 * while convertCurrency() starts a new one at each call and so reads them again.
 */
#include "shop/prices/currency.hpp"

#include "ground/db/database.hpp"

namespace prices {
namespace {

constexpr int dollarLookBackDays = 60;
constexpr int otherLookBackDays = 30;

/// The rates of a known currency over the days up to a date, newest first.
db::Query recentRates(db::Database& db, int currency, QDate date, int days) {
    // The range includes both ends, so 0 days leaves just the date itself.
    return db.from(COTIZA)
        .join(MONEDA, MONEDA.Cod_moneda == COTIZA.Cod_moneda)
        .where(COTIZA.Cod_moneda == currency && db::between(COTIZA.Fecha_coti, date.addDays(-days), date))
        .orderBy(db::descending(COTIZA.Fecha_coti));
}

// These meanings hold for the dollar's own rows; parity() reads Arbitraje_ of other currencies as
// units to the dollar.
const db::Number& columnOf(DollarRate rate) {
    switch (rate) {
    case DollarRate::Buying: return COTIZA.Arbitraje_;
    case DollarRate::Selling: return COTIZA.MoneIndice;
    case DollarRate::Official: break;
    }
    return COTIZA.Imp_cotiz;
}

Decimal roundedTo(Decimal amount, Decimal step) {
    return (amount / step).rounded() * step;
}

/// Only the unit's first digit that is a 1 or a 5 counts; without one, four decimals are kept. Rounding to a multiple
/// of five goes by way of a hundredth of the next place up, so with a unit of 5 an amount of 2.46 becomes 2.5 and then
/// 5. Stored amounts due were made that way and must come out the same.
Decimal roundedByUnit(Decimal amount, Decimal unit) {
    // A unit of 0.5 shows 0 at places 10 and 1 and 5 at 0.1, so the amount is rounded to 0.01 and
    // then to 0.5.
    for (Decimal place = 10; place >= 0.001_dec; place /= 10) {
        const Decimal digit = (unit / place).truncated() % 10;
        if (digit == 1)
            return roundedTo(amount, place);
        if (digit == 5)
            return roundedTo(roundedTo(amount, place / 10), place * 5);
    }
    return roundedForPrices(amount);
}

} // namespace

Decimal Exchange::convert(Decimal amount, int from, int to, QDate date, RateCriterion criterion) {
    if (from == to || amount.isZero())
        return amount;
    // Needed even when neither side is the dollar, because quotes in national currency are turned
    // into dollars with it.
    const Decimal dollar = dollarRate(date, criterion);
    if (dollar.isZero())
        return 0;
    const std::optional<Parity> source = parity(from, date, dollar);
    const std::optional<Parity> target = parity(to, date, dollar);
    if (!source || !target)
        return 0;
    // With the dollar at 40 and a currency quoted at 8, 100 of that currency give 100 * 8 * 40 /
    // (40 * 1) = 800 national.
    return amount * source->dollars * target->units / (source->units * target->dollars);
}

Decimal Exchange::dollarRate(QDate date, RateCriterion criterion) {
    // The entry is made before the reading, so a rate that was not found is remembered as 0 and
    // not looked for again.
    const auto [known, isNew] = dollarRates_.try_emplace({date, criterion.rate, criterion.sameDay});
    if (isNew) {
        const db::Number& rate = columnOf(criterion.rate);
        // Rows without this rate are passed over, so an older positive one can serve.
        known->second = recentRates(db_, dollarCurrency, date, criterion.sameDay ? 0 : dollarLookBackDays)
                            .where(rate > 0)
                            .value(rate);
    }
    return known->second;
}

std::optional<Exchange::Parity> Exchange::parity(int currency, QDate date, Decimal dollar) {
    if (currency == nationalCurrency)
        return Parity{.units = dollar, .dollars = 1};
    if (currency <= dollarCurrency)
        return Parity{.units = 1, .dollars = 1};

    // The key needs no dollar rate: the quote is kept as stored, and the parity is worked out anew
    // from the dollar given.
    const auto [known, isNew] = quotes_.try_emplace({currency, date});
    Quote& quote = known->second;
    if (isNew) {
        // The newest row decides, whatever it holds; if both its figures are 0 there is no parity.
        if (const std::optional<db::Row> row = recentRates(db_, currency, date, otherLookBackDays).first())
            quote = {.rate = (*row)[COTIZA.Imp_cotiz], .arbitrage = (*row)[COTIZA.Arbitraje_]};
    }
    // The rate is in national currency: at 8, with the dollar at 40, 40 units are worth 8 dollars,
    // or 5 to the dollar.
    if (!quote.rate.isZero())
        return Parity{.units = dollar, .dollars = quote.rate};
    if (!quote.arbitrage.isZero())
        return Parity{.units = quote.arbitrage, .dollars = 1};
    return std::nullopt;
}

Decimal convertCurrency(Context& context, Decimal amount, int from, int to, QDate date, RateCriterion criterion) {
    return Exchange(context).convert(amount, from, to, date, criterion);
}

Decimal roundedToCurrency(Context& context, Decimal amount, int currency) {
    if (amount.isZero() || currency == 0)
        return 0;
    const Decimal unit = roundingUnit(context, currency);
    return roundedByUnit(amount, unit.isZero() ? 0.01_dec : unit);
}

Decimal roundingUnit(Context& context, int currency) {
    return context.db.findOrBlank(MONEDA, currency)[MONEDA.Redondeo_m];
}

QString currencySymbol(Context& context, int currency) {
    return context.db.findOrBlank(MONEDA, currency)[MONEDA.Simbolo_mo];
}

QString currencyName(Context& context, int currency) {
    return context.db.findOrBlank(MONEDA, currency)[MONEDA.Nom_moneda];
}

// Unlike recentRates(), this sets no limit on age and does not ask for the currency to be in
// MONEDA.
Decimal currencyIndexOn(Context& context, int currency, QDate date) {
    return context.db.from(COTIZA)
        .where(COTIZA.Cod_moneda == currency && COTIZA.Fecha_coti <= date)
        .orderBy(db::descending(COTIZA.Fecha_coti))
        .value(COTIZA.MoneIndice);
}

} // namespace prices
