/*
 * Exercises the form that shows one product's prices across its lists, and the comparison of a
 * sale price with the cost. A clerk picks a list, goes down to its dated prices and types a date
 * and a price; each row is stored as it is confirmed, so a test can look at the tables or ask the
 * till while the form is still open. A price typed with a minus sign includes VAT and is stored
 * net, at the rate of its own date. Dates count from the fixture's today, except where a past rate
 * matters.
 */
#include "backoffice/product_prices/cost_control.hpp"
#include "backoffice/product_prices/product_prices_form.hpp"
#include "pos/sale/pricing/sale_price.hpp"
#include "schema/users.hpp"
#include "shop/prices/vat.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/office/office_test.hpp"
#include "tools/shop/shop.hpp"

namespace backoffice {
namespace {

using seed::pesoList;
using testing::_;
using testing::AllOf;
using testing::ElementsAre;

const QString form = "Precios de un Producto";
const QString purchaseList = "No puede modificar una lista de precios de proveedor desde aquí";

// The digits as a clerk keys them, without separators: 1 April 2025 is 01042025.
QString typed(QDate date) {
    return date.toString("ddMMyyyy");
}

class ProductPrices : public OfficeTest {
protected:
    static constexpr qint64 yerba = 100; ///< in the peso list at 22 %, priced 100 since long ago
    static constexpr int wholesale = 3;
    static constexpr int supplier = 7;

    ProductPrices() {
        seed::addEssentials(shop);
        shop.product(yerba, "Yerba 1kg").vat(22).price(100);
    }
    // Several tests stop with the form open; the clerk has to leave it before the base class is
    // destroyed.
    ~ProductPrices() override { clerk.walksAway(); }

    ScriptedOperator& edits(qint64 product = yerba) {
        return clerk.starts([=, this] { productPricesForm(office, product); }).sees(form);
    }
    QStringList datedPrices(int list = pesoList) {
        return stored(FECHAP, FECHAP.Cod_lista, FECHAP.Fecha_prec, FECHAP.Precio_lis)
            .filter(QString::number(list) + " |");
    }
    Decimal atTheTill() { return pos::listPrice(context, yerba, pesoList).value().net; }
    // Puts yerba in a further list at 90. The name follows the kind, and tests read it on the
    // screen to tell which list they are on.
    void alsoIn(int list, PriceListKind kind = PriceListKind::Sale) {
        shop.priceList(list, kind == PriceListKind::Sale ? "MAYORISTA" : "PROVEEDOR").set(LISTA.ListaTipo, kind);
        shop.product(yerba).inList(list).price(90);
    }

    const seed::Shop shop{context};
};

TEST_F(ProductPrices, APriceTypedHereIsTheOneTheNextScanFinds) {
    // Goes through the menu name and a parameter, where edits() calls the form directly.
    clerk.starts([this] { office.open("tprecpa", qint64{yerba}); }).sees(form);
    clerk.reads("YERBA 1KG").reads("Modificar").press(Enter);
    clerk.enters("31121752").acknowledges("Campo Fecha precio lista fuera de rango");
    clerk.enters(typed(today)).enters("150");
    // The form has not been left yet: confirming the price is enough for the till to charge it.
    EXPECT_EQ(atTheTill(), 150);
    EXPECT_EQ(db.find(PRODPR, pesoList, yerba).value()[PRODPR.Precio_vig], 150);

    // 122 / 1.22 = 100 is stored for three days ahead. The list row keeps 150 as its price and
    // notes the date of the coming one.
    clerk.enters(typed(today.addDays(3))).enters("-122");
    EXPECT_EQ(atTheTill(), 150) << "a future price waits for its day";
    EXPECT_EQ(db.find(PRODPR, pesoList, yerba).value()[PRODPR.VigFecha], today.addDays(3));
    EXPECT_EQ(db.find(FECHAP, pesoList, yerba, today.addDays(3)).value()[FECHAP.Precio_lis], 100)
        << "taken as including VAT at 22 %";

    // Enter passes the date by, so the row is stored under an empty one. 49.90 / 1.22 = 40.901639,
    // kept as 40.90164.
    clerk.press(Enter).enters("-49,90");
    EXPECT_EQ(db.find(FECHAP, pesoList, yerba, QDate()).value()[FECHAP.Precio_lis], 40.90164_dec)
        << "a price of the empty date is in force now, and so is taken off today's 22 %";
    clerk.press(Esc).press(Esc).isDone();
}

TEST_F(ProductPrices, APriceWithVatIsRefusedOnADayItsCodeHasNoRate) {
    // The code's first rate starts ten days from now, so today there is nothing to take the VAT
    // off with.
    shop.vat(7, "BASICA NUEVA", 22, today.addDays(10));
    db.from(PRODPR).key(pesoList, yerba).update({{PRODPR.Pcod_iva, 7}});
    edits().press(Enter).enters(typed(today)).enters("-122");
    clerk.acknowledges(prices::noRateForPriceWithVat);
    EXPECT_FALSE(db.find(FECHAP, pesoList, yerba, today)) << "taking it whole would store its VAT as net";
    // A net price needs no rate, so 100 is accepted on the same day and in the same field.
    clerk.types("100").press(Enter);
    EXPECT_EQ(db.find(FECHAP, pesoList, yerba, today).value()[FECHAP.Precio_lis], 100);
    clerk.press(Esc).press(Esc).isDone();
}

// A price with VAT is no net price to compare with the cost: a product with a margin takes it as any other.
TEST_F(ProductPrices, APriceWithVatDatedInThePastComesOffTheRateOfItsDayUncompared) {
    // April 2025 falls between the two starting dates, so the 22 % of 2020 applies and not the
    // later 10 %.
    shop.vat(7, "BASICA", 22, QDate(2020, 1, 1));
    shop.vat(7, "BASICA", 10, QDate(2025, 6, 1));
    db.from(PRODPR).key(pesoList, yerba).update({{PRODPR.Pcod_iva, 7}});
    // The margin would bring up the comparison for a net price far from cost.
    shop.product(yerba).set(PRODUC.ProdMargen, 30);
    edits().press(Enter).enters("01042025").enters("-150");
    const std::optional<db::Row> stored = db.find(FECHAP, pesoList, yerba, QDate(2025, 4, 1));
    ASSERT_TRUE(stored) << "no comparison with the cost stands in its way";
    EXPECT_EQ((*stored)[FECHAP.Precio_lis], 122.95082_dec) << "150 / 1.22, at the 22 % of April";
    EXPECT_EQ(clerk.focus(), "Vigencia") << "on the new row that follows";
    clerk.press(Esc).press(Esc).isDone();
}

// Typed key by key, the minus sign first, a price with VAT is kept net to the decimals that its column shows, so that
// the till charges what was typed.
TEST_F(ProductPrices, APriceWithVatIsKeptNetToTheDecimalsOfItsColumn) {
    edits().press(Enter).enters(typed(today));
    EXPECT_EQ(clerk.field("Precio"), "0,00000");
    clerk.enters("-183");
    EXPECT_EQ(db.find(FECHAP, pesoList, yerba, today).value()[FECHAP.Precio_lis], 150) << "183 / 1.22";
    // 16 / 1.22 = 13.114754, kept as 13.11475. Times 1.22 that is 15.9999950, which rounds back to
    // 16, whereas a net price cut to four decimals would not.
    clerk.enters(typed(today.addDays(1))).enters("-16");
    EXPECT_EQ(db.find(FECHAP, pesoList, yerba, today.addDays(1)).value()[FECHAP.Precio_lis], 13.11475_dec)
        << "13,1148 would be charged 16,0001";
    clerk.press(Esc).press(Esc).isDone();
}

// Beside a price typed with VAT before a change of rate stands the rate that it came off, not today's.
TEST_F(ProductPrices, EachDatedPriceShowsTheRateAtWhichItIsSold) {
    shop.vat(7, "BASICA", 22, QDate(2020, 1, 1));
    shop.vat(7, "BASICA", 10, today.addDays(-10));
    db.from(PRODPR).key(pesoList, yerba).update({{PRODPR.Pcod_iva, 7}});
    // The fixture's own price goes, so that the grid holds just the two typed below.
    db.from(FECHAP).where(FECHAP.Cod_lista == pesoList && FECHAP.Cod_prod == yerba).remove();
    edits().press(Enter).enters("01042025").enters("-150");
    // 110 / 1.10 = 100 at the rate in force since ten days ago, while the 150 above came off 22 %.
    clerk.enters(typed(today)).enters("-110");

    EXPECT_THAT(clerk.rows(),
                ElementsAre(AllOf(HasText("01/04/2025"), HasText("122,9508"), HasText("22,00")),
                            AllOf(HasText(today.toString("dd/MM/yyyy")), HasText("100,0000"), HasText("10,00")), _));
    clerk.press(Esc).press(Esc).isDone();
}

TEST_F(ProductPrices, PassingIntoThePricesRewritesNothingOfTheListRow) {
    edits();
    // The list row changes behind the open form. Going in and out of the prices must not write
    // back the values read when the form was opened.
    db.from(PRODPR).key(pesoList, yerba).update({{PRODPR.Precio_vig, 120}, {PRODPR.Pcod_iva, 2}});
    clerk.press(Enter).press(Esc).press(Enter);
    const db::Row listed = db.find(PRODPR, pesoList, yerba).value();
    EXPECT_EQ(listed[PRODPR.Precio_vig], 120) << "the night refresh's price stays";
    EXPECT_EQ(listed[PRODPR.Pcod_iva], 2);
}

TEST_F(ProductPrices, BrowsesOnlyTheProductsOwnListsBothWays) {
    alsoIn(wholesale);
    alsoIn(supplier, PriceListKind::Purchase);
    // List 5 holds another product and none of yerba's prices, so browsing has to skip it.
    shop.priceList(5, "OTRA");
    shop.product(200, "Azucar").inList(5).price(10);
    edits().reads("PESOS");
    // Yerba's lists are 1, 3 and 7. The third F8 finds nothing after 7 and stays there, as the
    // third F7 below stays on 1.
    clerk.press(F8).reads("MAYORISTA").press(F8).reads("PROVEEDOR").press(F8).reads("PROVEEDOR");
    clerk.press(F7).reads("MAYORISTA").press(F7).reads("PESOS").press(F7).reads("PESOS");
    clerk.press(ctrl(End)).reads("PROVEEDOR").press(ctrl(Home)).reads("PESOS");
}

TEST_F(ProductPrices, ListsThatCannotBePricedFromHereAreRefused) {
    alsoIn(supplier, PriceListKind::Purchase);
    // List 3 exists, but yerba is not in it. Typing its code must be refused and not add the
    // product to it.
    shop.priceList(wholesale, "MAYORISTA");
    edits().enters("3").acknowledges("No existe \"ListaImpu\"..");
    clerk.enters("7").acknowledges(purchaseList);
    // With its tax list set to 0, even the list that worked until now is refused.
    shop.product(yerba).listed({{PRODPR.Lista_impu, 0}});
    clerk.enters("1").acknowledges("No existe \"ListaImpu\"..");
    // Browsing to a supplier's list is allowed; deleting from it is not, and its price and row
    // stay.
    clerk.press(ctrl(End)).reads("PROVEEDOR").clicks("Eliminar").acknowledges(purchaseList);
    EXPECT_EQ(datedPrices(supplier).size(), 1);
    EXPECT_TRUE(db.find(PRODPR, supplier, yerba));
    EXPECT_FALSE(db.find(PRODPR, wholesale, yerba)) << "a row is never made here";
}

TEST_F(ProductPrices, DeletingAListRowTakesItsDatedPricesAfterOneQuestion) {
    alsoIn(wholesale);
    // A second dated price beside the 90, so the deletion has two rows to take along. Answering No
    // first must leave both.
    shop.product(yerba).inList(wholesale).priceFrom(today.addDays(9), 95);
    edits().press(F8).reads("MAYORISTA").clicks("Eliminar");
    clerk.answers("Eliminar toda la información en Producto en Lista ?", Answer::No);
    EXPECT_EQ(datedPrices(wholesale).size(), 2);
    clerk.clicks("Eliminar").answers("Eliminar toda la información en Producto en Lista ?", Answer::Yes);
    EXPECT_TRUE(datedPrices(wholesale).isEmpty());
    EXPECT_FALSE(db.find(PRODPR, wholesale, yerba));
    clerk.reads("Insertar");
    EXPECT_EQ(clerk.field("Lista"), "0");
    EXPECT_EQ(datedPrices().size(), 1) << "the other list keeps its own";
}

TEST_F(ProductPrices, WithoutTheRightNothingIsDeleted) {
    // With this option recorded, the clerk lacks the right to it and the delete button cannot be
    // clicked.
    shop.put(OPCION, {{OPCION.MenuCod, 1120}, {OPCION.MenuOpt, 6}});
    edits();
    EXPECT_ANY_THROW(clerk.clicks("Eliminar")) << "the button is dimmed";
    EXPECT_TRUE(db.find(PRODPR, pesoList, yerba));
}

TEST_F(ProductPrices, AListRowHeldByAnotherProcessIsReserved) {
    // The reservation belongs to a real second process. It lives as long as the local variable, so
    // the child waits for a message before it ends.
    ChildProcess other([&](const Channel& test) {
        db::Database theirs(scratch.source());
        std::optional<db::Reservation> held = theirs.reserve(PRODPR, {pesoList, yerba});
        test.send("held");
        test.receive();
    });
    // Without this wait the form might get to the row before the other process holds it.
    ASSERT_EQ(other.receive(), "held");
    edits().press(Enter).acknowledges("Registro reservado por otro");
    EXPECT_EQ(clerk.focus(), "Lista");
    other.send("done");
}

TEST_F(ProductPrices, APriceFarFromCostRaisedByTheMarginIsOnlyWarnedOf) {
    shop.product(yerba).set(PRODUC.ProdMargen, 30);
    // With a cost of 0 the expected price is 0 too, so the whole 132.61 counts as difference. Esc
    // closes the warning and the price stands.
    edits().press(Enter).enters(typed(today)).types("132.61").press(Enter);
    clerk.sees("Control Precio Venta vs Compra").reads("132,6100").reads("+132,61").press(Esc);
    EXPECT_EQ(atTheTill(), 132.61_dec) << "never purchased: it costs 0";
    // The same price again brings no warning, so this Esc leaves the prices instead of closing a
    // window.
    clerk.press({Up, Enter}).enters("132.61").press(Esc);
    EXPECT_EQ(clerk.focus(), "Lista") << "an unchanged price is not compared";
}

TEST(CostControl, WarnsOutsideTheBandAroundTheExpectedPriceOnly) {
    struct Case {
        Decimal price;
        bool warns;
        Decimal difference;
    };
    // A cost of 100 with a margin of 30 expects 130. The cases fit a band of 2 % measured from
    // either side: 130 * 1.02 = 132.60 above and 130 / 1.02 = 127.451 below, so 127.46 passes and
    // 127.45 does not.
    for (const Case& entry :
         {Case{132.59_dec, false, 2.59_dec}, Case{132.61_dec, true, 2.61_dec}, Case{127.46_dec, false, -2.54_dec},
          Case{127.45_dec, true, -2.55_dec}, Case{130, false, 0}}) {
        const CostComparison figures = compareWithCost(entry.price, 30, 100, false);
        EXPECT_EQ(figures.expected, 130);
        EXPECT_EQ(figures.warns, entry.warns) << entry.price.toString();
        EXPECT_EQ(figures.difference, entry.difference);
    }
    // 8 * 1.02 is exactly 8.16.
    EXPECT_FALSE(compareWithCost(8.16_dec, 0, 8, false).warns) << "the bound itself is inside";
    // With the last argument true, the price of 100 is compared as 110, its own value raised by
    // the margin of 10. The cost raised likewise is 110 as well, so there is no difference.
    const CostComparison bought = compareWithCost(100, 10, 100, true);
    EXPECT_EQ(bought.compared, 110);
    EXPECT_FALSE(bought.warns);
    // A cost of 0 expects 0 whatever the margin, which leaves the band no width.
    EXPECT_TRUE(compareWithCost(1, 30, 0, false).warns) << "without a cost every price is far from it";
}

} // namespace
} // namespace backoffice
