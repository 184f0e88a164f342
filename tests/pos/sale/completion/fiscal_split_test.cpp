/*
 * Splits stored tickets into fiscal documents and reads the outcome back from the database. A test
 * builds a ticket with StoredSale, ending in recorded(), hands its key to the fixture's split(),
 * and then checks the documents' headers and lines and the ticket itself. Replies to the question
 * about the buyer are queued in answers beforehand, and the questions put are collected in asked.
 * Expected documents are listed in the order the query returns them, so a change of that order
 * fails too.
 */
#include "pos/sale/completion/fiscal_split.hpp"

#include "tests/support/shop/shop_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

// Product 100 is put in no subfamily and its documents carry supplier 0; the other two reach
// suppliers 70 and 80 through their subfamilies.
constexpr int ownGoods = 100;
constexpr int consignedBy70 = 170;
constexpr int consignedBy80 = 180;

struct FiscalSplit : ShopTest {
    FiscalSplit() {
        shop.subfamily(1, 7).onAccountOf(70);
        shop.subfamily(1, 8).onAccountOf(80);
        shop.product(ownGoods);
        shop.product(consignedBy70).in(1, 7);
        shop.product(consignedBy80).in(1, 8);
    }

    StoredSale sale() { return {context, "202603160020"}; }

    // Replies go out in the order of the questions. With none left, at() throws, so a test that
    // queues no answers also proves that nothing was asked. No transaction may be open while the
    // question waits for its reply.
    bool split(const DocumentKey& ticket) {
        return splitIntoFiscalDocuments(context, ticket, [&](const InvoiceData& known) {
            EXPECT_FALSE(db.inTransaction());
            asked.push_back(known);
            return answers.at(asked.size() - 1);
        });
    }

    /// Type and number, supplier, currency and total of each document.
    QStringList documents(const DocumentKey& ticket) {
        QStringList texts;
        for (const db::Row& row : fiscalDocumentsQuery(context, ticket).all()) {
            texts << QString("%1 %2 | %3 | %4 | %5")
                         .arg(row[KVENTA.kventip])
                         .arg(row[KVENTA.kvennro])
                         .arg(row[KVENTA.kvenProvee])
                         .arg(row[KVENTA.kvenmoneda])
                         .arg(row[KVENTA.kvenpagomn].format(2));
        }
        return texts;
    }

    std::vector<InvoiceData> asked;
    std::vector<std::optional<InvoiceData>> answers;
};

// Numbers within a type follow the order in which the ticket first meets each group: supplier 80
// is sold before 70 and so gets number 1.
TEST_F(FiscalSplit, MakesOneDocumentForEachSupplierSignAndCurrency) {
    const DocumentKey ticket =
        sale()
            .sells(consignedBy80, 1, 80)
            .line({.product = ownGoods, .quantity = 3, .price = 10, .bonus = 10, .discount = 5, .surcharge = 20})
            .sells(consignedBy70, 1, 70)
            .sells(ownGoods, -2, 15)
            .sells(ownGoods, 1, 5, dollarCurrency)
            .line({.kind = LineKind::Voided, .product = ownGoods, .price = 1})
            .line({.kind = LineKind::OutsideCollection, .price = 500})
            .line({.kind = LineKind::Referenced, .product = ownGoods, .price = 1})
            .line({.kind = LineKind::Rounding, .product = 404, .price = -0.28_dec})
            .recorded();

    ASSERT_TRUE(split(ticket));

    // Own goods in pesos: 3 at 10 less 10 %, less 5 %, plus 20 % are 30.78, and the referenced 1
    // and the rounding of -0.28 make 31.50. The voided line and the collection of 500 reach no
    // document.
    EXPECT_THAT(documents(ticket),
                ElementsAre("FCDOJAA 1 | 80 | 1 | 80.00", "FCDOJAA 2 | 70 | 1 | 70.00", "FCDOTAA 1 | 0 | 1 | 31.50",
                            "FCDOTAA 2 | 0 | 2 | 5.00", "NCDOTAA 1 | 0 | 1 | -30.00"));
    EXPECT_EQ(lineKindsOf(context, {"FCDOTAA", 1}), "VMR");
    // A credit note numbers its lines from 1 again and holds the returned quantity as a positive
    // 2; its type and its total of -30.00 carry the sign.
    const SaleLine returned = linesOf(context, {"NCDOTAA", 1}).at(0);
    EXPECT_THAT(std::tie(returned.number, returned.quantity), FieldsAre(1, 2));
    EXPECT_EQ(statusOf(context, {"NCDOTAA", 1}), SaleStatus::Pending);
}

TEST_F(FiscalSplit, CutShortAnywhereItLeavesNoDocumentsThatNobodyCanPay) {
    const DocumentKey ticket = sale().sells(ownGoods, 1, 10).sells(ownGoods, -1, 5).recorded();
    // Each round lets the split get one statement further before it fails, until a round leaves
    // documents behind. Up to then the ticket must still be Recorded, as if nothing had been
    // tried.
    for (int lastStatement = 1; documents(ticket).isEmpty(); ++lastStatement) {
        ASSERT_EQ(statusOf(context, ticket), SaleStatus::Recorded);
        db.observe([left = lastStatement](std::string_view) mutable {
            if (--left == 0)
                throw std::runtime_error("power cut");
        });
        try {
            split(ticket);
        } catch (const std::runtime_error&) { // as intended
        }
        // The observer must go before the loop's condition runs its own query, which would
        // otherwise count as a statement and could throw outside the try.
        db.observe({});
    }
    EXPECT_THAT(documents(ticket), ElementsAre("FCDOTAA 1 | 0 | 1 | 10.00", "NCDOTAA 1 | 0 | 1 | -5.00"));
    // A cut that left documents beside a ticket not yet Pending would end the loop and fail here.
    EXPECT_EQ(statusOf(context, ticket), SaleStatus::Pending);
}

// The sale of 90000 is well above the amount that raises the question for an unidentified buyer,
// yet answers stays empty: a question would throw.
TEST_F(FiscalSplit, ABuyerWithARutGetsInvoicesAndIsAskedNothing) {
    const InvoiceData company{"ACME", "COLONIA 900", "100000000"};
    const DocumentKey ticket = sale().to(5, company).sells(ownGoods, 1, 90000).sells(consignedBy70, -1, 70).recorded();

    ASSERT_TRUE(split(ticket));

    EXPECT_THAT(documents(ticket), ElementsAre("FCREFAA 1 | 0 | 1 | 90000.00", "NCREJAA 1 | 70 | 1 | -70.00"));
    EXPECT_EQ(storedHeader(context, {"FCREFAA", 1}).invoiceData, company);
}

// The limit itself already asks: 29999.99 keeps the unknown buyer, 30000 does not. The second
// question, for the 750 dollars, offers the data just given, and an empty reply keeps them. The
// credit note of 40000 takes them over without a third question.
TEST_F(FiscalSplit, ALargeDocumentAsksForTheBuyerAndTheAnswerHoldsFromThereOn) {
    const InvoiceData unknown{"PUBLICO", "", "99999999"};
    const InvoiceData ana{"ANA", "RIVERA 1", "12345672"};
    answers = {ana, std::nullopt};
    // 5000 indexed units at 6 are 30000 pesos, or 750 dollars at the official 40.
    const DocumentKey ticket = sale()
                                   .to(5, unknown)
                                   .sells(consignedBy70, 1, "29999.99")
                                   .sells(ownGoods, 1, 30000)
                                   .sells(ownGoods, 1, 750, dollarCurrency)
                                   .sells(ownGoods, -1, 40000)
                                   .recorded();

    ASSERT_TRUE(split(ticket));

    EXPECT_THAT(asked, ElementsAre(unknown, ana));
    EXPECT_THAT(fiscalDocumentsQuery(context, ticket).values(KVENTA.kvenCedula),
                ElementsAre(unknown.taxId, ana.taxId, ana.taxId, ana.taxId));
    EXPECT_EQ(storedHeader(context, {"FCDOTAA", 2}).invoiceData, ana);
}

TEST_F(FiscalSplit, InstalmentsMakeADocumentCreditAndOneUnderProfile101RefundsVat) {
    shop.profile(101).monthly(1);
    shop.profile(141).monthly(2);
    const DocumentKey ticket = sale()
                                   .finances(consignedBy70, 1, 10, 141)
                                   .sells(consignedBy80, 1, 10)
                                   .finances(ownGoods, 1, 10, 101)
                                   .finances(ownGoods, -1, 5, 101)
                                   .recorded();

    ASSERT_TRUE(split(ticket));

    const db::Query made = fiscalDocumentsQuery(context, ticket);
    EXPECT_THAT(made.values(KVENTA.kvenRollSe), ElementsAre("CR", "CO", "CR", "CR"));
    // Of the two documents under profile 101 the invoice carries the text and the credit note does
    // not; two instalments under 141 bring none.
    EXPECT_THAT(made.values(KVENTA.kvenAdenda),
                ElementsAre("", "", "\r\nAplica Devolucion IVA Ley 19.210\r\nSólo para Ventas Retencion 1 cuota.", ""));
}

TEST_F(FiscalSplit, TheTicketFinancesWhatItsLinesChargeOnHouseCredit) {
    constexpr int houseCredit = 7;
    shop.medium(houseCredit, "CRÉDITO DE LA CASA", MediumType::HouseCredit);
    shop.profile(3, "TRES CUOTAS").medium(houseCredit).monthly(3);
    // 0.755 at 86.36 and 2 at 171.82 are 105.3592 and 209.6204 a unit with VAT: 79.55 and 419.24, 498.79. The CFE
    // bills their 408.8418 at 22 % as 408.84 and 89.94, a cent below; the customer owes what the lines say.
    const DocumentKey ticket =
        sale().finances(ownGoods, 0.755_dec, 86.36_dec, 3).finances(ownGoods, 2, 171.82_dec, 3).recorded();
    EXPECT_EQ(db.from(KVENTA).key(ticket.type, ticket.number).value(KVENTA.kvenpagous), 498.79_dec) << "its lines";

    ASSERT_TRUE(split(ticket));
    const db::Row stored = db.from(KVENTA).key(ticket.type, ticket.number).first().value();
    // The ticket must keep the 498.79 it had before the split, not take the 498.78 that 408.84 and
    // 89.94 add up to.
    EXPECT_EQ(stored[KVENTA.kvenpagous], 498.79_dec);
    EXPECT_EQ(stored[KVENTA.kvenpagomn], 0);
}

// Both suppliers draw on the numbers of one type. The gift comes first and takes number 1, under
// which its line is stored; without a header the query does not return it, so the list starts at
// 2.
TEST_F(FiscalSplit, AGroupThatTotalsNothingUsesANumberAndGetsNoHeader) {
    const DocumentKey ticket =
        sale().line({.kind = LineKind::Gift, .product = consignedBy70}).sells(consignedBy80, 1, 80).recorded();
    ASSERT_TRUE(split(ticket));
    EXPECT_THAT(documents(ticket), ElementsAre("FCDOJAA 2 | 80 | 1 | 80.00"));
    EXPECT_THAT(db.from(KVENTA1).key("FCDOJAA", 1).values(KVENTA1.Cod_prod), ElementsAre(consignedBy70));
    EXPECT_THAT(db.from(KVENTA1).key("FCDOJAA", 2).values(KVENTA1.Cod_prod), ElementsAre(consignedBy80));
}

// The invoice alone could have been numbered, but the note has no range to draw from. The two
// lines left are the ticket's own, and the invoice's counter still stands at 0, so the failure
// undoes the whole split.
TEST_F(FiscalSplit, OneDocumentWithoutANumberStoresNoneAndWastesNoNumber) {
    shop.withoutRanges("NCDOT");
    const DocumentKey ticket = sale().sells(ownGoods, 1, 100).sells(ownGoods, -1, 10).recorded();

    EXPECT_FALSE(split(ticket));

    EXPECT_EQ(db.from(KVENTA1).count(), 2);
    EXPECT_EQ(db.from(VTIPSUC).key(QString("FCDOT")).value(VTIPSUC.CAESUltNum), 0);
}

} // namespace
} // namespace pos
