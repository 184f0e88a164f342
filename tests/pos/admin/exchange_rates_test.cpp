/*
 * Covers the entry of a day's exchange rates and what depends on it. A missing rate blocks a sale
 * in dollars until it is entered, a fiscal rate too far from the previous one is refused, and
 * changes to a stored rate leave an audit line. The tests read the row back through `stored` and
 * the trail through `auditTrail`, so that the screen is not the sole witness.
 */
#include "pos/admin/exchange_rates.hpp"

#include "pos/sale/console/screens/console.hpp"
#include "tests/support/till/counter_test.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct ExchangeRates : CounterTest {
    ScriptedOperator& opens(int currency = dollarCurrency) {
        return cashier.starts([this, currency] { editDayRates(till, currency, today); }).sees("Cotización del Día");
    }

    // Joins the three figures in the order fiscal rate, arbitrage, index; a figure that was not
    // entered reads as 0.
    QString stored(int currency = dollarCurrency) {
        const db::Row row = db.findOrBlank(COTIZA, currency, today);
        return QStringList{row[COTIZA.Imp_cotiz].toString(), row[COTIZA.Arbitraje_].toString(),
                           row[COTIZA.MoneIndice].toString()}
            .join(' ');
    }
};

TEST_F(ExchangeRates, OnceEnteredTheTillSellsInDollars) {
    shop.withoutRates();
    shop.currency(dollarCurrency).set(MONEDA.MoneCotiza, QuoteMode::Arbitrage);
    shop.product(100, "WHISKY").inList(seed::dollarList).price(10).vat(22);
    Sale sale{{{"TICK"}, seed::mainBranch}, {.customer = 55, .priceList = seed::dollarList}};
    const auto scansTheWhisky = [&] {
        cashier.starts([&] { runProductConsole(till, sale); }).sees("Pasar los productos 2015").scans("100");
    };
    scansTheWhisky();
    cashier.reads("Sólo está habilitada la venta en moneda nacional").walksAway();

    cashier.starts([this] { editTodaysDollarRates(till); }).sees("Cotización del Día").reads("Insertar").reads("DÓLAR");
    cashier.enters("-1").acknowledges("Campo Importe Cotización fuera de rango").enters("40,5").press(Enter);
    // The arbitrage was skipped with Enter, and the gap is reported after the third figure; going
    // back one field fills it with 39.
    cashier.enters("42").acknowledges("No se debe dejar vacío").press(ShiftTab).types("39").press(alt('C')).isDone();
    EXPECT_EQ(stored(), "40.5 39 42");
    // A first entry for the day is not a change, so nothing is audited.
    EXPECT_THAT(auditTrail(db), IsEmpty());

    scansTheWhisky();
    // 10 dollars plus 22 % VAT.
    EXPECT_EQ(cashier.field("Sub Total"), "U$S 12,20");
    cashier.walksAway();
}

TEST_F(ExchangeRates, TheFiscalRateStaysNearThatOfTheLastDayBeforeAndEachChangeIsAudited) {
    shop.dollar(today.addDays(-9)).official(10);
    shop.dollar(today.addDays(-3)).official(40);
    shop.rate(indexedUnit, today.addDays(-1)).worth(6);
    shop.dollar().official("38.5");
    // The reference is the 40 of three days ago, neither the older 10 nor the other currency's 6.
    // The limits are 40 × 1.3 = 52 and 40 / 1.3 = 30.76923, so 30,7692 falls just outside and
    // 30,7693 just inside. The second round still measures against 40, not against the 52 stored
    // today.
    for (const auto& [refused, accepted] : {std::pair{"52,0001", "52"}, {"30,7692", "30,7693"}}) {
        opens().types(refused).press(alt('C')).acknowledges("La Variación con Respecto a la Cotización Anterior");
        cashier.press({ShiftTab, ShiftTab}).types(accepted).press(alt('C')).isDone();
    }
    EXPECT_EQ(stored(), "30.7693 39 41");
    EXPECT_THAT(auditTrail(db),
                ElementsAre("Ctx.16/03/26 de     38,50 a     52,00", "Ctx.16/03/26 de     52,00 a     30,77"));
}

TEST_F(ExchangeRates, AnotherCurrencyTakesOnlyTheFigureThatQuotesIt) {
    shop.dollar(today.addDays(-1)).official(40);
    shop.currency(3, "EURO").set(MONEDA.MoneCotiza, QuoteMode::Arbitrage);
    // A currency quoted by arbitrage opens straight on that field, and the other two figures stay
    // 0.
    EXPECT_EQ(opens(3).focus(), "Arbitraje");
    cashier.press(Enter).acknowledges("No se debe dejar vacío").enters("0,92").isDone();
    EXPECT_EQ(stored(3), "0 0.92 0");

    cashier.starts([this] { editDayRates(till, 4, today); }).acknowledges("No existe \"Moneda\"..").isDone();
}

TEST_F(ExchangeRates, NothingIsLostOrAuditedWhenTheRowCannotBeHad) {
    opens().clicks("Eliminar").acknowledges("No se Permite Suprimir");
    cashier.types("45").press(ctrl(Home)).answers("¿Descarta modificaciones?", Answer::Yes);
    EXPECT_EQ(cashier.field("Fiscal"), "40,0000");
    // The open screen already holds the row, so a second reservation fails.
    EXPECT_FALSE(db.reserve(COTIZA, {dollarCurrency, today}));

    shop.withoutRates();
    cashier.types("41").press(alt('C')).acknowledges("No se encontró el registro");
    // The row vanished while being edited; saving fails, but the typed figure stays on screen.
    EXPECT_EQ(cashier.field("Fiscal"), "41,0000");
    cashier.press(Esc).isDone();
    EXPECT_THAT(auditTrail(db), IsEmpty());

    shop.dollar().official(40);
    const auto theirs = db.reserve(COTIZA, {dollarCurrency, today});
    ASSERT_TRUE(theirs);
    cashier.starts([this] { editTodaysDollarRates(till); }).acknowledges("Registro reservado por otro").isDone();
}

} // namespace
} // namespace pos
