/*
 * Follows stored tickets and collection orders through what can happen to them later: a pending
 * ticket is paid, voided or left, a confirmed one has its payment retaken, and an order is
 * collected through a ticket of its own. A test stores its documents with sale() or
 * storeCollectionOrder(), starts a job, mostly through run(), and plays the cashier at the payment
 * screen. The outcome is read from the status in KVENTA, the payment rows, the audit trail and the
 * printed papers. setStatus() writes to that table directly, to create states that the jobs must
 * discover for themselves.
 */
#include "pos/sale/pending/pick_up.hpp"
#include "tools/harness/counter/titles.hpp"

#include "pos/sale/completion/confirmation.hpp"
#include "pos/sale/completion/remembered_confirmation.hpp"
#include "pos/sale/payment/collection.hpp"
#include "pos/sale/pending/pending_check.hpp"
#include "tests/support/payment/stored_payments.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

using titles::payment;
const QString pendingList = "Ventas pendientes de la sesión";
constexpr int member = 500;

struct PickUp : CounterTest {
    PickUp() {
        shop.product(100, "YERBA");
        shop.customer(member, "Rosa Núñez");
        shop.takesCollections();
    }

    // One unit at 100, which comes to 122 with its tax. The chain ends in pending() or
    // confirmed(), which give the key of the stored ticket.
    StoredSale sale() { return StoredSale(till, till.session).sells(100, 1, 100); }

    // The jobs tested here share this signature, so a plain function pointer is enough. An empty
    // session stands for the till's own. Document and session are copied into the job because
    // callers pass temporaries, which are gone while the operator is still at work.
    ScriptedOperator& run(void (*job)(Till&, const DocumentKey&, const QString&), const DocumentKey& document,
                          const QString& session = {}) {
        return cashier.starts([=, this] { job(till, document, session.isEmpty() ? till.session : session); });
    }

    // Needs a job that is about to show the payment screen, and leaves it with the void granted.
    void voidIt() {
        cashier.sees(payment).press(F3);
        supervisorGrants(Permission::VoidSale);
    }

    void setStatus(const DocumentKey& document, SaleStatus status) {
        db.from(KVENTA).key(document.type, document.number).update({{KVENTA.kvenstatus, status}});
    }
};

TEST_F(PickUp, ClosingGoesOnOnlyOnceEveryTicketIsSettled) {
    sale().to(member).sells(100, 1, 10, dollarCurrency).pending();
    const DocumentKey second = sale().pending();
    sale().pending();
    // Starts as the opposite of what is expected, so that the value checked must come from the
    // call.
    bool noneLeft = false;
    cashier.starts([&] { noneLeft = dealWithPendingTickets(till, till.session, PendingCheck::BeforeClosing); });
    // F10 does not get past the list while a ticket is pending; it stays up and says why in the
    // strip.
    cashier.acknowledges("Existen ventas pendientes").sees(pendingList).press(F10).sees(pendingList);
    EXPECT_EQ(cashier.strip(), "No puede quedar ninguna venta pendiente");
    EXPECT_EQ(cashier.currentRow(), "TICKAA | 1 | ROSA NÚÑEZ | 122,00 | 12,20");

    // Settles the second ticket behind the list's back. The list still shows it, so the status has
    // to be read again when it is chosen; it is then refused and the cursor lands on the third.
    setStatus(second, SaleStatus::Posted);
    cashier.press({Down, Enter}).acknowledges("La venta seleccionada no está pendiente");
    EXPECT_THAT(cashier.currentRow(), HasText("TICKAA | 3"));
    // The third ticket is voided and the first one paid: either way of settling lets the closing
    // go on.
    cashier.press(Enter);
    voidIt();
    cashier.press(Enter).sees(payment).press(Enter).isDone();
    EXPECT_TRUE(noneLeft);
    EXPECT_EQ(cashier.strip(), "");
}

TEST_F(PickUp, ClosingCanBeGivenUp) {
    sale().pending();
    bool noneLeft = true;
    cashier.starts([&] { noneLeft = dealWithPendingTickets(till, till.session, PendingCheck::BeforeClosing); });
    cashier.acknowledges("Existen ventas pendientes").sees(pendingList).press(Esc).sees(pendingList).press(Esc);
    cashier.answers("¿Cancela el programa?", Answer::Yes).isDone();
    EXPECT_FALSE(noneLeft);
}

TEST_F(PickUp, ATicketIsPaidAtOneWorkstationAtATime) {
    const DocumentKey ticket = sale().pending();
    // The first workstation is left at its payment screen, so it still holds the ticket when the
    // second one tries.
    run(resumePendingTicket, ticket).sees(payment);

    // A second workstation on the same context and clock, with its own till and operator.
    Counter office(context, clock, "OFICINA");
    office.person.starts([&] { resumePendingTicket(office.till, ticket, till.session); });
    office.person.acknowledges("se está cobrando en otro puesto").isDone();
}

TEST_F(PickUp, NoOtherWorkstationTakesATicketUpBeforeItsPaymentIsCarriedOut) {
    const DocumentKey ticket = sale().pending();
    std::vector<bool> heldAtEachUpdate;
    // Called with each statement sent to the database. At every update it tries to reserve the
    // ticket as another workstation would; a failed attempt means that the ticket is still held.
    db.observe([&](std::string_view sql) {
        const QByteArrayView text(sql); // on a server several writes may go in one statement
        if (text.startsWith("UPDATE") || (text.startsWith("WITH") && text.contains("UPDATE")))
            heldAtEachUpdate.push_back(!db.reserve(KVENTA, {ticket.type, ticket.number}));
    });
    run(resumePendingTicket, ticket).sees(payment).press(Enter).isDone();
    // The observer refers to locals of this test, so it is taken off once the job is done.
    db.observe({});

    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Confirmed);
    // Each() alone would also pass if no update had been seen, hence the check that the list is
    // not empty.
    EXPECT_THAT(heldAtEachUpdate, AllOf(Not(IsEmpty()), Each(true))) << "signed and confirmed while held";
}

TEST_F(PickUp, SettlingATicketOfMoreThanTwoDaysAgoIsAudited) {
    // Stores a new ticket under a session of that many days ago and picks it up. As each call
    // takes the next number, the tickets run from 1 to 4, and the audit texts below name 3 and 4.
    const auto pickUpOneOf = [&](int daysAgo) -> ScriptedOperator& {
        const QString session = shop.session(staff::cashier, today.addDays(-daysAgo)).key();
        return run(resumePendingTicket, StoredSale(till, session).sells(100, 1, 100).pending(), session).sees(payment);
    };
    // Two days are still within the limit, and a ticket of three days that is left pending has not
    // been settled, so neither leaves a trace.
    pickUpOneOf(2).press(Enter).isDone();
    pickUpOneOf(3).press(F7).answers("Dejar la Venta Pendiente", Answer::Yes).isDone();
    EXPECT_THAT(auditTrail(db), IsEmpty());

    pickUpOneOf(3).press(Enter).isDone();
    EXPECT_THAT(auditTrail(db), ElementsAre("CONFIRMA VENTA PENDIENTE TICKAA      3"));
    pickUpOneOf(3);
    voidIt();
    EXPECT_EQ(auditTrail(db).back(), "ANULA VENTA PENDIENTE TICKAA      4");
}

TEST_F(PickUp, OnlyAConfirmedTicketOfItsOwnIsCorrected) {
    const DocumentKey posted = sale().paid(paper::cash, 122).confirmed();
    // Fiscal documents are kept in the same table as tickets, so the key of one can be passed by
    // mistake and must be refused by its type.
    const DocumentKey invoice = fiscalDocumentsOf(till, posted).front();
    setStatus(posted, SaleStatus::Posted);
    run(retakePayment, posted).acknowledges("la venta ya fue procesada").isDone();
    run(retakePayment, invoice).acknowledges("El procedimiento espera un ticket").isDone();

    setStatus(posted, SaleStatus::Confirmed);
    // With this column filled the ticket counts as a return, and is refused even though it is
    // confirmed again.
    db.from(KVENTA).key(posted.type, posted.number).update({{KVENTA.kvenafcnro, 99}});
    run(retakePayment, posted).acknowledges("No se puede corregir el pago de una devolución").isDone();

    EXPECT_EQ(storedPayments(till, posted), "EFEC 1 122.00");
    EXPECT_EQ(statusOf(till, invoice), SaleStatus::Confirmed);
    EXPECT_THAT(auditTrail(db), IsEmpty()) << "nothing was corrected";
}

TEST_F(PickUp, ACorrectionKeepsCollectionRowsAndNeedsEveryDocumentUnposted) {
    // 122 less the 12,20 of the returned unit is 109,80, covered by 9 of collection and 100,80 by
    // card. Sale and return have a fiscal document each, so there are two to look after.
    const DocumentKey ticket =
        sale().sells(100, -1, 10).paid(paper::collectionOrder, 9).paid(paper::card, "100.80").confirmed();
    const std::vector<DocumentKey> documents = fiscalDocumentsOf(till, ticket);
    // One posted document is enough to refuse the correction, although ticket and other document
    // are still confirmed.
    setStatus(documents.at(0), SaleStatus::Posted);
    run(retakePayment, ticket).acknowledges("la venta ya fue procesada").isDone();

    setStatus(documents.at(0), SaleStatus::Confirmed);
    run(retakePayment, ticket).sees(payment);
    // Checked while the payment screen is still open: by then the correction is audited, the card
    // row is gone, and the ticket and both its documents are pending again.
    EXPECT_THAT(auditTrail(db), ElementsAre(HasText("Corrección de pago en TICKAA")));
    EXPECT_EQ(storedPayments(till, ticket), "COBR 1 9.00");
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Pending);
    EXPECT_EQ(statusOf(till, documents.at(0)), SaleStatus::Pending);
    EXPECT_EQ(statusOf(till, documents.at(1)), SaleStatus::Pending);
}

TEST_F(PickUp, ACollectionOrderGetsATicketAndTwoReceipts) {
    shop.roundsToPesos();
    const DocumentKey order = storeCollectionOrder(till, 7, member, "123456.78");
    EXPECT_FALSE(ticketOfCollectionOrder(till, order));
    run(collectOrderWithTicket, order).sees(payment).press(Enter).isDone();

    const SaleHeader ticket = ticketOfCollectionOrder(till, order).value();
    EXPECT_EQ(ticket.status, SaleStatus::Confirmed);
    EXPECT_EQ(ticket.owner, order);
    // The ticket is rounded from 123456,78 to 123457, and so is the cash. The receipt below keeps
    // the order's exact amount, in words and in figures.
    EXPECT_EQ(ticket.amount, 123457);
    EXPECT_EQ(statusOf(till, order), SaleStatus::Confirmed);
    EXPECT_EQ(storedPayments(till, ticket.key), "EFEC 1 123457.00");
    // The same receipt comes out as two documents; the second is the one read here.
    ASSERT_EQ(printer.documents.size(), 2);
    EXPECT_THAT(printer.documents[1].text().simplified().toStdString(),
                "** PAGO ** ALMACENES EL CEIBO S.A. Recibimos de Rosa Núñez la cantidad de PESO URUGUAYO "
                "ciento veintitres mil cuatrocientos cincuenta y seis con 78/100. "
                "TICKAA 1 Fecha 16/03/2026 10:00:10 Cajero 2 CAJERA Sesión 202603160020 "
                "Referencia COBRANZA $ 123456,78");
}

TEST_F(PickUp, EachCollectionLineHasAReceiptEvenOneThatIsPaidBack) {
    const DocumentKey ticket = sale()
                                   .collects(storeCollectionOrder(till, 1, member, -20))
                                   .collects(storeCollectionOrder(till, 2, member, 3, dollarCurrency))
                                   .pending();
    run(resumePendingTicket, ticket).sees(payment).press(Enter).isDone();

    // Its goods' e-Ticket is signed only now, and printed before the receipts.
    ASSERT_GE(printer.documents.size(), 2);
    EXPECT_EQ(printer.documents.at(0).title, "Imprime Comprobante 2015");
    EXPECT_THAT(printer.documents.at(0).text().simplified(), HasText("e-Ticket Serie AA Nro. 1"));
    const QString receipts = printer.documents.at(1).text().simplified();
    // One document carries the receipts of both lines. For the amount paid back, the words say
    // twenty without a sign and the figures keep the minus.
    EXPECT_EQ(receipts.count("** PAGO **"), 2);
    EXPECT_THAT(receipts, testing::AllOf(HasText("veinte con"), HasText("$ -20,00 ** PAGO"), HasText("U$S 3,00")));
}

// The receipts of what a picked-up ticket collects come out twice, as papers of its confirmation that the till
// remembers until each is printed: a printer that fails on them leaves both noted, and the next start prints each once,
// as the original, after the voucher.
TEST_F(PickUp, ATicketsReceiptsComeOutTwiceAsRememberedPapers) {
    const DocumentKey ticket = sale().collects(storeCollectionOrder(till, 1, member, 30)).pending();
    printer.failure = "sin papel";
    run(resumePendingTicket, ticket).sees(payment).press(Enter);
    // Dismisses each printer message until the job ends, without depending on how many there are.
    while (cashier.running())
        cashier.sees("sin papel").press(Enter);
    const std::vector<RememberedConfirmation> noted = recallConfirmations(confirmationsFile(till));
    // One confirmation is remembered, and both papers of receipts belong to it.
    ASSERT_EQ(noted.size(), 1U);
    EXPECT_EQ(std::ranges::count(noted[0].papers, PaperToPrint::Kind::CollectionReceipts, &PaperToPrint::kind), 2);

    printer.failure.reset();
    cashier.starts([&] { tellRememberedConfirmations(till); });
    // The printer works again, so whatever the cashier is told is simply acknowledged until the
    // job is over.
    while (cashier.running())
        cashier.seesWhateverIsThere().press(Enter);
    ASSERT_EQ(printer.documents.size(), 3U);
    EXPECT_THAT(printer.documents[0].text().simplified(), HasText("e-Ticket Serie AA Nro. 1"));
    for (const report::Document& receipts : {printer.documents[1], printer.documents[2]}) {
        EXPECT_THAT(receipts.text().simplified(), HasText("** PAGO **"));
        EXPECT_FALSE(receipts.text().startsWith("COPIA"));
    }
    EXPECT_THAT(recallConfirmations(confirmationsFile(till)), IsEmpty());
}

TEST_F(PickUp, AVoidedCollectionGivesTheOrderBack) {
    const DocumentKey order = storeCollectionOrder(till, 7, member, 15, dollarCurrency);
    // Five of the fifteen dollars are paid before the void, so the order must come back even from
    // a collection already begun.
    run(collectOrderWithTicket, order).sees(payment).reads("U$S 15,00").enters("5");
    voidIt();

    EXPECT_EQ(statusOf(till, order), SaleStatus::Recorded);
    EXPECT_EQ(statusOf(till, {"TICKAA", 1}), SaleStatus::Voided);
    // The voided ticket remains stored but no longer counts as the order's, which leaves the order
    // free to be collected again.
    EXPECT_FALSE(ticketOfCollectionOrder(till, order));
    EXPECT_THAT(printer.documents, IsEmpty());
}

TEST_F(PickUp, AnOrderThatCannotBeCollectedIsLeftAsItWas) {
    // This order is also in a currency that is refused, so the message shows that its status is
    // checked first.
    const DocumentKey taken = storeCollectionOrder(till, 1, member, 10, indexedUnit);
    setStatus(taken, SaleStatus::Confirmed);
    run(collectOrderWithTicket, taken).acknowledges("ya fue levantada").isDone();
    run(collectOrderWithTicket, storeCollectionOrder(till, 2, member, 10, indexedUnit))
        .acknowledges("No se soportan")
        .isDone();
    run(collectOrderWithTicket, {"OCOBAA", 99}).acknowledges("No existe la orden").isDone();

    const DocumentKey order = storeCollectionOrder(till, 3, member, 10);
    // The order is now a day old. Turning the setting off lifts that refusal, and the next attempt
    // gets as far as asking for a ticket number, which cannot be given.
    clock.set(clock.now().addDays(1));
    run(collectOrderWithTicket, order).acknowledges("debería ser de hoy").isDone();
    shop.setting("CobrDeHoy", "N");
    shop.withoutRanges("TICK");
    run(collectOrderWithTicket, order).acknowledges("Falla de Numerador").isDone();

    EXPECT_EQ(statusOf(till, order), SaleStatus::OrderWaiting);
    // The three rows are the orders themselves: none of the refusals left a ticket header or a
    // line behind.
    EXPECT_EQ(db.from(KVENTA).count(), 3);
    EXPECT_FALSE(db.from(KVENTA1).exists());
}

} // namespace
} // namespace pos
