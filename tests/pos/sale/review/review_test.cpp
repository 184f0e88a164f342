/*
 * Tests the day's sales console, the viewer of a ticket's lines and the list of pending tickets,
 * from a supervisor's login. Sales are stored first in a chosen state, a screen is opened on them,
 * and keys then look up, resume, void or correct a sale. Several tests alter a sale behind an open
 * list, because the screens must check its present state before they act and not trust the row
 * they show. Ticket numbers follow the order in which a test stores its sales, and the expected
 * rows depend on that.
 */
#include "pos/sale/review/review.hpp"
#include "tools/harness/counter/titles.hpp"

#include "pos/admin/viewers/viewers.hpp"
#include "pos/sale/completion/confirmation.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QString console = "Consola de ventas";
using titles::payment;
const QString noRows = "No hay registros que cumplan la condición";
// The end of the question asked before a payment is removed; the tests answer it both ways.
const QString sure = "se eliminará la forma en que fue paga. ¿Está seguro de continuar?";

struct Review : CounterTest {
    Review() {
        shop.product(100, "Yerba 1kg");
        shop.user(staff::supervisor).authorisesHimself();
        logInAs(staff::supervisor, TillMode::Supervisor);
    }

    // One unit at 100 plus 22 % VAT, hence the 122,00 in the rows. Without a session it goes to
    // the one that was open before the supervisor logged in.
    StoredSale sale(const QString& session = {}) {
        return StoredSale(till, session.isEmpty() ? cashiers : session).sells(100, 1, 100);
    }

    ScriptedOperator& openConsole() {
        return cashier.starts([&] { reviewDaySales(till); }).sees(console);
    }

    // Updates the stored row directly, so an open console knows nothing of it until it reads the
    // sale again.
    void change(const DocumentKey& key, const db::Assignment& value) {
        db.from(KVENTA).key(key.type, key.number).update({value});
    }

    // Member initialisers run before the constructor's body, so this takes the session as it was
    // before logInAs.
    QString cashiers = till.session;
    QString yesterdays = shop.session(staff::cashier, today.addDays(-1)).key();
};

TEST_F(Review, TheConsoleListsTheLiveDocumentsOfADaysSessions) {
    sale().confirmed();
    sale().pending();
    // Ticket 3 is only recorded and must not be listed, nor must the order stored below.
    sale().recorded();
    sale(yesterdays).pending();
    change(StoredSale(till, cashiers, "PEDI").sells(100, 1, 1).waiting(), {KVENTA.kvenobs, "not picked up"});

    openConsole().reads("Estado de la venta (Status):   -3 pendiente de pago");
    EXPECT_THAT(cashier.rows(), ElementsAre("TICKAA | 1 | TICKAA | 1 | $ | 122,00 | 0,00 | 0", HasText("FCDOTAA | 1"),
                                            HasText("0,00 | -3"), HasText("FCDOTAA | 2")));
    EXPECT_THAT(cashier.stripFaults(), testing::IsEmpty());
    cashier.press(F3).acknowledges("Las Devoluciones deben Ordenarse desde Kav2015");
    // The first Enter skips the date. "TICK" is enough to find TICKAA, so the type is matched by
    // its beginning.
    cashier.press({F2, Enter}).enters("TICK").enters("2");
    EXPECT_THAT(cashier.rows(), ElementsAre(HasText("TICKAA | 2")));
    // Another date brings in that day's sessions, and with them ticket 4 from yesterday.
    cashier.press(F2).enters("15032026");
    EXPECT_THAT(cashier.rows(), ElementsAre(HasText("TICKAA | 4")));
    // Without a date the list is empty, and the keys that act on a row must then do nothing.
    cashier.press({F2, ui::Key(Qt::Key_Delete), Enter, F6, F7, F8, F9}).sees(console);
    EXPECT_EQ(cashier.status(), noRows);
}

TEST_F(Review, AFiscalDocumentShowsWhatItAsksWithVatAndItsCreditAsCredit) {
    shop.medium(8, "Crédito", MediumType::HouseCredit);
    // 20 % is due on the day of sale and 80 % after 30 days; only the first part counts as paid
    // now.
    shop.profile(5, "ENTREGA Y CUOTA").medium(8).due(0, 20).due(30, 80);
    const SaleLine onCredit{.product = 100, .quantity = 3, .price = 100, .vatRate = 22, .profile = 5};
    sale().confirmed();
    StoredSale(till, cashiers).line(onCredit).confirmed();

    openConsole();
    // 3 × 100 with 22 % is 366: a fifth of it, 73,20, today, and 292,80 on credit, as the ticket has it too.
    EXPECT_THAT(cashier.rows(), ElementsAre(HasText("TICKAA | 1 | TICKAA | 1 | $ | 122,00 | 0,00"),
                                            HasText("FCDOTAA | 1 | TICKAA | 1 | $ | 122,00 | 0,00"),
                                            HasText("TICKAA | 2 | TICKAA | 2 | $ | 73,20 | 292,80"),
                                            HasText("FCDOTAA | 2 | TICKAA | 2 | $ | 73,20 | 292,80")));
}

TEST_F(Review, AFiscalDocumentLeadsToItsTicketsLinesAndPayments) {
    const SaleLine goods{.product = 100,
                         .quantity = 2,
                         .price = 100,
                         .vatRate = 22,
                         .profile = cashProfile,
                         .discount = 10,
                         .surcharge = 5};
    const DocumentKey ticket = StoredSale(till, cashiers)
                                   .line(goods)
                                   .line({.kind = LineKind::Voided, .product = 100})
                                   .paid(paper::cheque, 5, dollarCurrency, "A77", 3)
                                   .paid(paper::collectionOrder, 1)
                                   .confirmed();
    const DocumentKey returned = sale().recorded();
    // This other ticket now carries the first one's number in kvenafcnro, yet nothing of it may
    // show up among the lines or payments.
    change(returned, {KVENTA.kvenafcnro, ticket.number});

    openConsole().goesToRow("FCDOTAA").press(F6).sees("Ver venta").reads("TICKAA 1");
    // 2 × 100 less 10 % is 180, plus 5 % is 189, and with 22 % VAT 230,58. The surcharge column
    // comes before the discount, and the last row is the total.
    EXPECT_THAT(cashier.rows(), ElementsAre("100 | YERBA 1KG | 2,0000 | 5,00 | 10,00 | $ 230,58", HasText("230,58")));
    cashier.press(F10).sees(console).press(F8).sees("Muestra pago");
    EXPECT_THAT(cashier.rows(), ElementsAre("CHEQ | A77 | 3 | 2 | U$S | 5,00 | 16/03/2026"));
    EXPECT_EQ(cashier.field("confirmado"), "16/03/26 10:00");
}

TEST_F(Review, TheSaleViewerShowsACollectionTicketButNothingForNoDocument) {
    // An order is in the table so that an empty key has something it could match by mistake.
    StoredSale(till, cashiers, "PEDI").sells(100, 1, 1).waiting();
    cashier.starts([&] { showTicketLines(till, {}); }).sees("Ver venta");
    EXPECT_EQ(cashier.status(), noRows);
    cashier.press(Esc).isDone();

    const DocumentKey ticket = StoredSale(till, cashiers).collects(storeCollectionOrder(till, 1, 1001, 50)).pending();
    // The ticket now refers to a collection order instead of a sale, and the viewer must still
    // show the 50 collected.
    change(ticket, {KVENTA.kvenafctip, "OCOBAA"});
    cashier.starts([&] { showTicketLines(till, ticket); }).sees("Ver venta").reads("$ 50,00");
}

TEST_F(Review, TheConsoleResumesATicketUnlessItHasBeenPaidMeanwhile) {
    const DocumentKey first = sale().pending();
    const DocumentKey second = sale().paid(paper::cash, 122).pending();
    // F7 on the invoice's row resumes the ticket behind it, and the cursor is back on the same row
    // afterwards.
    openConsole().goesToRow("FCDOTAA | 1").press(F7).sees(payment).press(Enter).sees(console);
    EXPECT_EQ(statusOf(till, first), SaleStatus::Confirmed);
    EXPECT_THAT(cashier.currentRow(), HasText("FCDOTAA | 1"));
    cashier.press(F7).acknowledges("La venta seleccionada no está pendiente");

    // Confirms the second sale while the console still lists it as pending.
    handOver(till, second);
    cashier.press({Down, F7}).acknowledges("La venta seleccionada no está pendiente").sees(console);
    EXPECT_EQ(statusOf(till, second), SaleStatus::Confirmed);
    // One payment for each sale: the refused F7 has not charged the second one again.
    EXPECT_EQ(db.from(KPAGO).count(), 2);
}

TEST_F(Review, APaymentIsCorrectedOnlyWhereAllowedAndAfterAYes) {
    const DocumentKey ticket = sale().paid(paper::cheque, 122).confirmed();
    sale().pending();
    change(sale().confirmed(), {KVENTA.kvenTimeSt, clock.now().addDays(-1)});
    // Until the dbms setting below is DBF, F9 does nothing at all, not even ask.
    openConsole().press(F9).sees(console);

    shop.setting("dbms", "DBF");
    cashier.goesToRow("TICKAA | 2").press(F9).acknowledges("levántela presionando F7");
    cashier.goesToRow("TICKAA | 3").press(F9).acknowledges("La venta no fue confirmada hoy");
    // F5 reloads the list and returns to the first row, so F9 now acts on ticket 1. Cancelling
    // must leave no trace in the audit.
    cashier.press({F5, F9}).answers(sure, Answer::Cancel);
    EXPECT_THAT(auditTrail(db), IsEmpty());

    cashier.press(F9).answers(sure, Answer::Yes).sees(payment).press(Enter).sees(console);
    EXPECT_THAT(auditTrail(db), ElementsAre("Corrección de pago en TICKAA      1"));
    // The cheque is gone and cash has taken its place; the two are not kept side by side.
    EXPECT_THAT(db.from(KPAGO).values(KPAGO.OpFiTipo), ElementsAre(paper::cash));
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Confirmed);
}

TEST_F(Review, ASalePostedSinceItWasListedKeepsItsPayment) {
    shop.setting("dbms", "DBF");
    const DocumentKey ticket = sale().paid(paper::cheque, 122).confirmed();
    openConsole();
    // F5 puts the cursor on the ticket both times; what differs is whether the ticket or its
    // invoice gets posted. Either one is enough to refuse the correction.
    for (const DocumentKey& posted : {ticket, fiscalDocumentsOf(till, ticket).at(0)}) {
        cashier.press({F5, F9});
        // The change comes while the question is open, so the status has to be checked again after
        // the Yes.
        change(posted, {KVENTA.kvenstatus, SaleStatus::Posted});
        cashier.answers(sure, Answer::Yes).acknowledges("la venta ya fue procesada").sees(console);
        EXPECT_EQ(db.from(KPAGO).count(), 1);
        // A refusal must not leave the sale reopened as pending.
        EXPECT_FALSE(db.from(KVENTA).where(KVENTA.kvenstatus == SaleStatus::Pending).exists());
        // Puts the status back so that the next round starts from a confirmed sale.
        change(posted, {KVENTA.kvenstatus, SaleStatus::Confirmed});
    }
}

TEST_F(Review, PendingTicketsOfEverySessionArePickedUpInTheirOwn) {
    shop.customer(1001, "Rosa Núñez");
    // Neither customer 77 nor this session is stored, so the row has no name and no date, but it
    // is listed all the same.
    sale("202603100090").to(77).pending();
    const DocumentKey old = sale(yesterdays).to(1001).pending();
    sale().pending();
    // A ticket with a blank session is left out of the list.
    change(sale().pending(), {KVENTA.ksescod, ""});

    cashier.starts([&] { listAllPendingTickets(till); }).sees("Ventas pendientes");
    EXPECT_THAT(cashier.rows(),
                ElementsAre("TICKAA | 1 | 77 |  | ", "TICKAA | 2 | 1.001 | ROSA NÚÑEZ | 15/03/26", HasText("| 3 |")));
    cashier.picks("ROSA").sees(payment).press(F3);
    supervisorGrants(Permission::VoidSale).sees("Ventas pendientes");
    EXPECT_EQ(statusOf(till, old), SaleStatus::Voided);
    // The voided ticket has left the list and the cursor stands on the one that followed it.
    EXPECT_THAT(cashier.currentRow(), HasText("TICKAA | 3"));
    cashier.press(F10).isDone();
}

} // namespace
} // namespace pos
