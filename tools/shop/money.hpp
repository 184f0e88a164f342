#pragma once
#include "schema/money.hpp"
#include "tools/shop/builder.hpp"

namespace seed {

struct CurrencyBuilder : Builder<CurrencyBuilder> {
    using Builder::Builder;

    CurrencyBuilder& symbol(const QString& shown, const QString& iso);
    CurrencyBuilder& roundsTo(Amount unit) { return set(MONEDA.Redondeo_m, unit); }
    CurrencyBuilder& denominations(std::initializer_list<Amount> values);
};

/// A day's rates. The last three words are the same columns as the first three, for a currency other than the dollar.
struct RateBuilder : Builder<RateBuilder> {
    using Builder::Builder;

    RateBuilder& official(Amount pesos) { return set(COTIZA.Imp_cotiz, pesos); }
    RateBuilder& buying(Amount pesos) { return set(COTIZA.Arbitraje_, pesos); }
    RateBuilder& selling(Amount pesos) { return set(COTIZA.MoneIndice, pesos); }

    RateBuilder& worth(Amount pesos) { return official(pesos); }
    RateBuilder& perDollar(Amount units) { return buying(units); }
    RateBuilder& index(Amount value) { return selling(value); }
};

/// Currencies, exchange rates and VAT.
struct Money : virtual Area {
    CurrencyBuilder currency(int code, const QString& name = {}) const;

    /// The rates of a currency on a day, today unless told. New ones are all 0.
    RateBuilder rate(int currency, QDate day = {}) const;
    RateBuilder dollar(QDate day = {}) const { return rate(dollarCurrency, day); }
    void withoutRates() const { db().from(COTIZA).remove(); }

    /// A VAT code with its percentage from a day on, or from always.
    void vat(int code, const QString& name, Amount percent, QDate since = {}) const;

    /// The lowest VAT code that has that percentage today. One is made when there is none.
    int vatCode(Amount percent) const;
};

} // namespace seed
