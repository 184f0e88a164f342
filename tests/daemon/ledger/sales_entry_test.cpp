/*
 * Stores invoices, credit notes and other documents, posts them and checks the two entries that
 * can result: sales, with customer, VAT and rounding, and cost of sales, with goods on the other
 * side. document() comes first because it sets the key that item() and post() use; bought() must
 * precede a sale that is to find a purchase cost. Documents of one test share the day's entries,
 * so later expectations include earlier postings or look at the last rows.
 */
#include "daemon/ledger/accounts.hpp"
#include "daemon/ledger/sales_entry.hpp"
#include "daemon/stock/movement.hpp"
#include "schema/code_tables.hpp"
#include "schema/documents.hpp"
#include "schema/preferences.hpp"
#include "tests/daemon/ledger/ledger_test.hpp"

namespace noctar {
namespace {

struct SalesEntry : LedgerTest {
    static constexpr qint64 yerba = 100;
    static constexpr qint64 bread = 200;

    SalesEntry() {
        shop.customer(77, "ANA PÉREZ");
        // The expected VAT follows from these rates: the 22 of yerba goes to basicVat, the 10 of
        // bread to minimumVat.
        shop.product(yerba, "YERBA").price(100).vat(22);
        shop.product(bread, "PAN").price(50).vat(10);
    }

    seed::RowBuilder document(const QString& type, Decimal total) {
        key = {type, key.number + 1};
        return shop.put(DOCUME, {{DOCUME.DocuTip, type},
                                 {DOCUME.DocuNro, key.number},
                                 {DOCUME.Nro_deudor, 77},
                                 {DOCUME.DocuMoneda, nationalCurrency},
                                 {DOCUME.DocuFchEmi, today},
                                 {DOCUME.SucuCod, 1},
                                 {DOCUME.DocuTotal, total}});
    }
    // Lines are numbered across the documents of a test, which keeps them unique. The net is
    // quantity times price; a test that wants a discount overwrites it through the returned
    // builder.
    seed::RowBuilder item(qint64 product, Decimal quantity, Decimal price) {
        return shop.put(DOCULI, {{DOCULI.DocuTip, key.type},
                                 {DOCULI.DocuNro, key.number},
                                 {DOCULI.DocuNroLin, db.from(DOCULI).count() + 1},
                                 {DOCULI.Cod_prod, product},
                                 {DOCULI.DLinList, seed::pesoList},
                                 {DOCULI.DocuCantid, quantity},
                                 {DOCULI.Precio, price},
                                 {DOCULI.DocuNetoLi, quantity * price}});
    }
    void bought(qint64 product, Decimal quantity, Decimal cost, QDate date = today) {
        inBatch(context, [&](BatchMemory& memory) {
            postStockMovement(memory, {.system = systems::purchases,
                                       .document = {"FCOM", db.from(STKMOV).count() + 1},
                                       .date = date,
                                       .product = product,
                                       .quantity = quantity,
                                       .unitAmount = cost,
                                       .currency = nationalCurrency});
        });
    }
    void post() {
        inBatch(context, [&](BatchMemory& memory) { postToSalesEntry(memory, key); });
    }

    // One below the number of the first document, 1234567, whose seven digits appear in the
    // expected texts.
    DocumentKey key{"", 1'234'566};
};

TEST_F(SalesEntry, PostsAnInvoiceOnceWithItsVatRoundingAndCost) {
    bought(yerba, 10, 60);
    // 200 at 22% and 50.55 at 10% give 44 and 5.06 of VAT. With 250.55 net that makes 299.61, and
    // rounding takes the 0.39 up to 300. Bread was never bought, so the cost is yerba's alone, 2
    // times 60.
    document("FCDOTAA", 300);
    item(yerba, 2, 100);
    item(bread, 1, 50.55_dec);
    post();
    EXPECT_THAT(audited(), IsEmpty());
    // The second post adds no line and leaves an audit text saying that the entry exists.
    post();

    EXPECT_THAT(linesOf(Journal::Sales),
                ElementsAre(credit(sales, 250.55_dec), debit(customers, 300), credit(basicVat, 44),
                            credit(minimumVat, 5.06_dec), credit(rounding, 0.39_dec)));
    EXPECT_THAT(linesOf(Journal::CostOfSales), ElementsAre(credit(goods, 120), debit(costOfSales, 120)));
    EXPECT_EQ(rowsOf(Journal::CostOfSales).at(0)[LINAST.Dol_ajusta], 3);
    const db::Row owed = rowsOf(Journal::Sales).at(1);
    EXPECT_EQ(owed[LINAST.Line_conce], "ANA PÉREZ");
    EXPECT_EQ(owed[LINAST.Asto_compr], "FCDOTAA 1234567     77");
    EXPECT_EQ(db.from(DOCUME).value(DOCUME.DocuNAsie), owed[LINAST.Nro_asient]);
    EXPECT_THAT(audited(), ElementsAre("(V)Asiento Existente: FCDOTAA 1234567     77"));
}

TEST_F(SalesEntry, ReversesACreditNoteAtTheRatesAndCostsOfItsInvoicesDate) {
    bought(yerba, 1, 60, today.addDays(-9));
    bought(yerba, 1, 70);
    shop.vat(1, "BASICA", 20, today);
    // Five days ago lies after the purchase at 60 but before the one at 70 and the VAT of 20%, so
    // the older figures apply.
    document("NCREFAA", 122).set(DOCUME.DocuAfcFch, today.addDays(-5));
    item(yerba, 1, 100);
    post();
    EXPECT_THAT(linesOf(Journal::Sales), ElementsAre(debit(sales, 100), credit(customers, 122), debit(basicVat, 22)));
    EXPECT_THAT(linesOf(Journal::CostOfSales), ElementsAre(debit(goods, 60), credit(costOfSales, 60)));

    // Once this row exists, a note dated back in the same way takes today's 20% and the cost of
    // 70.
    shop.put(CARPTI, {{CARPTI.CarpTipo, "COAC"}});
    document("NCREFAA", 120).set(DOCUME.DocuAfcFch, today.addDays(-5));
    item(yerba, 1, 100);
    post();
    EXPECT_EQ(linesOf(Journal::Sales).back(), debit(basicVat, 20));
    EXPECT_EQ(linesOf(Journal::CostOfSales).back(), credit(costOfSales, 70));
}

TEST_F(SalesEntry, InDollarsBalancesToTheCentInPesos) {
    // At this rate 1, 0.22 and 1.22 dollars are 40.13, 8.83 and 48.95 pesos. The parts exceed the
    // total by 0.01, which rounding takes on the customer's side. The credit note mirrors it.
    shop.dollar().official("40.125");
    for (const char* type : {"FCDOTAA", "NCDOTAA"}) {
        document(type, 1.22_dec).set(DOCUME.DocuMoneda, dollarCurrency);
        item(yerba, 1, 1);
        post();
    }
    EXPECT_THAT(linesOf(Journal::Sales),
                ElementsAre(credit(sales, 40.13_dec), debit(customers, 48.95_dec), credit(basicVat, 8.83_dec),
                            debit(rounding, 0.01_dec), debit(sales, 40.13_dec), credit(customers, 48.95_dec),
                            debit(basicVat, 8.83_dec), credit(rounding, 0.01_dec)));
}

TEST_F(SalesEntry, InPesosBalancesToTheCentInDollarsToo) {
    shop.dollar().official("40.125");
    document("FCDOTAA", 127);
    item(yerba, 1, 104);
    post();
    // In dollars 104, 22.88 and 0.12 are 2.59, 0.57 and 0.00, where 127 are 3.17: the rounding takes the cent.
    EXPECT_THAT(linesOf(Journal::Sales), ElementsAre(credit(sales, 104), debit(customers, 127),
                                                     credit(basicVat, 22.88_dec), credit(rounding, 0.12_dec)));
    // By its own 0.12 pesos the line would be worth 0.00 dollars; it carries the cent so that
    // debit and credit agree in dollars, as TearDown demands.
    EXPECT_EQ(rowsOf(Journal::Sales).back()[LINAST.Dol_ajusta], 0.01_dec);
}

TEST_F(SalesEntry, ShowsDiscountsAndSurchargesApartWhenAskedTo) {
    // Sales are shown gross, with the discount of 30 and the surcharge of 5 beside them, and 200
    // and 100 keep lines of their own. VAT still comes from the net: 22% of 275 is 60.50. With
    // PrefCstVta off no cost entry is opened.
    shop.salesPreferences().set({{PREFVE.PrefSepDes, true}, {PREFVE.PrefAsient, "D"}, {PREFVE.PrefCstVta, false}});
    document("FCDOTAA", 335.5_dec);
    item(yerba, 2, 100).set({{DOCULI.DocuDescLi, 15}, {DOCULI.DocuNetoLi, 170}});
    // A bonus below zero raises the price: 100 with -5% nets 105.
    item(yerba, 1, 100).set({{DOCULI.DocuBoniLi, -5}, {DOCULI.DocuNetoLi, 105}});
    post();
    EXPECT_THAT(linesOf(Journal::Sales),
                ElementsAre(credit(sales, 200), debit(discounts, 30), credit(sales, 100), credit(surcharges, 5),
                            debit(customers, 335.5_dec), credit(basicVat, 60.5_dec)));
    EXPECT_EQ(db.from(CABAST).count(), 1);
}

TEST_F(SalesEntry, AppliesHeaderDiscountsToSalesAndToTheirVat) {
    // One discount is taken after the other: 100 becomes 90 and then 85.50, not the 85 of a single
    // 15%. VAT is 22% of that, 18.81.
    document("FCDOTAA", 104.31_dec).set({{DOCUME.DocuDto1, 10}, {DOCUME.DocuDto2, 5}});
    item(yerba, 1, 100);
    post();
    EXPECT_THAT(linesOf(Journal::Sales),
                ElementsAre(credit(sales, 85.5_dec), debit(customers, 104.31_dec), credit(basicVat, 18.81_dec)));
}

TEST_F(SalesEntry, PostsOtherTypesAsOneAmount) {
    // These have no item lines, so the total less DocuIva is posted as one amount of 100: a
    // surcharge for DC, a discount for NCRF, a financial adjustment for DC in an IFIV folder. The
    // two DC join on customer and VAT, for 244 and 44.
    for (const auto& [type, folder] : {std::pair{"DC", ""}, {"NCRF", ""}, {"DC", "IFIV"}}) {
        document(type, 122).set({{DOCUME.DocuIva, 22}, {DOCUME.DocuCodIva, 1}, {DOCUME.CarpTipo, folder}});
        post();
    }
    EXPECT_THAT(linesOf(Journal::Sales),
                ElementsAre(credit(surcharges, 100), debit(customers, 244), credit(basicVat, 44), debit(discounts, 100),
                            credit(customers, 122), debit(basicVat, 22), credit(financialAdjustments, 100)));
}

TEST_F(SalesEntry, TakesTheCostOfEachLineFromWhereItBelongs) {
    bought(yerba, 1, 60);
    bought(bread, 1, 30);
    // The type of its subfamily keeps bread's 30 out of the cost, so the 120 expected first are 2
    // times 60 of yerba.
    shop.subfamily(1, 2).set(SUBFAM.SFamTipo, "CT");
    shop.product(bread).in(1, 2);
    const auto costOfASale = [&](const QString& criterion, Decimal knownCost = 0) {
        // The sales of this test add up in one monthly total, so the cost of one sale is what the
        // total grows by.
        const Decimal before = db.from(COSAME).key(Decimal(costOfSales)).value(COSAME.RubMnD);
        shop.costCriterion(criterion);
        document("FCDOTAA", 299);
        item(yerba, 2, 100).set(DOCULI.LogCosMN, knownCost);
        item(bread, 1, 50);
        post();
        return db.from(COSAME).key(Decimal(costOfSales)).value(COSAME.RubMnD) - before;
    };
    EXPECT_EQ(costOfASale("UCOM"), 120);
    // A cost already on the line goes before that of the purchase: 2 times 12.50.
    EXPECT_EQ(costOfASale("UCOM", 12.5_dec), 25);
    EXPECT_EQ(costOfASale("PROD"), 0) << "there is no process";
    // FIFO does not use the 12.50, which would have made 25.
    EXPECT_EQ(costOfASale("FIFO", 12.5_dec), 60);
    EXPECT_THAT(db.from(DOCULI).where(DOCULI.Precio2 > 0).values(DOCULI.Precio2), ElementsAre(30));
    EXPECT_EQ(rowsOf(Journal::CostOfSales).size(), 2U);
}

TEST_F(SalesEntry, FilesItsLinesByFolder) {
    // With D the lines of a sale do not merge into earlier ones, so its sale, customer and VAT are
    // the last three rows.
    shop.salesPreferences().set(PREFVE.PrefAsient, "D");
    shop.put(FOLDER,
             {{FOLDER.CarpTipo, "ORDT"}, {FOLDER.CarpNro, 5}, {FOLDER.AsoCarpTip, "OBRA"}, {FOLDER.AsoCarpNro, 8}});
    shop.put(FOLDER, {{FOLDER.CarpTipo, "COAC"}, {FOLDER.CarpNro, 5}, {FOLDER.CarpDepo, 3}});
    shop.account(110201009, 1209, "SOCIOS").set(RUBROS.CarpTip, "CLIE");
    shop.customer(77).set(DEUDOR.Cod_imputa, 1209);
    shop.put(AUXRUB,
             {{AUXRUB.AuxRTipo, "OAC"}, {AUXRUB.AuxRNro, 3}, {AUXRUB.Cod_moneda, 1}, {AUXRUB.AuxRImputa, cards}});

    // ORDT yields to the folder it is associated with, OBRA 8. GECT keeps its type and drops the
    // number. COAC files the sale nowhere and takes the customer's account from the AUXRUB row
    // whose number is the folder's CarpDepo. VARI stays as stored.
    const std::tuple<const char*, const char*, int, int> cases[] = {
        {"ORDT", "OBRA", 8, 1209}, {"GECT", "GECT", 0, 1209}, {"COAC", "", 0, cards}, {"VARI", "VARI", 5, 1209}};
    for (const auto& [stored, type, number, customerAccount] : cases) {
        document("FCDOTAA", 122).set({{DOCUME.CarpTipo, stored}, {DOCUME.CarpNro, 5}});
        item(yerba, 1, 100);
        post();
        const std::vector<db::Row> rows = rowsOf(Journal::Sales);
        const db::Row& sold = rows.end()[-3];
        const db::Row& owed = rows.end()[-2];
        EXPECT_EQ(std::pair(sold[LINAST.CarpTipo], sold[LINAST.CarpNro]), std::pair(QString(type), number));
        // The customer's line is filed under the customer in each case, also when COAC moves it to
        // cards.
        EXPECT_EQ(std::pair(owed[LINAST.CarpTipo], owed[LINAST.CarpNro]), std::pair(QString("CLIE"), 77));
        EXPECT_EQ(owed[LINAST.Cod_imputa], customerAccount);
    }
}

TEST_F(SalesEntry, KeepsAccountAndVatOfAProductThatLeftItsList) {
    document("FCDOTAA", 177);
    item(bread, 1, 50).set(DOCULI.DLinList, seed::dollarList);
    item(yerba, 1, 100);
    // Yerba loses its price row after the line was stored, and is still posted to sales at 22%,
    // but audited as doubtful. Bread, whose line names the dollar list, keeps its 10% and is not
    // audited.
    db.from(PRODPR).key(seed::pesoList, yerba).remove();
    post();
    EXPECT_THAT(linesOf(Journal::Sales),
                ElementsAre(credit(sales, 150), debit(customers, 177), credit(basicVat, 22), credit(minimumVat, 5)));
    EXPECT_THAT(audited(), ElementsAre("Impu dudosa:             100 en      1"));
}

TEST_F(SalesEntry, ChoosesAmongListsByTheEvidence) {
    // Yerba now has two candidates: the peso list with sales and 22%, and the dollar list with
    // 4102 and 10%. Customer list, currency and VAT rate each speak for one of them.
    shop.product(yerba).inList(seed::dollarList).price(3).vat(10).listed({{PRODPR.Lista_impu, 4102}});
    const auto chosen = [&](int customerList, int currency, Decimal rate) {
        const SalesAccount found = salesAccountOf(memory(), {yerba, 0, customerList, currency, rate, today});
        return std::pair(found.account.toInt(), found.doubtful);
    };
    // Currency and rate agree on the dollar list.
    EXPECT_EQ(chosen(0, dollarCurrency, 10), std::pair(4102, false));
    // Currency and rate together outweigh the customer's list.
    EXPECT_EQ(chosen(seed::dollarList, nationalCurrency, 22), std::pair(sales, false));
    // A rate of 0 matches neither list. The customer's list then beats the currency, but the
    // answer is doubtful.
    EXPECT_EQ(chosen(seed::dollarList, nationalCurrency, 0), std::pair(4102, true));
    EXPECT_EQ(chosen(0, dollarCurrency, 22), std::pair(sales, true)) << "a tie goes to the lower list";
}

} // namespace
} // namespace noctar
