/*
 * Edits one currency's three rates for one day, with checks before the write and an audit line
 * along with an update. The currency and its `MoneCotiza` mode decide, through `isEntered`, both
 * which fields are open and which must not be zero, so the two can't disagree. The dollar's rate
 * is also compared with that of the last earlier day on record.
 */
#include "pos/admin/exchange_rates.hpp"

#include "ground/core/dates.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/wording.hpp"
#include "schema/money.hpp"
#include "shop/company/identity.hpp"

namespace pos {
namespace {

/// One of the three figures of a day's rates.
struct Figure {
    const db::Number& column;
    const char* dollarCaption;
    const char* caption;
    const char* title;
    QuoteMode quotes; ///< the currencies other than the dollar for which it is entered
};

constexpr std::array figures{
    Figure{COTIZA.Imp_cotiz, "Fiscal", "Cotización", "Importe Cotización", QuoteMode::Rate},
    Figure{COTIZA.Arbitraje_, "Comprador", "Arbitraje", "Arbitraje", QuoteMode::Arbitrage},
    Figure{COTIZA.MoneIndice, "Vendedor", "Indice", "MoneIndice", QuoteMode::Index},
};

bool isEntered(const Figure& figure, int currency, QuoteMode mode) {
    // The dollar takes all three figures; another currency takes just the one its mode names, save
    // that the national currency never takes `Rate`.
    if (currency == nationalCurrency && figure.quotes == QuoteMode::Rate)
        return false;
    return currency == dollarCurrency || mode == figure.quotes;
}

/// Guards against a slip of the decimal sign or of a digit.
bool isBelievable(Decimal rate, Decimal previous) {
    const Decimal widestSwing = 1.3_dec;
    // After 40, the highest rate accepted is 52; 31 passes since 31 * 1.3 = 40.3, while 30 gives
    // 39 and is refused. Without a previous rate anything passes.
    return previous <= 0 || (rate <= previous * widestSwing && rate * widestSwing >= previous);
}

QString auditText(QDate day, Decimal before, Decimal after) {
    return "Ctx." + dates::format(day) + " de " + alignedAmount(before, 9) + " a " + alignedAmount(after, 9);
}

} // namespace

Decimal lastFiscalDollarRate(Context& context, QDate day) {
    return context.db.from(COTIZA)
        .where(COTIZA.Cod_moneda == dollarCurrency && COTIZA.Fecha_coti < day)
        .orderBy(db::descending(COTIZA.Fecha_coti))
        .value(COTIZA.Imp_cotiz);
}

void editDayRates(Context& context, int currency, QDate day) {
    const bool dollar = currency == dollarCurrency;
    const QuoteMode mode = context.db.findOrBlank(MONEDA, currency)[MONEDA.MoneCotiza];
    // For the other currencies the 0 turns off the comparison in `isBelievable`.
    const Decimal previous = dollar ? lastFiscalDollarRate(context, day) : 0;
    const int user = company::currentIdentity(context).user;

    forms::Form form(context, "Cotización del Día", COTIZA, {.closesAfterWork = true});
    forms::Level& rates = form.top();
    rates.fix({currency, day});
    rates.field("Moneda", COTIZA.Cod_moneda).refersTo(MONEDA, "Moneda");
    rates.lookup("", MONEDA.Simbolo_mo, COTIZA.Cod_moneda);
    rates.lookup("", MONEDA.Nom_moneda, COTIZA.Cod_moneda).inCapitals();
    rates.field("Fecha", COTIZA.Fecha_coti);
    for (const Figure& figure : figures) {
        forms::Entry& entry = rates.field(dollar ? figure.dollarCaption : figure.caption, figure.column);
        // Zero may be typed; `beforeWrite` is what refuses it, and only in the figures that are
        // entered.
        entry.titled(figure.title).atLeast(0);
        if (!isEntered(figure, currency, mode))
            entry.readOnly();
    }
    rates.beforeWrite([&] {
        const auto isMissing = [&](const Figure& figure) {
            return isEntered(figure, currency, mode) && rates[figure.column].isZero();
        };
        if (std::ranges::any_of(figures, isMissing))
            return form.refuse("No se debe dejar vacío ni la cotización de comprador ni de vendedor");
        return isBelievable(rates[COTIZA.Imp_cotiz], previous) ||
               form.refuse("La Variación con Respecto a la Cotización Anterior es Inaceptable");
    });
    rates.withWrite([&](forms::Mode write) {
        // The line tells the old and new `Imp_cotiz`, even if just another figure changed; a first
        // entry of the day leaves none.
        if (write == forms::Mode::Update)
            addAuditLine(context, user, auditText(day, rates.stored(COTIZA.Imp_cotiz), rates[COTIZA.Imp_cotiz]));
    });
    rates.refusesDeletion("No se Permite Suprimir");

    forms::FormWindow window(form, "TKDayCot");
    window.useFullBanner();
    window.edit();
}

void editTodaysDollarRates(Context& context) {
    editDayRates(context, dollarCurrency, context.clock.today());
}

} // namespace pos
