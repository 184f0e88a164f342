/*
 * Checks the tax code form together with the code that later uses its rates: the till's price, the
 * fiscal classes and the ledger. A scripted clerk edits codes, their dated rates and the items
 * that post to imputations, while rates() and stored() show the tables behind the screen. The
 * fixture sells one product at 22 %, so a rate typed in the form can be followed to a sale. Which
 * rate applies depends on the day, so one test moves the clock.
 */
#include "backoffice/accounts/tax_codes.hpp"
#include "pos/sale/pricing/sale_price.hpp"
#include "schema/ledger.hpp"
#include "schema/money.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"
#include "shop/prices/vat.hpp"
#include "tests/support/office/office_test.hpp"
#include "tools/shop/shop.hpp"

namespace backoffice {
namespace {

using seed::pesoList;
using testing::ElementsAre;

const QString form = "Impuestos y Retenciones";

/// The essentials: VAT 22 % (code 1), 10 % (code 2) and 0 % (code 3), all since 2007.
class TaxCodes : public OfficeTest {
protected:
    static constexpr int yerba = 100;

    // The shop member is initialised before this body runs, so it can be used here.
    TaxCodes() {
        seed::addEssentials(shop);
        shop.product(yerba, "YERBA 1KG").price("100.00").vat(22);
    }
    ~TaxCodes() override { clerk.walksAway(); }

    ScriptedOperator& opensTaxes() { return opens("tivas", form); }
    // One line for each rate: code, first day, rate and total. The total is what a new rate is
    // copied to, and it can differ from the rate.
    QStringList rates() { return stored(IVAHIS, IVAHIS.Cod_iva, IVAHIS.IvaFchVig, IVAHIS.IvaPct2, IVAHIS.IvaPor); }
    // Takes no date, so the rate it gives follows the clock of the test.
    Decimal vatOfYerbaAtTheTill() { return pos::listPrice(context, yerba, pesoList).value().vatRate; }

    const seed::Shop shop{context};
};

TEST_F(TaxCodes, ARateFromADateIsWhatSalesAndPostingsTakeFromThatDateOn) {
    opensTaxes().reads("BASICA").press(alt('C'));
    clerk.press(Esc);
    EXPECT_EQ(clerk.focus(), "Vigencia");
    // Down leaves the rate of 2007 for a new row. The date is typed without separators, and the
    // empty entry accepts the total copied from the rate, 20.
    clerk.press(Down).enters("17032026").enters("20").enters("").press(Esc).press(Esc).isDone();
    EXPECT_THAT(rates(), testing::IsSupersetOf({"1 | 01/07/07 | 22 | 22", "1 | 17/03/26 | 20 | 20"}));

    // The till's line, the fiscal document's basic rate and the journal entry all move on the same day.
    for (const auto& [day, rate] : {std::pair{today, 22}, {today.addDays(1), 20}}) {
        // Needed for the till alone; the two functions below are handed the day. The new rate
        // begins on the day after today, so today must still give 22.
        clock.set(QDateTime(day, QTime(10, 0)));
        EXPECT_EQ(vatOfYerbaAtTheTill(), rate);
        EXPECT_EQ(prices::standardVatClasses(context, day).basic.rate, rate);
        EXPECT_EQ(prices::ledgerVatRate(context, 1, day), rate);
    }
}

TEST_F(TaxCodes, AStoredTotalIsShownAndKeptUntilItsRateChanges) {
    db.insert(IVAS, {{IVAS.Cod_iva, 9}, {IVAS.Des_res_iv, "NO FACT"}});
    // This rate has no first day, and so its key is code 9 with a null date. The total is 99.99
    // against a rate of 0, and IvaPct1 is 1.5, a value that the grid does not show.
    db.insert(
        IVAHIS,
        {{IVAHIS.Cod_iva, 9}, {IVAHIS.IvaPor, Decimal::scaled(9999, 2)}, {IVAHIS.IvaPct1, Decimal::scaled(15, 1)}});
    opensTaxes().enters("9").press(alt('C')).press(Esc);
    EXPECT_THAT(clerk.rows(1), ElementsAre(" | 0,00 | 99,99", " |  | "));

    // Passing over the rate without changing it leaves the total; a new rate is copied, and may be typed over.
    clerk.press(Enter).press(Enter).press(Enter);
    EXPECT_THAT(rates(), testing::Contains("9 |  | 0 | 99.99"));
    // Accepting the copy after 22 makes both figures 22; going back up, the clerk enters 10 and
    // then types 99.98 over the copied total.
    clerk.press(Up).press(Enter).enters("22").enters("").press(Up).press(Enter).enters("10").enters("99.98");
    EXPECT_THAT(rates(), testing::Contains("9 |  | 10 | 99.98"));
    clerk.press(Esc).press(Esc).isDone();
    // Storing the row writes the figures of the grid and leaves the other columns as they were.
    EXPECT_EQ(db.find(IVAHIS, 9, QDate()).value()[IVAHIS.IvaPct1], Decimal::scaled(15, 1));
}

TEST_F(TaxCodes, AnItemPostsToAnImputationOfAnAccountThatExists) {
    // An imputation whose account 999 is not stored, to tell that refusal from the one for an
    // unknown imputation.
    db.insert(IMPUTA, {{IMPUTA.Cod_imputa, 9999}, {IMPUTA.Cod_rubro, 999}});
    opensTaxes().enters("21").acknowledges("Campo Código IVA fuera de rango");
    clerk.enters("3").press(Enter);
    clerk.press(Down).press(Down).enters("XX").acknowledges("Campo ItemIVA fuera de rango");
    // Three steps: 77 is no imputation, 9999 is one without an account, and 4101 has both. The
    // item typed as cv is stored as CV.
    clerk.enters("cv").enters("77").acknowledges("No existe \"Imputacion\"..");
    clerk.enters("9999").acknowledges("No existe \"Rubro\"..");
    clerk.enters("4101").reads("VENTAS").press(Enter);
    EXPECT_THAT(stored(IVAS2, IVAS2.Cod_iva, IVAS2.ItemIVA, IVAS2.Cod_imputa, IVAS2.IvaEqDGI, IVAS2.TipoGCI),
                testing::Contains("3 | CV | 4101 | 1 | "));
    EXPECT_THAT(clerk.rows(), testing::Contains("CV | 4101,00 | VENTAS EN PLAZA | Exento de IVA"));
    clerk.press({Esc, Esc, Esc}).isDone();
}

TEST_F(TaxCodes, DeletingACodeThatIsNotThereDeletesNoOtherWithItsRows) {
    // Code 1 was on the screen when 0 was typed, and the deletion must not fall on it or its rows.
    opensTaxes().types("0").clicks("Eliminar").acknowledges("No se encontró el registro").press(Esc).isDone();
    EXPECT_THAT(stored(IVAS, IVAS.Cod_iva), ElementsAre("1", "2", "3"));
}

TEST_F(TaxCodes, ACodeWithARateHeldElsewhereIsNotDeletedInPart) {
    // Reserves one rate of code 3 as another user would, and keeps it in a variable through the
    // whole script.
    const std::optional<db::Reservation> held = db.reserve(IVAHIS, {Value(3), Value(QDate(2007, 7, 1))});
    db.insert(IVAS2, {{IVAS2.Cod_iva, 3}, {IVAS2.ItemIVA, "IV"}});
    opensTaxes().enters("3").clicks("Eliminar").answers("Eliminar toda la información en Ivas ?", Answer::Yes);
    clerk.acknowledges("IVAHIS   reservado por otro").reads("Modificar").press(Esc).isDone();
    // The reserved rate stops the whole deletion after the clerk has said yes: the item, which
    // nobody holds, is still there too.
    EXPECT_EQ(db.from(IVAS2).where(IVAS2.Cod_iva == 3).count(), 1);
    EXPECT_THAT(rates(), testing::Contains("3 | 01/07/07 | 0 | 0"));
}

TEST_F(TaxCodes, ACodeInUseStaysAndAFreeOneGoesWithItsItemsAndRates) {
    opensTaxes().clicks("Eliminar").acknowledges("SubFamilia").reads("Modificar");
    // Two steps forward, from code 1 to code 3, which is free to go.
    clerk.press(F8)
        .press(F8)
        .reads("EXENTO")
        .clicks("Eliminar")
        .answers("Eliminar toda la información en Ivas ?", Answer::Yes);
    // The highest code gone, a new one waits; browsing from it shows the codes that are left.
    EXPECT_EQ(clerk.field("Código de Tasa"), "0");
    // From 0 the next code is 1, and the last is now 2.
    clerk.reads("Insertar").press(F8).reads("BASICA").reads("Modificar").press(ctrl(End));
    EXPECT_EQ(clerk.field("Código de Tasa"), "2");
    clerk.press(F8).press(F7).reads("BASICA").press(Esc).isDone();
    EXPECT_THAT(stored(IVAS, IVAS.Cod_iva), ElementsAre("1", "2"));
    EXPECT_EQ(db.from(IVAS2).where(IVAS2.Cod_iva == 3).count(), 0);
    EXPECT_EQ(db.from(IVAHIS).where(IVAHIS.Cod_iva == 3).count(), 0);
}

} // namespace
} // namespace backoffice
