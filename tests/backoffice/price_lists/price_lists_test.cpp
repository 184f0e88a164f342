/*
 * Exercises the price list form, which gives a price back to its caller, and the question asked
 * when a product has no price, which can lead to that form or to a price for one occasion. A clerk
 * types, the form stores dated prices and the price in force, and the tests compare three views of
 * the result: the rows stored, the price given back and the price the till would charge. The form
 * has three levels, list, product and dated prices, and is left one Esc at a time.
 */
#include "backoffice/price_lists/missing_price.hpp"
#include "backoffice/price_lists/price_list_form.hpp"
#include "daemon/prices/current_price.hpp"
#include "pos/sale/pricing/sale_price.hpp"
#include "schema/production.hpp"
#include "tests/support/office/office_test.hpp"
#include "tools/shop/shop.hpp"

#include <QWidget>

namespace backoffice {
namespace {

using namespace std::chrono_literals;
using seed::pesoList;
using testing::ElementsAre;
using testing::IsEmpty;

const QString form = "Precios Parametrizada";
const QString question = "Prompt para altas de Precios";
const QString occasional = "Ingreso Ocasional de un Precio";

class PriceLists : public OfficeTest {
protected:
    static constexpr int yerba = 100; ///< in the peso list, at 22 % and without a price
    static constexpr int sugar = 200; ///< in no list

    PriceLists() {
        seed::addEssentials(shop);
        shop.product(yerba, "Yerba 1kg").vat(22);
        shop.product(sugar, "AZUCAR");
    }
    ~PriceLists() override { clerk.walksAway(); }

    // The form stays open after this returns, so the lambda holds copies of the arguments. The
    // answer is set when the form closes: read it after isDone().
    ScriptedOperator& edits(qint64 product, QDate date = today, int list = pesoList) {
        return clerk.starts([=, this] { answer = priceListForm(office, list, product, date); }).sees(form);
    }
    ScriptedOperator& editsPricesOfYerba(QDate date = today) { return edits(yerba, date).press({Enter, alt('C')}); }
    // The last value tells whether the product is in the list, true for yerba and false for sugar.
    // It decides whether a price is asked for at once or the list form comes first.
    ScriptedOperator& isAsked(qint64 product, int currency = nationalCurrency) {
        const prices::MissingPrice missing{pesoList, product, today, currency, product == yerba};
        return clerk.starts([=, this] { answer = askMissingPrice(office, missing); }).sees(question);
    }
    // One Esc for each level: dated prices, product, list.
    Decimal priceAfterLeavingTheGrid() {
        clerk.press({Esc, Esc, Esc}).isDone();
        return answer.amount;
    }
    QStringList datedPrices() { return stored(FECHAP, FECHAP.Cod_prod, FECHAP.Precio_lis); }
    // Asks the till's own pricing rather than the tables, to prove that what the form stored is
    // what a sale finds.
    Decimal atTheTill() { return pos::listPrice(context, yerba, pesoList).value().net; }

    const seed::Shop shop{context};
    prices::UnitPrice answer;
};

TEST_F(PriceLists, ANewListTakesACurrencyAProductAndAPriceWithVat) {
    // Code 31 exists with a rate of 5, yet below it is refused as out of range, whereas the
    // unknown 9 is refused as missing.
    shop.vat(31, "RARA", 5);
    edits(sugar, today, 7).reads("Insertar").enters("mayorista").press(Enter).acknowledges("No existe \"Moneda\"..");
    clerk.enters("2").reads("AZUCAR").enters("77").acknowledges("No existe \"ListaImpu\"..");
    clerk.enters("4101").reads("VENTAS").enters("9").acknowledges("No existe \"pcodiva\"..");
    clerk.enters("31").acknowledges("Campo Iva Ventas fuera de rango").enters("1");
    clerk.enters("0.5").acknowledges("Campo Unidad de Precio fuera de rango").enters("12").enters("s");
    // A minus sign marks a price that includes VAT: 146.4 / 1.22 = 120. The row comes out dated
    // today.
    clerk.enters("01012030").enters("-146.4");
    EXPECT_THAT(clerk.rows(), ElementsAre("16/03/2026 | 120,00000 | 22,00", " |  | "));

    // The list keeps 120 for a price unit of 12, and the caller gets the price of one: 120 / 12 =
    // 10.
    EXPECT_EQ(priceAfterLeavingTheGrid(), 10);
    EXPECT_EQ(answer.currency, dollarCurrency);
    const db::Row listed = db.find(PRODPR, 7, sugar).value();
    EXPECT_EQ(listed[PRODPR.Precio_vig], 120);
    EXPECT_EQ(listed[PRODPR.Upre_imesi], 1);
    EXPECT_TRUE(listed[PRODPR.PromAble]);
}

TEST_F(PriceLists, ThePriceGivenBackIsTheOneLeftAtTheFormsDate) {
    // The second price is for the same date as the first and would be a duplicate, so 160 is
    // refused and the clerk goes up to change the first row instead.
    editsPricesOfYerba().press(Enter).enters("150").press(Enter).enters("160").acknowledges("Ya existe el registro");
    clerk.press({Up, Enter}).enters("200");
    EXPECT_EQ(priceAfterLeavingTheGrid(), 200);

    // The form's date is tomorrow, but Enter lands on the row stored for today, so 210 replaces
    // 200 there. The till charges it at once, while the caller gets 0 for a date that has no row
    // of its own.
    editsPricesOfYerba(today.addDays(1)).press(Enter).enters("210");
    EXPECT_EQ(priceAfterLeavingTheGrid(), 0);
    EXPECT_EQ(atTheTill(), 210);

    // Deleting this one row empties the table, which shows that the steps above kept changing the
    // same one.
    editsPricesOfYerba().press(Enter).enters("220").clicks("Eliminar").answers("Realmente desea", Answer::Yes);
    EXPECT_EQ(priceAfterLeavingTheGrid(), 0);
    EXPECT_THAT(datedPrices(), IsEmpty());
}

TEST_F(PriceLists, APriceTakesTheCommaOrThePointAsItsDecimalSignAndShowsTheComma) {
    for (const char* typed : {"1,5", "1.5"}) {
        editsPricesOfYerba().press(Enter).enters(typed);
        EXPECT_THAT(clerk.rows(), testing::Contains("16/03/2026 | 1,50000 | 22,00"));
        EXPECT_EQ(priceAfterLeavingTheGrid(), 1.5_dec);
        EXPECT_THAT(datedPrices(), ElementsAre("100 | 1.5"));
        // Each round has to start from an empty grid; otherwise the second would find the first
        // one's row.
        db.from(FECHAP).remove();
    }
}

TEST_F(PriceLists, ADatedPriceIsChargedAtTheTillFromItsDate) {
    shop.product(yerba).price(100);
    // Down goes past the existing price to the blank row, which takes the form's date, tomorrow.
    editsPricesOfYerba(today.addDays(1)).press({Down, Enter}).enters("110");
    desk.window().close();
    clerk.looksAgain().isDone();
    // The caller asked about tomorrow and gets 110, while the till goes on charging 100 today.
    EXPECT_EQ(answer.amount, 110);
    EXPECT_EQ(atTheTill(), 100);

    // 17 hours carry the clock into the next day, and the refresh then puts the price that has
    // fallen due in force.
    clock.advance(17h);
    noctar::refreshOvertakenPrices(context, [] { return false; });
    EXPECT_EQ(atTheTill(), 110);
}

TEST_F(PriceLists, APriceThatCannotBePutInForceIsNotStoredAndStaysOnTheScreen) {
    SKIP_UNLESS_ON_SERVER();
    editsPricesOfYerba().press(Enter);
    {
        // A second connection holds the product's row in the list until this block ends. Entering
        // a price has to change that row too, so neither of the two writes may go through.
        db::Database other(scratch.source());
        const db::Transaction theirs(other);
        ASSERT_TRUE(other.findForUpdate(PRODPR, pesoList, yerba));
        clerk.enters("150").acknowledges("Registro reservado por otro");
        EXPECT_THAT(datedPrices(), IsEmpty());
    }
    // The 150 is still in the field: once the row is free, Enter alone stores it.
    clerk.press(Enter);
    EXPECT_EQ(atTheTill(), 150);
}

TEST_F(PriceLists, AFixedProductIsNeverTradedForAnotherOrAcceptedWithoutItsReferences) {
    // Sugar joins the same list, so F8 and Ctrl+End would have somewhere to go if the product were
    // not fixed.
    shop.product(sugar).price(50).vat(10);
    edits(yerba).press({Enter, F8, ctrl(End), alt('C')}).reads("YERBA").press({Esc, Esc, Esc}).isDone();
    // Yerba is still at 0 and sugar at 50: the attempts to move wrote nothing.
    EXPECT_THAT(stored(PRODPR, PRODPR.Pcod_iva, PRODPR.Precio_vig), ElementsAre("1 | 0", "2 | 50"));

    edits(300).press(Enter).acknowledges("No existe \"Producto\"..").press(Esc).isDone();
    db.from(IMESI).remove();
    edits(yerba).press(Enter).acknowledges("No existe \"Imesi\"..").press(Esc).isDone();
}

TEST_F(PriceLists, AListGoesOnlyWhenNothingUsesIt) {
    const QString inUse = "Eliminación no válida, hay información en ";
    shop.product(yerba).price(100).priceFrom(today.addDays(5), 120);
    // Three uses hold the list: a raw material, a debtor and the listed product. Each is cleared
    // in turn to bring out the next refusal.
    db.insert(PRMP, {{PRMP.PrPrMPList, pesoList}});
    edits(yerba).clicks("Eliminar").acknowledges(inUse + "Materia Prima");
    db.from(PRMP).remove();
    clerk.clicks("Eliminar").acknowledges(inUse + "Deudor");
    db.from(DEUDOR).remove();
    clerk.clicks("Eliminar").acknowledges(inUse + "Producto en Lista");

    // From the product's level, one question removes it from the list along with its present and
    // future prices.
    clerk.press(Enter).clicks("Eliminar").answers("Eliminar toda la información en Producto en Lista ?", Answer::Yes);
    EXPECT_THAT(datedPrices(), IsEmpty());
    clerk.reads("Insertar").press(Esc).clicks("Eliminar").answers("Realmente desea", Answer::Yes).reads("Insertar");
    EXPECT_FALSE(db.find(LISTA, pesoList));
}

TEST_F(PriceLists, AFreeProductIsSearchedAmongThoseOnSale) {
    shop.product(300, "AZUFRE").in(1, 2).barcode("A1");
    // With this flag off, the first search leaves AZUFRE out although its name begins with the
    // letters typed. The clerk has to change the filter to find it.
    shop.subfamily(1, 2).set(SUBFAM.VenActua, false);
    // Opened by its menu name and without a product, the form lets the clerk search for one.
    opens("tnewpri", form).press({Enter, F4}).sees("Seleccionar Productos").types("azu").press(alt('C'));
    clerk.sees("Selecc.Producto x Código").doesNotRead("AZUFRE").press(Esc);
    clerk.sees("Seleccionar Productos").press({ShiftTab, ShiftTab, Enter, Enter}).enters("a");
    clerk.sees("Selecc.Producto x Cód.Altern.").press(ShiftTab).enters("to").picks("AZUFRE");
    clerk.sees(form).press(Enter).reads("AZUFRE").reads("Insertar");
}

TEST_F(PriceLists, APriceForThisOnceIsNetAndInTheCurrencyAskedFor) {
    struct Case {
        int vat;
        int currency;
        QString typed;
        Decimal net;
    };
    shop.vat(4, "EXENTO B", 7);
    // At 22 %, 122 with VAT gives 100 net in either currency. The last case uses code 4: it
    // carries a rate of 7, yet the 122 comes back whole.
    for (const Case& entry : {Case{22, nationalCurrency, "250.5", 250.5_dec}, Case{22, dollarCurrency, "-122", 100},
                              Case{7, nationalCurrency, "-122", 122}}) {
        shop.product(yerba).vat(entry.vat);
        isAsked(yerba, entry.currency).reads("YERBA 1KG").press(Enter).sees(occasional).enters(entry.typed).isDone();
        EXPECT_EQ(answer.amount, entry.net);
        EXPECT_EQ(answer.currency, entry.currency);
    }
    // The 5 is typed but not confirmed, so Esc gives back 0. None of these prices leaves a dated
    // row behind.
    isAsked(yerba).press(Enter).sees(occasional).types("5").press(Esc).isDone();
    EXPECT_EQ(answer.amount, 0);
    EXPECT_THAT(datedPrices(), IsEmpty());
}

TEST_F(PriceLists, AProductInNoListIsPutInOneFirst) {
    const auto reachesTheForm = [this] {
        isAsked(sugar, dollarCurrency).press(Enter).acknowledges("El Producto debe darse de Alta").sees(form);
    };
    reachesTheForm();
    // Leaving the form without listing the product still allows a price for this once, in the
    // dollars asked for.
    clerk.press(Esc).sees(occasional).enters("3").isDone();
    EXPECT_EQ(answer.currency, dollarCurrency);

    reachesTheForm();
    // Listed this time, the product gets a stored price, and the answer comes in the list's
    // currency, not in the dollars asked for.
    clerk.press(Enter).enters("4101").enters("1").enters("1").press({Enter, Enter}).enters("80");
    EXPECT_EQ(priceAfterLeavingTheGrid(), 80);
    EXPECT_EQ(answer.currency, nationalCurrency);
}

} // namespace
} // namespace backoffice
