/*
 * Writes currencies, daily rates and VAT. Currencies and daily rates are found or made and handed
 * to a builder, while a VAT rate is stored whole, as a name in IVAS and a dated percentage in
 * IVAHIS.
 */
#include "tools/shop/money.hpp"

#include "shop/prices/vat.hpp"

namespace seed {

CurrencyBuilder& CurrencyBuilder::symbol(const QString& shown, const QString& iso) {
    return set({{MONEDA.Simbolo_mo, shown}, {MONEDA.MonEquDGI, iso}});
}

CurrencyBuilder& CurrencyBuilder::denominations(std::initializer_list<Amount> values) {
    const int currency = row()[MONEDA.Cod_moneda];
    // The old values go first, so that a second call replaces the set instead of adding to it.
    db().from(CAMMON).key(currency).remove();
    for (const Decimal value : values)
        db().insert(CAMMON, {{CAMMON.Cod_moneda, currency}, {CAMMON.CamValor, value}});
    return *this;
}

CurrencyBuilder Money::currency(int code, const QString& name) const {
    return {context(),
            obtain(db(), MONEDA,
                   {{MONEDA.Cod_moneda, code}, {MONEDA.Nom_moneda, name}, {MONEDA.MoneCotiza, QuoteMode::Rate}})};
}

RateBuilder Money::rate(int currency, QDate day) const {
    return {context(),
            obtain(db(), COTIZA, {{COTIZA.Cod_moneda, currency}, {COTIZA.Fecha_coti, day.isNull() ? today() : day}})};
}

void Money::vat(int code, const QString& name, Amount percent, QDate since) const {
    put(IVAS, {{IVAS.Cod_iva, code}, {IVAS.Des_res_iv, name}});
    put(IVAHIS,
        {{IVAHIS.Cod_iva, code}, {IVAHIS.IvaFchVig, since}, {IVAHIS.IvaPor, percent}, {IVAHIS.IvaPct2, percent}});
}

int Money::vatCode(Amount percent) const {
    int last = 0;
    // Key order makes the first match the lowest code and leaves the highest in last. With codes 1
    // to 3 and none at 5%, code 4 is made; an empty table gives code 1.
    for (const int code : db().from(IVAS).orderByKey().values(IVAS.Cod_iva)) {
        if (prices::vatRate(context(), code, today()) == percent)
            return code;
        last = code;
    }
    vat(last + 1, "IVA " + percent.toString(), percent);
    return last + 1;
}

} // namespace seed
