/*
 * Voids stored sales through voidWholeSale and reads the database back to see what was undone and
 * what was left. A sale is built with StoredSale in the state that a till would have left it in,
 * the void runs in the till's session at a given stage, and the checks then cover header, lines,
 * payments, fiscal documents, collected orders, prizes and the audit trail. Several tests store a
 * second ticket, order or award beside the one voided, so that a void reaching too far shows as
 * well as one that stops short. The last tests cover refusals and a failure midway, after which
 * the stored rows must be as they were.
 */
#include "pos/sale/document/voiding.hpp"

#include "pos/till/audit.hpp"
#include "pos/till/wording.hpp"
#include "schema/promotions.hpp"
#include "schema/users.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::SizeIs;

struct Voiding : TillTest {
    StoredSale sale() { return {till, till.session}; }
    // Payment is the default stage because most tests void a pending ticket; the session passed is
    // the till's own, so a ticket of another session is refused.
    bool voids(const DocumentKey& key, VoidStage stage = VoidStage::Payment) {
        return voidWholeSale(till, key, till.session, stage);
    }

    void award(const DocumentKey& ticket, int promotion, PrizeKind kind, int givenInAll, int count) {
        shop.put(PROPOS, {{PROPOS.PromNro, promotion}, {PROPOS.PromTipo, kind}});
        shop.put(PREPOS, {{PREPOS.PromNro, promotion}, {PREPOS.PromLin, 1}, {PREPOS.PromLiAsig, givenInAll}});
        shop.put(PRAPOS, {{PRAPOS.PromNro, promotion},
                          {PRAPOS.PromLin, 1},
                          {PRAPOS.PromDTip, ticket.type},
                          {PRAPOS.PromDNro, ticket.number},
                          {PRAPOS.PromLiCant, count}});
    }
};

// The voided ticket keeps its header and lines, as the trace of its number, while its fiscal
// documents go with their lines. What remains is the other ticket, its FCDOTAA and that document's
// single line. The lines of 100 and -20 give the voided ticket two fiscal documents, so both have
// to go.
TEST_F(Voiding, APendingTicketLosesItsPaymentsAndFiscalDocumentsAndNoOtherTicketDoes) {
    const DocumentKey other = sale().sells(100, 1, 10).paid(paper::cash, 5).pending();
    const DocumentKey ticket = sale().sells(100, 1, 100).sells(100, -1, 20).paid(paper::cash, 50).pending();

    EXPECT_TRUE(voids(ticket));

    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Voided);
    EXPECT_TRUE(storedHeader(till, ticket).stamp.isNull());
    EXPECT_EQ(lineKindsOf(till, ticket), "AA");
    EXPECT_THAT(db.from(KPAGO).values(KPAGO.kvennro), ElementsAre(other.number));
    EXPECT_THAT(db.from(KVENTA).orderByKey().values(KVENTA.kventip), ElementsAre("FCDOTAA", "TICKAA", "TICKAA"));
    EXPECT_EQ(db.from(KVENTA1).where(KVENTA1.kventip != "TICKAA").count(), 1);
}

// Each number given up is recorded with when, in the row's date and time, and why, in the row of its void's cause
// that the void writes before it, in its own transaction.
TEST_F(Voiding, TheTrailNamesEveryFiscalNumberThatThePendingTicketGivesUpWithTheTicket) {
    const DocumentKey ticket = sale().sells(100, 1, 100).sells(100, -1, 20).paid(paper::cash, 50).pending();
    // Read before the void, since the void deletes these rows and their numbers could not be
    // looked up afterwards.
    const std::vector<db::Row> documents = fiscalDocumentsQuery(till, ticket).orderByKey().all();
    ASSERT_EQ(documents.size(), 2);
    clock.set({today, QTime(17, 4, 9)});

    EXPECT_TRUE(
        voidWholeSale(till, ticket, till.session, VoidStage::Payment, voidAllowedAtPayment(ticket, staff::supervisor)));

    std::vector<QString> expected{"Anula venta " + alignedName(ticket, 7)};
    for (const db::Row& document : documents)
        expected.push_back("Nro. anulado " + auditedDocument({document[KVENTA.kventip], document[KVENTA.kvennro]}) +
                           ' ' + auditedDocument(ticket));
    EXPECT_THAT(auditTrail(db), ElementsAreArray(expected));
    // Each of these texts fills the trail's text column to its last character, so a longer word or
    // a wider number in it would no longer fit.
    EXPECT_THAT(std::vector(expected.begin() + 1, expected.end()), Each(SizeIs(KAUDTO.kAudTexto.width())));
    EXPECT_EQ(db.from(KAUDTO).where(KAUDTO.kAudHora == "17:04:09" && KAUDTO.LogiWkSt == till.workstation).count(), 3);
    // Of the three rows, the one with the cause is under the supervisor who allowed the void; the
    // two with the numbers given up are not.
    EXPECT_EQ(db.from(KAUDTO).where(KAUDTO.UsuaCod == staff::supervisor).count(), 1);
}

TEST_F(Voiding, EveryStageMakesTheCollectedOrdersCollectableAgain) {
    int number = 0;
    for (const VoidStage stage : {VoidStage::Entry, VoidStage::Terms, VoidStage::Payment}) {
        const DocumentKey taken = storeCollectionOrder(till, ++number, 5, 300);
        const DocumentKey paidElsewhere = storeCollectionOrder(till, ++number, 5, 300);
        StoredSale collection = sale().collects(paidElsewhere);
        // The update voids whatever lines the sale has so far, so it must come before the second
        // order is added. The void then meets one collection line already voided, whose order
        // stays confirmed, and one still standing, whose order is reopened.
        linesQuery(till, collection.entered()).update({{KVENTA1.kvenflag, LineKind::Voided}});
        collection.collects(taken);

        voids(stage == VoidStage::Payment ? collection.pending() : collection.entered(), stage);

        EXPECT_EQ(statusOf(till, taken), SaleStatus::Recorded);
        EXPECT_EQ(statusOf(till, paidElsewhere), SaleStatus::Confirmed);
    }
}

// The link to the order is the payment's reference text, type and number padded with zeros, and no
// line of the sale collects it. Both orders are therefore confirmed by hand first, and order 1
// must stay so when 1250 is the one named.
TEST_F(Voiding, APaymentThatNamesACollectionOrderReopensIt) {
    const DocumentKey other = storeCollectionOrder(till, 1, 5, 300);
    const DocumentKey order = storeCollectionOrder(till, 1250, 5, 300);
    for (const DocumentKey& each : {other, order})
        db.from(KVENTA).key(each.type, each.number).update({{KVENTA.kvenstatus, SaleStatus::Confirmed}});
    voids(sale().sells(100, 1, 10).paid(paper::collectionOrder, 300, 1, "OCOBAA 0001250").entered(), VoidStage::Entry);
    EXPECT_EQ(statusOf(till, order), SaleStatus::Recorded);
    EXPECT_EQ(statusOf(till, other), SaleStatus::Confirmed);
    EXPECT_EQ(db.from(KPAGO).count(), 0);
}

// Here the order is named twice, by the ticket's collection line and by its header. The void must
// still succeed and leave the order recorded.
TEST_F(Voiding, TheTicketOfOneCollectionOrderMakesItCollectableAgain) {
    const DocumentKey order = storeCollectionOrder(till, 7, 5, 300);
    const DocumentKey ticket = sale().collects(order).pending();
    db.from(KVENTA)
        .key(ticket.type, ticket.number)
        .update({{KVENTA.kvenafctip, order.type}, {KVENTA.kvenafcnro, order.number}});

    EXPECT_TRUE(voids(ticket));

    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Voided);
    EXPECT_EQ(statusOf(till, order), SaleStatus::Recorded);
}

// A direct prize goes back from 7 to 5. The amount prize had 3 given and 5 awarded, so it stops at
// 0 instead of going to -2. Accrual and coupon prizes stay at 9. Promotion 5 has its prize line
// removed, which must not keep its award from being deleted.
TEST_F(Voiding, GivesBackOnlyThePrizesThatCameOutOfStockAndKeepsNoAward) {
    const DocumentKey ticket = sale().sells(100, 1, 100).pending();
    award(ticket, 1, PrizeKind::Direct, 7, 2);
    award(ticket, 2, PrizeKind::Amount, 3, 5);
    award(ticket, 3, PrizeKind::Accrual, 9, 4);
    award(ticket, 4, PrizeKind::Coupons, 9, 4);
    award(ticket, 5, PrizeKind::Coupons, 0, 4);
    db.from(PREPOS).key(5).remove();

    voids(ticket);

    EXPECT_THAT(db.from(PREPOS).orderByKey().values(PREPOS.PromLiAsig), ElementsAre(5, 0, 9, 9));
    // A coupon's award names no prize line, and goes too.
    EXPECT_THAT(db.from(PRAPOS).values(PRAPOS.PromNro), testing::IsEmpty());
}

TEST_F(Voiding, RefusesATicketThatIsNoLongerPendingOrWhoseDocumentsWereIssued) {
    const auto paidSale = [&] { return sale().sells(100, 1, 100).paid(paper::cash, 122); };
    const DocumentKey confirmed = paidSale().confirmed();
    const DocumentKey wasSigned = paidSale().pending();
    fiscalDocumentsQuery(till, wasSigned).update({{KVENTA.kvenStatDG, SigningState::Signed}});
    const DocumentKey wasPosted = paidSale().pending();
    fiscalDocumentsQuery(till, wasPosted).update({{KVENTA.kvenstatus, SaleStatus::Posted}});
    const DocumentKey ofAnotherSession =
        StoredSale(till, "202603160090").sells(100, 1, 100).paid(paper::cash, 1).pending();

    // A refusal comes before anything is written: the line of each ticket still stands. A ticket
    // of another session gets the same message as a confirmed one, while signed and posted
    // documents share the other message.
    for (const DocumentKey& ticket : {confirmed, wasSigned, wasPosted, ofAnotherSession}) {
        EXPECT_FALSE(voids(ticket));
        EXPECT_EQ(lineKindsOf(till, ticket), "V");
    }
    EXPECT_THAT(person.shown, ElementsAre(notPending, HasText("comprobantes emitidos"),
                                          HasText("comprobantes emitidos"), notPending));
    // Four tickets with one payment each, and for each ticket its own header and one fiscal
    // document, which makes eight rows.
    EXPECT_EQ(db.from(KPAGO).count(), 4);
    EXPECT_EQ(db.from(KVENTA).count(), 8);
}

// The observer throws at a delete that touches KVENTA, when the void is already under way. Order,
// lines, payment and trail must all read as before, which holds only while the void does its work
// in a single transaction.
TEST_F(Voiding, AFailureNearItsEndLeavesEverythingAsItWas) {
    const DocumentKey order = storeCollectionOrder(till, 7, 5, 300);
    const DocumentKey ticket = sale().sells(100, 1, 100).collects(order).paid(paper::cash, 50).pending();
    db.observe([](std::string_view sql) {
        if (sql.starts_with("DELETE") && QString::fromUtf8(sql).contains("KVENTA", Qt::CaseInsensitive))
            throw std::runtime_error("connection lost");
    });

    EXPECT_THROW(voids(ticket), std::runtime_error);

    db.observe({});
    EXPECT_EQ(statusOf(till, order), SaleStatus::Confirmed);
    EXPECT_EQ(lineKindsOf(till, ticket), "VI");
    EXPECT_EQ(db.from(KPAGO).count(), 1);
    EXPECT_THAT(auditTrail(db), IsEmpty());
}

} // namespace
} // namespace pos
