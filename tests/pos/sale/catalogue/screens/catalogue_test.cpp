/*
 * Follows prices from the seeded lists to the product browser, the price query and a sale line,
 * and checks that they agree. The fixture's four products cover a price for several units, a
 * promotion, a second currency and a price of zero. Filters and the clock carry over from step to
 * step within a test, so the expected rows depend on the keys pressed before them.
 */
#include "pos/sale/catalogue/screens/price_query.hpp"
#include "pos/sale/catalogue/screens/product_browser.hpp"
#include "pos/sale/pipeline/screens/wait_screen.hpp"
#include "shop/prices/line_value.hpp"
#include "tests/support/till/counter_test.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Catalogue : CounterTest {
    Catalogue() {
        // The price is divided by Upre_venta: 100 / 10 is 10 net, or 12,20 with 22 % VAT. Product
        // 4, with 0 there, shows 0,00 rather than its 9.
        shop.product(1, "ARROZ BLANCO").barcode("111").price(100).listed({{PRODPR.Upre_venta, 10}});
        shop.product(2, "HARINA DE ARROZ").barcode("222").price(50).vat(10).promotable();
        shop.product(3, "ARROCERA").barcode("333").inList(seed::dollarList).price(100);
        shop.product(4, "SAL").barcode("444").price(9).listed({{PRODPR.Upre_venta, 0}});
        shop.promotion(2).offers(3, 100, 30).hours(8, 12);
    }
};

TEST_F(Catalogue, TheBrowserFiltersAndHandsItsChoiceToTheCodeDialog) {
    // Without this fallback the dollar product would not be found from the peso list, as in the
    // price query below, where list 1 leaves it out.
    shop.priceList(seed::pesoList).fallsBackOn(seed::dollarList);
    std::optional<qint64> chosen;
    cashier.starts([&] { chosen = askInternalCode(till, seed::pesoList); });
    cashier.sees("Pide código interno").press(F4).sees("Selección de productos");
    EXPECT_THAT(cashier.rows(), IsEmpty());

    cashier.press({Enter, Enter, Enter});
    EXPECT_THAT(cashier.rows(), ElementsAre("1 | ARROZ BLANCO | 111 | $ 12,20", "2 | HARINA DE ARROZ | 222 | $ 55,00",
                                            "3 | ARROCERA | 333 | U$S 122,00", "4 | SAL | 444 | 0,00"));

    // 2 and 111 belong to different products, and the conditions apply together, so no row is
    // left.
    cashier.press(F2).enters("2").enters("111").press({Enter, Enter}).sees("Selección de productos");
    EXPECT_EQ(cashier.status(), "No hay registros que cumplan la condición");

    // The % lets other text stand before the word, as in HARINA DE ARROZ.
    cashier.press({F2, Enter, Delete, Enter}).enters("%arroz");
    EXPECT_EQ(cashier.rows().size(), 1);
    cashier.press(Enter).sees("Pide código interno").press(Enter).isDone();
    EXPECT_EQ(chosen, 2);
}

TEST_F(Catalogue, ThePriceQueryShowsThePromotionsOfTheMoment) {
    cashier.starts([&] { showPriceList(till); }).sees("Lista de Precios").enters("1").press({Enter, Enter, Enter});
    cashier.reads("PESOS");
    EXPECT_THAT(cashier.rows(),
                ElementsAre("1 | ARROZ BLANCO | 111 | 1,0000 | 12,20", "2 | HARINA DE ARROZ | 222 | 3,0000 | 100,00",
                            "4 | SAL | 444 | 1,0000 | 0,00"));

    // The promotion, three for 100, ends at 12, so a minute later F5 has to fall back to one unit
    // at 50 plus 10 % VAT, 55,00.
    clock.set(QDateTime(today, QTime(12, 1)));
    cashier.press(F5).reads("2 | HARINA DE ARROZ | 222 | 1,0000 | 55,00");

    cashier.press(F2).enters("2").reads("U$S");
    EXPECT_THAT(cashier.rows(), ElementsAre("3 | ARROCERA | 333 | 1,0000 | 122,00"));
    cashier.press(Esc).isDone();
}

// A net of 1,00406 at 22 % is 1,2249532 with its VAT, which a sale line keeps as 1,2250 and charges as 1,23: the
// browser and the price query show what the line charges, not the net with its VAT rounded once to 1,22.
TEST_F(Catalogue, EveryScreenShowsAPriceAsTheLineChargesIt) {
    shop.product(5, "SEMOLA").barcode("555").price("1.00406").vat(22);
    cashier.starts([&] { askInternalCode(till, seed::pesoList); }).sees("Pide código interno").press(F4);
    cashier.sees("Selección de productos").enters("5").press({Enter, Enter});
    EXPECT_THAT(cashier.rows(), ElementsAre("5 | SEMOLA | 555 | $ 1,23"));
    cashier.press(Esc).sees("Pide código interno").press(Esc).isDone();

    cashier.starts([&] { showPriceList(till); }).sees("Lista de Precios").enters("1").press({Enter, Enter, Enter});
    EXPECT_THAT(cashier.rows(), testing::Contains("5 | SEMOLA | 555 | 1,0000 | 1,23"));
    cashier.press(Esc).isDone();

    cashier.starts([&] { runWaitScreen(till); }).sees("Espera por nuevo cliente");
    // The second scan is what stores the first line; the second one is not stored yet, hence the
    // single row expected below.
    startQuickSale().scans("555").scans("555").sees("Pasar los productos 2015").reads("1,23");
    const std::vector<db::Row> lines = db.from(KVENTA1).where(KVENTA1.Cod_prod == 5).all();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(prices::lineValueOf(lines[0]).amount(), 1.23_dec);
    cashier.walksAway();
}

} // namespace
} // namespace pos
