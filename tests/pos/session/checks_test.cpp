/*
 * Takes a till's setup away piece by piece and reads what the checks say of it. One test goes
 * through the box that the cashier sees, the other asks directly for the document types without a
 * usable range.
 */
#include "pos/session/checks.hpp"

#include "tests/support/shop/till_test.hpp"

namespace {

using testing::ElementsAre;

class Checks : public TillTest {
protected:
    QString missingRanges() { return pos::typesWithoutRange(till, seed::mainBranch); }
};

TEST_F(Checks, EverythingMissingIsToldInOneBoxAndNothingOtherwise) {
    shop.setting("ProdCobr", "900");
    shop.setting("PrefProdDif", "");
    shop.salesPreferences().set(PREFVE.PrefProdDi, 901);
    pos::warnOfMissingSetup(till);
    EXPECT_TRUE(person.shown.isEmpty());

    shop.priceList(1).currency(dollarCurrency);
    shop.dollar().buying(0);
    shop.withoutRanges("FCREF");
    // A text that is no number counts as no product, just as the 0 in the preferences does.
    shop.setting("ProdCobr", "ABC");
    shop.salesPreferences().set(PREFVE.PrefProdDi, 0);
    pos::warnOfMissingSetup(till);
    EXPECT_THAT(person.shown,
                ElementsAre("Lista   1 no tiene moneda   1\n\n"
                            "Falta cotización de moneda extranjera. Sólo puede vender en moneda nacional. \n\n"
                            "No existe CAE para FCREF e-Factura\n\n"
                            "No existe Definición de Producto de Cobranza (configuración ProdCobr)\n\n"
                            "No existe Definición de Producto de Redondeo"));
}

TEST_F(Checks, ARangeCountsWhileItHasANumberACaeAndADayToSpare) {
    shop.withoutRanges("TICK");
    // One number is left, 100, and one day after today; the steps below take away first the
    // number, then the day.
    seed::RangeBuilder range = shop.range("FCDOT").numbers(1, 100).lastUsed(99).until(today.addDays(1));
    EXPECT_EQ(missingRanges(), "");
    range.lastUsed(100);
    EXPECT_EQ(missingRanges(), "No existe CAE para FCDOT e-Ticket");
    range.lastUsed(99).until(today);
    EXPECT_NE(missingRanges(), "");

    seed::RangeBuilder later = shop.range("FCDOT", today);
    EXPECT_EQ(missingRanges(), "");
    range.cae(0); // the one that numbering would draw from
    EXPECT_NE(missingRanges(), "");
    // The first range is whole again, so the complaint that follows can only come from the later
    // one: a CAE of 0 in either is enough.
    range.cae(90240000001).until(today.addDays(9));
    later.cae(0);
    EXPECT_NE(missingRanges(), "");
}

} // namespace
