#include "daemon/receivables/due_rows.hpp"
#include "daemon/settlement/application.hpp"
#include "tests/support/daemon/batch.hpp"
#include "tests/support/daemon/posting_test.hpp"
#include "tests/support/printers.hpp"

namespace noctar {
namespace {

namespace accounts = seed::accounts;
using Settlement = PostingTest;
using testing::Each;

TEST_F(Settlement, DollarsForAPesoInvoiceAreCollectedAndTheChangeRefunded) {
    const DocumentKey ticket =
        post(sale().line(goods(500)).paid(paper::cash, 20, dollarCurrency).paid(paper::cash, -280));

    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 780, settled", "DEVO AA 1: 280, settled", "FCDOTAA 1: 500, settled"));
    EXPECT_THAT(instruments(), ElementsAre("CCDO AA 1: EFEC U$S 20", "DEVO AA 1: EFEC 280"));
    EXPECT_THAT(dueDates(firstRefund), ElementsAre("16/03/26 280", "16/03/26 -280 CCDO AA 1"));
    EXPECT_EQ(db.findOrBlank(KVENTA, ticket.type, ticket.number)[KVENTA.kvenobs], " /ajvx");
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(ledger(accounts::customers), 0);
    EXPECT_EQ(ledger(accounts::exchangeGains), -20); // bought at 39, worth 40
}

TEST_F(Settlement, PesosForADollarInvoiceCountAtTheRateAtWhichTheTillSoldTheDollars) {
    shop.dollar().buying(39.10_dec).selling(41.30_dec);
    // 440 dollars in cash, and the other 209 at 41.30 are 8,631.70 pesos, which the till takes as 8,632.
    post(sale().line(goods(649, dollarCurrency)).paid(paper::cash, 440, dollarCurrency).paid(paper::cash, 8632));

    EXPECT_EQ(documents().join("; "), "CCDO AA 1: U$S 649, settled; FCDOTAA 1: U$S 649, settled");
    EXPECT_EQ(balance(), 0);
}

// Of 100 pesos and 30 dollars of goods, a cheque of 1,000 buys 21.95 dollars at 41 and a note of 20 pays the 8.05
// left: the till gives the 11.95 over at 39, 466 pesos. The customer lost the spread on them, which is the shop's: the
// dollar collection is the 30 dollars owed, with no credit beside the change.
TEST_F(Settlement, PesosThatBoughtTheDollarsOfAnInvoiceLeaveNoCreditForTheChangeOfANote) {
    post(sale()
             .line(goods(100))
             .line(goods(30, dollarCurrency))
             .paid(paper::cheque, 1000)
             .paid(paper::cash, 20, dollarCurrency)
             .paid(paper::cash, -466));

    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 566, settled", "CCDO AA 2: U$S 30, settled", "DEVO AA 1: 466, settled",
                            "FCDOTAA 1: 100, settled", "FCDOTAA 2: U$S 30, settled"));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(ledger(accounts::customers), 0);
    // 1,000 pesos and 20 dollars worth 800, less 466, for 100 and 30 dollars worth 1,200.
    EXPECT_EQ(ledger(accounts::exchangeGains) + ledger(accounts::exchangeLosses), -34);
}

TEST_F(Settlement, ChangeInPesosBesideALargerDollarNoteIsRefundedOnce) {
    shop.dollar().official(40.115_dec).buying(39).selling(41.20_dec);
    post(sale()
             .line(goods(622))
             .line(goods(238, dollarCurrency))
             .line(goods(-239, dollarCurrency))
             .paid(paper::cash, 20, dollarCurrency)
             .paid(paper::cash, -199));

    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 821, settled", "DEVO AA 1: 199, settled", "DEVO AA 2: U$S 1, settled",
                            "FCDOTAA 1: 622, settled", "FCDOTAA 2: U$S 238, settled", "NCDOTAA 1: U$S 239, settled"));
    EXPECT_THAT(instruments(), ElementsAre("CCDO AA 1: EFEC U$S 20", "DEVO AA 1: EFEC 199"));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(ledger(accounts::customers), 0);
    // A gain of 20 x 40.115 - 199 - (622 - 40.115), on the account where the dollar refund meets the collection.
    EXPECT_EQ(ledger(accounts::exchangeGains) + ledger(accounts::exchangeLosses), -21.42_dec);
}

// A peso return of 205 beside a peso invoice of 168 leaves 37 pesos for the dollar invoice of 990: the till sells the
// customer their 0.90 dollars at 41.10, and takes 989.10. At the buying rate they would be 0.95, which rounds to a
// whole tenth more: the collection is the 990 that the invoice asks, and keeps no credit of what went back as a refund.
TEST_F(Settlement, APesoReturnSpentOnDollarsLeavesNoCreditOfTheRoundingOfItsDollars) {
    shop.dollar().official(39.975_dec).buying(38.90_dec).selling(41.10_dec);
    post(sale()
             .line(goods(168))
             .line(goods(-205))
             .line(goods(990, dollarCurrency))
             .paid(paper::cash, 989.10_dec, dollarCurrency));

    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: U$S 990, settled", "DEVO AA 1: 37, settled", "FCDOTAA 1: 168, settled",
                            "FCDOTAA 2: U$S 990, settled", "NCDOTAA 1: 205, settled"));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(ledger(accounts::customers), 0);
}

// A dollar return of 25 paid out in pesos: 25 dollars at 41.10 are 1,027.50, which the till gives as 1,028. The
// refund is the 25 that the credit note owes, and the half peso beyond it the shop's difference of exchange: a refund
// of the 25.01 that the pesos were worth would leave the customers' account a cent of a dollar that nobody owes.
TEST_F(Settlement, ADollarReturnPaidOutInPesosIsRefundedAtWhatItsCreditNoteOwes) {
    shop.dollar().official(39.975_dec).buying(38.90_dec).selling(41.10_dec);
    post(sale().line(goods(-25, dollarCurrency)).paid(paper::cash, -1028));

    EXPECT_THAT(documents(), ElementsAre("DEVO AA 1: U$S 25, settled", "NCDOTAA 1: U$S 25, settled"));
    EXPECT_THAT(dueDates(firstRefund), ElementsAre("16/03/26 25", "16/03/26 -25 NCDOTAA 1"));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(ledger(accounts::customers), 0);
}

// 535 pesos in cash buy 12.86 of 38.59 dollars at 41.60, and a note of 40 pays the 25.73 left: the till gives its
// 14.27 over at 39.40, 562 pesos, off the 535, and keeps a row of -27. The dollar collection is the 38.59 owed, and the
// spread that the customer lost on the pesos that went back is the shop's, not his credit.
TEST_F(Settlement, PesosInCashAndALargerNoteForADollarInvoiceLeaveNoCreditOfTheSpread) {
    shop.dollar().official(40.5_dec).buying(39.4_dec).selling(41.6_dec);
    post(sale().line(goods(38.59_dec, dollarCurrency)).paid(paper::cash, 40, dollarCurrency).paid(paper::cash, -27));

    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 27, settled", "CCDO AA 2: U$S 38.59, settled",
                                         "DEVO AA 1: 27, settled", "FCDOTAA 1: U$S 38.59, settled"));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(ledger(accounts::customers), 0);
}

TEST_F(Settlement, AnExchangeSetsTheCreditNoteAgainstWhatThePaymentLeft) {
    post(sale().line(goods(1000)).line(goods(-320)).paid(paper::card, 680));

    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 680, settled", "FCDOTAA 1: 1000, settled", "NCDOTAA 1: 320, settled"));
    EXPECT_THAT(dueDates(firstInvoice),
                ElementsAre("16/03/26 1000", "16/03/26 -320 NCDOTAA 1", "16/03/26 -680 CCDO AA 1"));
    EXPECT_EQ(balance(), 0);
}

// Offered as the daemon offers them, each document before its ticket, and read ahead: on a server the batch holds the
// invoice's and the credit note's rows until it ends, and writes them for the reading of what is left of each.
TEST_F(Settlement, AnExchangeInTheBatchThatIssuesItsDocumentsSetsTheCreditNoteAsAlone) {
    const DocumentKey ticket = sale().line(goods(1000)).line(goods(-320)).paid(paper::card, 680).confirmed();
    const QStringList alone = everythingPostedAlone({ticket});

    EXPECT_THAT(postInOneBatch({ticket}), Each(PostingResult::Posted));
    EXPECT_EQ(everything(false), alone);
    EXPECT_THAT(dueDates(firstInvoice),
                ElementsAre("16/03/26 1000", "16/03/26 -320 NCDOTAA 1", "16/03/26 -680 CCDO AA 1"));
}

TEST_F(Settlement, ACreditNoteSkipsAPaidInstalmentAndRemembersWhatItHasSpent) {
    shop.profile(3).due(0, 20).due(30, 40).due(60, 40);
    post(sale().line(goods(-1000)));
    post(sale().line(goods(500, nationalCurrency, 3)).paid(paper::cash, 100));

    TestBatch batch(context);
    EXPECT_EQ(applyCredit(batch.memory(), firstInvoice, firstNote, today, 250), 0);
    EXPECT_EQ(applyCredit(batch.memory(), firstInvoice, firstNote, today, 750), 600);
    batch.end();
    EXPECT_THAT(dueDates(firstInvoice),
                ElementsAre("16/03/26 100", "16/03/26 -100 CCDO AA 1", "16/04/26 200", "16/04/26 -200 NCDOTAA 1",
                            "16/05/26 200", "16/05/26 -200 NCDOTAA 1"));
    EXPECT_EQ(header(firstNote)[DOCUME.DocuPend], 600);
}

TEST_F(Settlement, LessThanOnePesoLeftIsWrittenOff) {
    post(sale().line(goods(100.99_dec)).paid(paper::cash, 100));
    post(sale().line(goods(101)).paid(paper::cash, 100));
    EXPECT_THAT(documents().filter("FCDOT"), ElementsAre("FCDOTAA 1: 100.99, settled", "FCDOTAA 2: 101, 1 pending"));
}

TEST_F(Settlement, ACreditNoteCountsWhatItGivesBackOnTheLinesOfAnOutsideInvoice) {
    post(sale().sells(yerba, 5, 100).paid(paper::cash, 610));
    db.from(DOCULI).update({{DOCULI.DocuBrutoL, 500}});
    post(sale().line(credit(100, firstInvoice)).paid(paper::cash, -100));
    EXPECT_EQ(db.from(DOCULI).key(firstInvoice.type).value(DOCULI.LogCosMO), 1);
}

TEST_F(Settlement, MoneyForAnOutsideEntityLeavesTheBalanceAlone) {
    post(sale()
             .line({.kind = LineKind::OutsideCollection, .product = seed::collectionProduct, .price = 400})
             .paid(paper::cash, 400));
    EXPECT_THAT(instruments(), ElementsAre("CCDO AA 1: EFEC 400"));
    // The money is owed to the entity, and is no credit of the customer's.
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 400, settled"));
    EXPECT_EQ(balance(), 0);
}

TEST_F(Settlement, WhateverTheMixOfCurrenciesTheInstrumentsAreTheMoneyTaken) {
    shop.dollar().buying(40).selling(40);
    const auto recorded = [this](int currency) {
        Decimal total;
        for (const QString& each : instruments()) {
            if (each.contains("U$S") == (currency == dollarCurrency))
                total += Decimal::leading(each.section(' ', -1)) * (each.startsWith("DEVO") ? -1 : 1);
        }
        return total;
    };
    const auto settle = [&](int pesos, int dollars, int pesoLine, int dollarLine, int dollarsPaid, int cheque) {
        SCOPED_TRACE(testing::PrintToString(std::vector{pesos, dollars, pesoLine, dollarLine, dollarsPaid, cheque}));
        const db::Transaction neverCommitted(db);
        StoredSale ticket = sale();
        for (const auto& [currency, amount, line] :
             {std::tuple{nationalCurrency, pesos, pesoLine}, {dollarCurrency, dollars, dollarLine}}) {
            if (amount != 0)
                ticket.line(goods(amount, currency));
            if (line != 0)
                ticket.line(
                    {.kind = LineKind::OutsideCollection, .product = yerba, .currency = currency, .price = line});
        }
        const int net = pesos + pesoLine + 40 * (dollars + dollarLine);
        const int pesosPaid = net - 40 * dollarsPaid;
        ticket.paid(paper::cash, dollarsPaid, dollarCurrency).paid(paper::cheque, cheque);
        post(ticket.paid(paper::cash, pesosPaid - cheque));
        EXPECT_EQ(recorded(nationalCurrency), pesosPaid);
        EXPECT_EQ(recorded(dollarCurrency), dollarsPaid);
        SCOPED_TRACE(db.from(KVENTA).key("TICKAA").value(KVENTA.kvenobs).toStdString());
        if (const bool tillTakesThis = net > 0 || dollarsPaid + cheque == 0; tillTakesThis) {
            EXPECT_EQ(documents().filter("DOT").filter("pending").join("; "), "");
        }
        // With one rate for buying and selling there is nothing to gain or lose on the exchange.
        EXPECT_EQ(ledger(accounts::exchangeGains) + ledger(accounts::exchangeLosses), 0);
    };
    for (const int pesos : {0, 480, -200})
        for (const int dollars : {0, 10, -10})
            for (const auto& [pesoLine, dollarLine] : {std::pair{0, 0}, {320, 0}, {0, 5}, {320, 5}})
                for (const auto& [dollarsPaid, cheque] : {std::pair{0, 0}, {3, 0}, {50, 0}, {0, 2000}, {50, 100}})
                    if (pesos != 0 || dollars != 0 || pesoLine != 0 || dollarLine != 0)
                        settle(pesos, dollars, pesoLine, dollarLine, dollarsPaid, cheque);
}

class CollectionOrders : public PostingTest {
protected:
    CollectionOrders() { post(sale().line(goods(400, nationalCurrency, in30Days))); }

    const QDate due = today.addMonths(1);
};

TEST_F(CollectionOrders, PayTheirDocumentsAndAGivingBackUndoesIt) {
    const DocumentKey order = orderToCollect(firstInvoice, due, 400);
    EXPECT_EQ(balance(), 10);
    EXPECT_EQ(window(), 9600);

    post(sale().collects(order).paid(paper::cheque, 400, nationalCurrency, "777", 5));
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 400, settled", "FCDOTAA 1: 400, settled"));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(window(), 10'000);

    post(sale().line(givenBack(order, 400)).paid(paper::cash, -400));
    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 400, settled", "DEVO AA 1: 400, settled", "FCDOTAA 1: 400, 400 pending"));
    EXPECT_THAT(dueDates(firstInvoice), ElementsAre("16/04/26 400"));
    EXPECT_THAT(instruments(), ElementsAre("CCDO AA 1: CHEQ 400", "DEVO AA 1: CHEQ 400"));
    EXPECT_EQ(header(firstRefund)[DOCUME.DocuComent], "TICKAA       3/#TICKAA       2 /abFh");
    EXPECT_EQ(db.from(OPFI).value(OPFI.OpfiUltMov), 2);
    EXPECT_EQ(balance(), 10);
    EXPECT_EQ(window(), 9600);
    EXPECT_EQ(ledger(accounts::cheques), 0);
    EXPECT_EQ(ledger(accounts::customers), 400);
}

// Offered as the daemon offers them, in one batch: the batch holds the collection's new pending amount and status
// until it ends, and writes them first for the giving back, which reads the collection and copies its header.
TEST_F(CollectionOrders, GivenBackInTheBatchThatCollectedThem) {
    const DocumentKey order = orderToCollect(firstInvoice, due, 400);
    const std::vector<DocumentKey> tickets{sale().collects(order).line(goods(100)).paid(paper::cash, 500).confirmed(),
                                           sale().line(givenBack(order, 400)).paid(paper::cash, -400).confirmed()};
    const QStringList eachAlone = everythingPostedAlone(tickets);

    EXPECT_THAT(postInOneBatch(tickets), Each(PostingResult::Posted));
    EXPECT_EQ(everything(false), eachAlone);
    // The giving back takes back all that the collection paid.
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 500, settled", "DEVO AA 1: 500, settled",
                                         "FCDOTAA 1: 400, 400 pending", "FCDOTAA 2: 100, 100 pending"));
}

TEST_F(CollectionOrders, APaymentBeyondTheWindowLeavesItWhereItStood) {
    shop.profile(60).medium(1).due(60, 100);
    post(sale().line(goods(300, nationalCurrency, 60)));
    const DocumentKey later{"FCDOTAA", 2};
    EXPECT_EQ(window(), 9600); // the first invoice alone falls due within the month

    post(sale().collects(orderToCollect(later, today.addMonths(2), 300)).paid(paper::cash, 300));
    EXPECT_THAT(dueDates(later), ElementsAre("16/05/26 300", "16/05/26 -300 CCDO AA 1"));
    EXPECT_EQ(balance(), 10);
    EXPECT_EQ(window(), 9600);
}

TEST_F(CollectionOrders, OnlyACollectionCanBeGivenBack) {
    const DocumentKey order = orderToCollect(firstInvoice, due, 400);
    post(sale().line(credit(400, firstInvoice, in30Days)));
    const DocumentKey ticket = sale().line(givenBack(order, 400)).paid(paper::cash, -400).confirmed();
    const QStringList before = everything(false);

    EXPECT_EQ(postSale(context, ticket), PostingResult::Refused);
    EXPECT_EQ(everything(false), before);
    EXPECT_THAT(audit().back(), HasText("Sin cobranza que devolver"));
}

TEST_F(CollectionOrders, EachIsAppliedOnceByTheCollectionOfItsCurrency) {
    post(sale().line(goods(50, dollarCurrency, in30Days)));
    const DocumentKey inDollars{"FCDOTAA", 2};
    StoredSale ticket = sale().collects(orderToCollect(inDollars, due, 20, dollarCurrency));
    for (int order = 0; order < 12; ++order)
        ticket.collects(orderToCollect(firstInvoice, due, 10));
    post(ticket.paid(paper::cash, 120).paid(paper::cash, 20, dollarCurrency));

    EXPECT_THAT(dueDates(firstInvoice), ElementsAre("16/04/26 400", "16/04/26 -120 CCDO AA 1"));
    EXPECT_THAT(dueDates(inDollars), ElementsAre("16/04/26 50", "16/04/26 -20 CCDO AA 2"));
    EXPECT_EQ(balance(), 37); // 280 / 40 + 30
}

TEST_F(CollectionOrders, InPesosAreNotPaidOutOfTheDollarsOfAnInvoice) {
    const DocumentKey order = orderToCollect(firstInvoice, due, 400);
    post(sale()
             .collects(order)
             .line(goods(10, dollarCurrency))
             .paid(paper::cash, 3, dollarCurrency)
             .paid(paper::cash, 687));

    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 400, settled", "CCDO AA 2: U$S 10, settled",
                                         "FCDOTAA 1: 400, settled", "FCDOTAA 2: U$S 10, settled"));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(ledger(accounts::exchangeGains) + ledger(accounts::exchangeLosses), -7); // sold at 41, worth 40
}

TEST_F(CollectionOrders, PaidInPartWithAReturnUseUpItsCreditNote) {
    post(sale().collects(orderToCollect(firstInvoice, due, 400)).line(goods(-160)).paid(paper::cash, 240));

    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 400, settled", "DEVO AA 1: 160, settled",
                                         "FCDOTAA 1: 400, settled", "NCDOTAA 1: 160, settled"));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(ledger(accounts::customers), 0);
}

// The order was issued for the 400 that the invoice owed, and a return of 150 was set against the invoice before the
// customer paid the order in full: the 150 that reach no document are his credit, pending on the collection.
TEST_F(CollectionOrders, AskingMoreThanIsStillOwedLeaveTheRestAsTheCustomersCredit) {
    const DocumentKey order = orderToCollect(firstInvoice, due, 400);
    post(sale().line(credit(150, firstInvoice, in30Days)));
    ASSERT_THAT(documents(), ElementsAre("FCDOTAA 1: 400, 250 pending", "NCDOTAA 1: 150, settled"));

    post(sale().collects(order).paid(paper::cash, 400));

    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 400, 150 pending", "FCDOTAA 1: 400, settled", "NCDOTAA 1: 150, settled"));
    EXPECT_EQ(header({"CCDO AA", 1})[DOCUME.DocuStatus], DocumentStatus::Open);
    EXPECT_THAT(dueDates(firstInvoice),
                ElementsAre("16/04/26 400", "16/04/26 -150 NCDOTAA 1", "16/04/26 -250 CCDO AA 1"));
    EXPECT_EQ(ledger(accounts::customers), -150);
    // His balance is what his open documents owe: the 400 of the invoice less the 150 returned and the 400 paid, 150
    // in his favour at 40. The window counts the credit too, up to its maximum: 9,600 + 150 + 400.
    EXPECT_EQ(balance(), -3.75_dec);
    EXPECT_EQ(window(), 10'000);
}

/// An invoice of 248.36 in two instalments of 124.18, in a shop whose pesos round to the peso.
class OrdersOfInstalments : public CollectionOrders {
protected:
    OrdersOfInstalments() {
        shop.currency(nationalCurrency).roundsTo(1);
        shop.profile(2).medium(1).due(30, 50).due(60, 50);
        post(sale().line(goods(248.36_dec, nationalCurrency, 2)));
    }

    /// One order that asks an amount of each of some instalments of the invoice.
    DocumentKey orderOf(const std::vector<std::pair<QDate, Decimal>>& asked) {
        Decimal total;
        for (const auto& [date, amount] : asked)
            total += amount;
        const DocumentKey order = orderToCollect(invoice, asked.front().first, total);
        db.from(VENCIM)
            .where(VENCIM.DocuAsoTip == order.type && VENCIM.DocuAsoNro == order.number)
            .update({{VENCIM.VencOrden, asked.front().second}});
        for (const auto& [date, amount] : std::span(asked).subspan(1))
            db.insert(dueRow(invoice, order, {date}).set(VENCIM.VencOrden, amount));
        return order;
    }

    const DocumentKey invoice{"FCDOTAA", 2};
    const QDate later = today.addMonths(2);
};

// The order was issued for more than the instalment owes: the instalment is paid what it owes, and the 49.82 beyond it
// are the customer's credit. The invoice owes its second instalment, 124.18, which its pending amount rounds to 124.
TEST_F(OrdersOfInstalments, AskingMoreOfAnInstalmentThanItOwesLeavesTheRestAsCredit) {
    post(sale().collects(orderOf({{due, 174}})).paid(paper::cash, 174));

    EXPECT_THAT(dueDates(invoice), ElementsAre("16/04/26 124.18", "16/04/26 -124.18 CCDO AA 1", "16/05/26 124.18"));
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 174, 49.82 pending", "FCDOTAA 1: 400, 400 pending",
                                         "FCDOTAA 2: 248.36, 124 pending"));
    EXPECT_EQ(ledger(accounts::customers), 400 + 248.36_dec - 174);
    // The balance, 16.21 for the two invoices at 40, falls by all the 174 that he paid, its credit too: 4.35. The
    // window, 10,000 less the 400 and the first instalment within the month, rises by the 174.
    EXPECT_EQ(balance(), 11.86_dec);
    EXPECT_EQ(window(), 9649.82_dec);
}

// An order of the whole invoice asks the first instalment's whole pesos, and of the second as much more as brings it to
// 270: what it asks of the invoice beyond an instalment pays the cents of the other, and the 21.64 beyond the invoice
// are the customer's credit. Neither instalment is paid more than it owes.
TEST_F(OrdersOfInstalments, AnOrderOfTheWholeInvoicePaysEachInstalmentWhatItOwes) {
    post(sale().collects(orderOf({{due, 124}, {later, 146}})).paid(paper::cash, 270));

    EXPECT_THAT(dueDates(invoice), ElementsAre("16/04/26 124.18", "16/04/26 -124.18 CCDO AA 1", "16/05/26 124.18",
                                               "16/05/26 -124.18 CCDO AA 1"));
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 270, 21.64 pending", "FCDOTAA 1: 400, 400 pending",
                                         "FCDOTAA 2: 248.36, settled"));
    EXPECT_EQ(ledger(accounts::customers), 400 + 248.36_dec - 270);
    // 16.21 less 270 at 40. The window counts the 270 but for what paid the instalment due beyond it: 9,475.82 and
    // 145.82.
    EXPECT_EQ(balance(), 9.46_dec);
    EXPECT_EQ(window(), 9621.64_dec);
}

// Giving the order back finds the collection that paid it, though it paid the instalment less than the order asked,
// and its credit goes back with the rest of its money.
TEST_F(OrdersOfInstalments, AnOrderThatAskedTooMuchCanBeGivenBack) {
    const DocumentKey order = orderOf({{due, 174}});
    post(sale().collects(order).paid(paper::cash, 174));
    ASSERT_EQ(balance(), 11.86_dec);
    post(sale().line(givenBack(order, 174)).paid(paper::cash, -174));
    EXPECT_EQ(balance(), 16.21_dec);
    EXPECT_EQ(window(), 9475.82_dec);

    EXPECT_THAT(dueDates(invoice), ElementsAre("16/04/26 124.18", "16/05/26 124.18"));
    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 174, settled", "DEVO AA 1: 174, settled",
                                         "FCDOTAA 1: 400, 400 pending", "FCDOTAA 2: 248.36, 248 pending"));
    EXPECT_EQ(ledger(accounts::customers), 400 + 248.36_dec);
}

TEST_F(CollectionOrders, ConfirmADocumentThatWasOnlyRecorded) {
    const DocumentKey recorded{"FCREFXX", 9};
    db.insert(header(firstInvoice)
                  .set({{DOCUME.DocuTip, recorded.type},
                        {DOCUME.DocuNro, recorded.number},
                        {DOCUME.DocuStatus, DocumentStatus::Unconfirmed},
                        {DOCUME.DocuNAsie, 0}}));
    db.insert(dueRow(recorded, recorded, {due}).set(VENCIM.DocuMonto, 400));
    const DocumentKey order = orderToCollect(recorded, due, 80);
    db.insert(DOCUME, {{DOCUME.DocuTip, order.type}, {DOCUME.DocuNro, order.number}});
    post(sale().collects(order).paid(paper::cash, 80));

    EXPECT_THAT(audit(), testing::Contains("Confirma y Cancela FCREFXX      9"));
    EXPECT_EQ(header(recorded)[DOCUME.DocuStatus], DocumentStatus::Open);
    EXPECT_NE(header(recorded)[DOCUME.DocuNAsie], 0);
    EXPECT_EQ(header(order)[DOCUME.DocuStatus], DocumentStatus::Settled);
    EXPECT_EQ(balance(), 18); // (400 + 400 - 80) / 40
}

// The order asks 1,850, and 1,000 came by card: 25 dollars bought at 38.90 are 972.50, and the till gives the 122.50
// of change rounded to the peso, 123. The customer owes nothing more, and the half peso given beyond the change is the
// shop's difference of exchange.
TEST_F(CollectionOrders, PaidInDollarsWithTheChangeRoundedLeaveNothingOwed) {
    shop.dollar().official(38.90_dec).buying(38.90_dec);
    post(sale().line(goods(1850, nationalCurrency, in30Days)));
    const DocumentKey invoice{"FCDOTAA", 2};
    post(sale()
             .collects(orderToCollect(invoice, due, 1850))
             .paid(paper::card, 1000)
             .paid(paper::cash, 25, dollarCurrency)
             .paid(paper::cash, -123));

    EXPECT_THAT(documents(), ElementsAre("CCDO AA 1: 1973, settled", "DEVO AA 1: 123, settled",
                                         "FCDOTAA 1: 400, 400 pending", "FCDOTAA 2: 1850, settled"));
    EXPECT_EQ(ledger(accounts::customers), 400) << "the first invoice alone is owed";
    EXPECT_EQ(balance(), 10); // 400 at 40
    EXPECT_EQ(ledger(accounts::exchangeLosses), 0.50_dec);
    EXPECT_EQ(ledger(accounts::exchangeGains), 0);
}

// An order of 10 dollars paid with a note of 20, and 390 pesos of change for the other 10 bought at 39: the dollar
// collection is the order's 10, and the change is collected in pesos to be refunded against. Were the collection all
// the 20 dollars, the customer would keep as credit the 10 that he took home as change.
TEST_F(CollectionOrders, InDollarsPaidWithALargerNoteLeaveNoCreditForTheChange) {
    post(sale().line(goods(50, dollarCurrency, in30Days)));
    const DocumentKey inDollars{"FCDOTAA", 2};
    const DocumentKey ticket = sale()
                                   .collects(orderToCollect(inDollars, due, 10, dollarCurrency))
                                   .paid(paper::cash, 20, dollarCurrency)
                                   .paid(paper::cash, -390)
                                   .confirmed();
    // The daemon offers it in a batch, which holds the new documents until it ends: alone it comes out the same.
    const QStringList alone = everythingPostedAlone({ticket});
    EXPECT_THAT(postInOneBatch({ticket}), Each(PostingResult::Posted));
    EXPECT_EQ(everything(false), alone);

    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 390, settled", "CCDO AA 2: U$S 10, settled", "DEVO AA 1: 390, settled",
                            "FCDOTAA 1: 400, 400 pending", "FCDOTAA 2: U$S 50, 40 pending"));
    EXPECT_THAT(instruments(), ElementsAre("CCDO AA 2: EFEC U$S 20", "DEVO AA 1: EFEC 390"));
    EXPECT_EQ(db.findOrBlank(KVENTA, ticket.type, ticket.number)[KVENTA.kvenobs].trimmed(), "/anOQsvx");
    EXPECT_EQ(balance(), 50);
    EXPECT_EQ(ledger(accounts::customers), 400 + 40 * 40);
    EXPECT_EQ(ledger(accounts::exchangeGains) + ledger(accounts::exchangeLosses), -10); // 20 x 40 - 400 - 390
}

TEST_F(Settlement, AnInvoicePaidInDollarsWithTheChangeRoundedLeavesNothingOwed) {
    shop.dollar().official(38.90_dec).buying(38.90_dec);
    // 25 dollars are 972.50 pesos for an invoice of 500: 472.50 of change, given as 473.
    post(sale().line(goods(500)).paid(paper::cash, 25, dollarCurrency).paid(paper::cash, -473));

    EXPECT_THAT(documents(),
                ElementsAre("CCDO AA 1: 973, settled", "DEVO AA 1: 473, settled", "FCDOTAA 1: 500, settled"));
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(ledger(accounts::customers), 0);
    EXPECT_EQ(ledger(accounts::exchangeLosses), 0.50_dec);
}

} // namespace
} // namespace noctar
