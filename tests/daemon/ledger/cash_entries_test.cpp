/*
 * Stores receipts and refunds as rows, posts them to the day's cash entry and compares the journal
 * lines that result. A test calls document() first, because it sets the key that paidInCash() ties
 * its money to and that post() hands on. Several posts in one test land in the same entry, so
 * equal lines add up across them. Where the document and its money differ in value, an exchange
 * account takes the difference and the entry balances.
 */
#include "daemon/batch/document_text.hpp"
#include "daemon/ledger/cash_entries.hpp"
#include "schema/code_tables.hpp"
#include "schema/documents.hpp"
#include "schema/instruments.hpp"
#include "schema/receivables.hpp"
#include "schema/sales.hpp"
#include "tests/daemon/ledger/ledger_test.hpp"

namespace noctar {
namespace {

struct CashEntry : LedgerTest {
    CashEntry() { shop.customer(77, "ANA PÉREZ"); }

    // The number goes up by one whatever the type, so a later document of the same test never
    // meets the key of an earlier one.
    seed::RowBuilder document(const QString& type, Decimal total, int currency = nationalCurrency) {
        key = {type, key.number + 1};
        return shop.put(DOCUME, {{DOCUME.DocuTip, type},
                                 {DOCUME.DocuNro, key.number},
                                 {DOCUME.Nro_deudor, 77},
                                 {DOCUME.DocuMoneda, currency},
                                 {DOCUME.DocuFchEmi, today},
                                 {DOCUME.DocuTotal, total}});
    }
    // Numbers follow the count of OPFI rows, so two payments of one document are EFEC 1 and EFEC
    // 2. The amount is positive for a refund too: the document's type decides the side.
    void paidInCash(Decimal amount, int currency = nationalCurrency) {
        const QString number = QString::number(db.from(OPFI).count() + 1);
        db.insert(
            OPFI,
            {{OPFI.OpFiTipo, "EFEC"}, {OPFI.OpFiNro, number}, {OPFI.OpFiImport, amount}, {OPFI.Cod_moneda, currency}});
        // Ties the money to the current document and names its account: cash for pesos, dollarCash
        // for whatever other currency.
        db.insert(OFMOV, {{OFMOV.OpFiTipo, "EFEC"},
                          {OFMOV.OpFiNro, number},
                          {OFMOV.SisCod, systems::sales},
                          {OFMOV.OpFiAsocTi, key.type},
                          {OFMOV.OpFiAsocNr, movementKey(key)},
                          {OFMOV.Cod_imputa, currency == nationalCurrency ? cash : dollarCash}});
    }
    void post() {
        inBatch(context, [&](BatchMemory& memory) {
            postCashDocument(memory, key, entryOfDay(memory, Journal::Cash, today, 1));
        });
    }

    DocumentKey key;
};

TEST_F(CashEntry, CollectionDebitsEachInstrumentAndTheExchangeDifference) {
    document("CCDO AA", 500);
    // At 40 the dollars come to 400 and the money to 510, against a document of 500: 10 are a
    // gain.
    paidInCash(110);
    paidInCash(10, dollarCurrency); // taken at 39, worth 40
    post();
    EXPECT_THAT(linesOf(Journal::Cash), ElementsAre(credit(customers, 500), debit(cash, 110), debit(dollarCash, 400),
                                                    credit(exchangeGains, 10)));

    const std::vector<db::Row> rows = rowsOf(Journal::Cash);
    EXPECT_EQ(rows[0][LINAST.Line_conce], "    77 ANA PÉREZ");
    EXPECT_EQ(rows[0][LINAST.Asto_compr], "CCDO AA      1");
    EXPECT_EQ(rows[2][LINAST.Asto_compr], "EFEC   2");
    EXPECT_EQ(rows[2][LINAST.Imp_me], 10);
    EXPECT_EQ(rows[3][LINAST.Line_conce], "Por Diferencia de Cambio");
    EXPECT_EQ(db.from(DOCUME).value(DOCUME.DocuNAsie), 1);
}

TEST_F(CashEntry, RefundTakesTheOtherSides) {
    document("DEVO AA", 10, dollarCurrency);
    paidInCash(410);
    post();
    EXPECT_THAT(linesOf(Journal::Cash),
                ElementsAre(debit(customers, 400), credit(cash, 410), debit(exchangeLosses, 10)));
}

TEST_F(CashEntry, HalvesOfASettlementInTwoCurrenciesCancelOnOneAccount) {
    document("CCDO AA", 10, dollarCurrency);
    // Posted without money, its 400 pesos are balanced by exchangeGains alone. The second half
    // brings 500 against 100 and credits the same 400 back. Opposite sides stay on two lines,
    // while the customer's 400 and 100 add up to 500.
    post();
    document("CCDO AA", 100);
    paidInCash(500);
    post();
    EXPECT_THAT(linesOf(Journal::Cash), ElementsAre(credit(customers, 500), debit(exchangeGains, 400), debit(cash, 500),
                                                    credit(exchangeGains, 400)));
}

TEST_F(CashEntry, CentsLostInConvertingAreAnExchangeDifference) {
    shop.dollar().official("40.125");
    document("CCDO AA", 2, dollarCurrency);
    // Each dollar is 40.125 and rounds to 40.13, so two make 80.26, where the document's two
    // dollars convert at once to 80.25.
    paidInCash(1, dollarCurrency);
    paidInCash(1, dollarCurrency);
    post();
    EXPECT_THAT(linesOf(Journal::Cash), ElementsAre(credit(customers, 80.25_dec), debit(dollarCash, 80.26_dec),
                                                    credit(exchangeGains, 0.01_dec)));
}

TEST_F(CashEntry, MoneyCollectedForOthersIsOwedToThemUnlessTheCustomerHasAnAccount) {
    shop.takesCollections();
    db.insert(KVENTA1, {{KVENTA1.kventip, "TICKAA"},
                        {KVENTA1.kvennro, 9},
                        {KVENTA1.kvenflag, LineKind::OutsideCollection},
                        {KVENTA1.Cod_prod, seed::collectionProduct}});
    const auto collect = [&](Decimal amount) {
        // The comment carries the type and number of the KVENTA1 row above, which ties the receipt
        // to that outside collection.
        document("CCDO AA", amount).set(DOCUME.DocuComent, "TICKAA       9 F");
        paidInCash(amount);
        post();
    };
    collect(100);
    // From here customer 77 has an account in AUXRUB, so the second receipt credits cards and
    // leaves the first 100 where they were.
    shop.put(AUXRUB,
             {{AUXRUB.AuxRTipo, "DXV"}, {AUXRUB.AuxRNro, 77}, {AUXRUB.Cod_moneda, 1}, {AUXRUB.AuxRImputa, cards}});
    collect(5);
    EXPECT_THAT(linesOf(Journal::Cash),
                ElementsAre(credit(collectedForOthers, 100), debit(cash, 105), credit(cards, 5)));
}

TEST_F(CashEntry, CapitalIsPostedWhenPaidInAndNotedWhenGivenBack) {
    shop.product(300);
    shop.put(CARPTI, {{CARPTI.CarpTipo, "GECT"}, {CARPTI.CTiPrC1, 300}});
    shop.put(FOLDER, {{FOLDER.CarpTipo, "GECT"}, {FOLDER.CarpNro, 4}, {FOLDER.CarpCli, 77}});
    inBatch(context, [&](BatchMemory& memory) {
        postCapitalInstalment(memory, {"GECT", 4}, 150, today, {"CCDO AA", 42});
        // A negative amount gives capital back: it adds no journal line, lowers DeudCapInt from
        // 150 to 100 and leaves a text in DEULIN.
        postCapitalInstalment(memory, {"GECT", 4}, -50, today, {"DEVO AA", 1'234'567});
    });

    EXPECT_THAT(linesOf(Journal::Cash), ElementsAre(debit(sales, 150), credit(capitalSubscribers, 150),
                                                    debit(subscribedCapital, 150), credit(integratedCapital, 150)));
    EXPECT_EQ(rowsOf(Journal::Cash).at(0)[LINAST.Asto_compr], "CCDO AA      42");
    EXPECT_EQ(db.from(DEUDOR).key(77).value(DEUDOR.DeudCapInt), 100);
    EXPECT_THAT(db.from(DEULIN).values(DEULIN.Deu_texto),
                ElementsAre("Devuelve capital integrado DEVO AA  1234567 por 50.00"));
}

} // namespace
} // namespace noctar
