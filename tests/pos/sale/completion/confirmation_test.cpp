/*
 * Confirms pending tickets and checks what is left in the database, on the printer and on the
 * cashier's screen. The fixture's ticket sells in two currencies and so yields two fiscal
 * documents, which is why most counts here are two. Signatures may be made ahead with
 * signFiscalDocuments() and handed to confirmTicket(), which stores them or prefers others. The
 * clock moves only when a test moves it, so each stamp tells which step wrote it.
 */
#include "pos/sale/completion/confirmation.hpp"

#include "ground/core/dates.hpp"
#include "pos/fiscal/voucher/voucher.hpp"
#include "pos/sale/completion/remembered_confirmation.hpp"
#include "pos/sale/document/voiding.hpp"
#include "pos/sale/payment/correction.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

struct Confirmation : TillTest {
    Confirmation() {
        shop.product(100, "YERBA 1KG");
        ticket = StoredSale(till, till.session).sells(100, 1, 100).sells(100, 1, 5, dollarCurrency).pending();
        // Sets the confirmation apart from the moment of the sale, so a stamp kept from the
        // pending ticket would show.
        clock.advance(std::chrono::minutes(20));
    }

    // Expects exactly two documents, both stamped at the given moment, and the ticket itself
    // stamped ten seconds later.
    void expectSignedAndConfirmedAt(const QDateTime& moment) {
        const db::Query documents = fiscalDocumentsQuery(till, ticket);
        EXPECT_THAT(documents.values(KVENTA.kvenStatDG), Each(SigningState::Signed));
        EXPECT_THAT(documents.values(KVENTA.kvenstatus), Each(SaleStatus::Confirmed));
        EXPECT_THAT(documents.values(KVENTA.kvenTimeSt), ElementsAre(moment, moment));
        EXPECT_EQ(statusOf(till, ticket), SaleStatus::Confirmed);
        EXPECT_EQ(storedHeader(till, ticket).stamp, moment.addSecs(10));
    }

    DocumentKey ticket;
};

TEST_F(Confirmation, SignsStampsAndPrintsEachDocumentOnlyOnce) {
    const QDateTime paidAt = clock.now();
    EXPECT_TRUE(confirmTicket(till, ticket, Printing::VouchersAndAcknowledgment));
    clock.advance(std::chrono::minutes(1));
    // Confirming again succeeds but changes nothing: the stamps stay at the first moment, a minute
    // back, and no third voucher is printed.
    EXPECT_TRUE(confirmTicket(till, ticket, Printing::VouchersAndAcknowledgment));

    expectSignedAndConfirmedAt(paidAt);
    EXPECT_EQ(printer.documents.size(), 2);
    EXPECT_THAT(person.shown, IsEmpty());
}

TEST_F(Confirmation, StoresTheSignaturesMadeAheadUnlessTheyAreOfAnotherDay) {
    const auto signedAt = [&](const DocumentKey& sale) {
        return fiscalDocumentsQuery(till, sale).values(KVENTA.kvenFirmaT);
    };
    const QString early = dates::isoMoment(clock.now());
    const Signings ahead = signFiscalDocuments(till, ticket);
    // Signing ahead only returns the signatures; the stored documents stay unsigned until the
    // confirmation.
    EXPECT_THAT(fiscalDocumentsQuery(till, ticket).values(KVENTA.kvenStatDG), Each(SigningState::Unsigned));
    clock.advance(std::chrono::minutes(5));
    EXPECT_TRUE(confirmTicket(till, ticket, Printing::UnprintedVouchers, ahead));
    expectSignedAndConfirmedAt(clock.now());
    // The signature keeps the time it was made, five minutes before the stamp of the confirmation.
    EXPECT_THAT(signedAt(ticket), ElementsAre(early, early));

    const DocumentKey late = StoredSale(till, till.session).sells(100, 1, 100).pending();
    const Signings beforeMidnight = signFiscalDocuments(till, late);
    // Five past midnight is only minutes or hours later but another date, so the signatures made
    // ahead are dropped and made again with the new day.
    clock.set(QDateTime(clock.today().addDays(1), {0, 5}));
    EXPECT_TRUE(confirmTicket(till, late, Printing::UnprintedVouchers, beforeMidnight));
    EXPECT_THAT(signedAt(late), ElementsAre(dates::isoMoment(clock.now())));
    EXPECT_THAT(fiscalDocumentsQuery(till, late).values(KVENTA.kvenFirmaF), ElementsAre(clock.today()));
}

TEST_F(Confirmation, ASignatureStoredMeanwhileStandsOverTheOneMadeAhead) {
    const Signings ahead = signFiscalDocuments(till, ticket);
    ASSERT_EQ(ahead.documents.size(), 2);
    // Gives the second signing another time; the assertion on the digests below makes sure that
    // the two really differ, or the test would prove nothing.
    clock.advance(std::chrono::minutes(1));
    ASSERT_TRUE(issueCfe(till, ahead.documents.front().key)); // as another till that took the document up would
    const QString meanwhile = fiscalDocumentsQuery(till, ticket).values(KVENTA.KvenDigest).front();
    ASSERT_NE(meanwhile, ahead.documents.front().cfe->digest);

    EXPECT_TRUE(confirmTicket(till, ticket, Printing::VouchersAndAcknowledgment, ahead));
    expectSignedAndConfirmedAt(clock.now());
    // The choice is made document by document: the first keeps what was stored meanwhile, the
    // second takes the signature made ahead.
    EXPECT_THAT(fiscalDocumentsQuery(till, ticket).values(KVENTA.KvenDigest),
                ElementsAre(meanwhile, ahead.documents.back().cfe->digest));
    EXPECT_EQ(printer.documents.size(), 2);
}

TEST_F(Confirmation, PrintsTheVouchersThatTheSignedDocumentsReprint) {
    EXPECT_TRUE(confirmTicket(till, ticket, Printing::VouchersAndAcknowledgment));
    ASSERT_EQ(printer.documents.size(), 2);
    clock.advance(std::chrono::minutes(1));
    for (const db::Row& document : fiscalDocumentsQuery(till, ticket).all())
        printFiscalVoucher(till, saleHeaderFrom(document).key);

    ASSERT_EQ(printer.documents.size(), 4);
    // The reprints follow in the same order as the first vouchers, so document 0 is compared with
    // 2 and 1 with 3.
    for (int document = 0; document < 2; ++document) {
        const QStringList printed = printer.documents[document].lines();
        EXPECT_TRUE(printed.join(u'\n').contains("Código de Seguridad"));
        EXPECT_EQ(printed, printer.documents[document + 2].lines());
    }
}

TEST_F(Confirmation, APickedUpTicketPrintsTheVouchersOfWhatItSignsAlone) {
    confirmTicket(till, ticket, Printing::UnprintedVouchers);
    expectSignedAndConfirmedAt(clock.now());
    ASSERT_EQ(printer.documents.size(), 2);
    EXPECT_THAT(printer.documents, Each(Field(&report::Document::title, "Imprime Comprobante 2015")));

    // Its payment taken again, its documents are signed already, and their vouchers were printed.
    ASSERT_TRUE(reopenPayment(till, ticket, 0));
    confirmTicket(till, ticket, Printing::UnprintedVouchers);
    EXPECT_EQ(printer.documents.size(), 2);
}

TEST_F(Confirmation, AFailingPrinterIsReportedAndCostsTheSaleNothing) {
    printer.failure = "Sin papel";
    EXPECT_TRUE(confirmTicket(till, ticket, Printing::VouchersAndAcknowledgment));
    expectSignedAndConfirmedAt(clock.now());
    // One notice for each of the two vouchers: the failure of the first does not keep the second
    // from being tried.
    EXPECT_THAT(person.shown, ElementsAre(HasText("Sin papel"), HasText("Sin papel")));
}

// The printer can no longer tell whether the first voucher came out, as when its queue was deleted while the voucher
// waited for an answer: the cashier is told at once, naming it as its paper does, and a copy comes out then. Once the
// program ends, the copy waits for its next start, which says that the printer failed and prints it.
TEST_F(Confirmation, AVoucherThatThePrinterCannotTellOfIsToldAndPrintedAsACopy) {
    const std::vector<DocumentKey> documents = fiscalDocumentsOf(till, ticket);
    ASSERT_EQ(documents.size(), 2U);
    const QString first = QString("comprobante e-Ticket Serie AA Nro. %1").arg(documents[0].number);
    const auto copies = [this] {
        return std::ranges::count_if(printer.documents,
                                     [](const report::Document& each) { return each.text().startsWith("COPIA"); });
    };
    printer.inDoubt = RecordingPrinter::InDoubt{"no existe la impresora caja"};
    EXPECT_TRUE(confirmTicket(till, ticket, Printing::VouchersAndAcknowledgment));
    EXPECT_THAT(person.shown, ElementsAre(HasText("No se sabe si salió el " + first +
                                                  ": no existe la impresora caja. Se imprime "
                                                  "una copia.")));
    // The two are the second voucher and the copy; the one in doubt is not recorded as printed.
    // Nothing is left to remember, because the copy came out at once.
    EXPECT_EQ(printer.documents.size(), 2U);
    EXPECT_EQ(copies(), 1);
    EXPECT_THAT(recallConfirmations(confirmationsFile(till)), IsEmpty());

    // A new ticket, with the notices and the recorded documents cleared, so that the counts below
    // belong to the second case alone.
    ticket = StoredSale(till, till.session).sells(100, 1, 100).sells(100, 1, 5, dollarCurrency).pending();
    person.shown.clear();
    printer.documents.clear();
    // The false stands for a printer that gives no answer yet: the copy is put off, and only the
    // second voucher is printed now.
    printer.inDoubt = RecordingPrinter::InDoubt{"la impresora caja no responde", false};
    EXPECT_TRUE(confirmTicket(till, ticket, Printing::VouchersAndAcknowledgment));
    EXPECT_THAT(
        person.shown,
        ElementsAre(HasText(
            "Cuando el programa se inicie de nuevo saldrá si no había salido, o una copia si la impresora ya no "
            "puede decirlo.")));
    EXPECT_EQ(printer.documents.size(), 1U);
    // Plays the next start of the program, which prints the copy that was put off and then forgets
    // the confirmation.
    tellRememberedConfirmations(till);
    EXPECT_THAT(person.shown.back(), HasText("La impresora no pudo imprimir los comprobantes de una venta."));
    EXPECT_EQ(printer.documents.size(), 2U);
    EXPECT_EQ(copies(), 1);
    EXPECT_THAT(recallConfirmations(confirmationsFile(till)), IsEmpty());
}

TEST_F(Confirmation, ADocumentLeftWithoutItsCfeIsNamedToTheCashierAndConfirmedAllTheSame) {
    shop.company().set(EMPRES.Ruc_empres, "");
    EXPECT_TRUE(confirmTicket(till, ticket, Printing::VouchersAndAcknowledgment));

    QStringList warnings;
    for (const db::Row& document : fiscalDocumentsQuery(till, ticket).all()) {
        EXPECT_EQ(document[KVENTA.kvenStatDG], SigningState::Unsigned);
        EXPECT_EQ(document[KVENTA.kvenstatus], SaleStatus::Confirmed);
        const DocumentKey key = saleHeaderFrom(document).key;
        // Built in the order of the query, so that each warning can be matched by position with
        // what the cashier was shown.
        warnings += QString("No se emitió el CFE del comprobante %1 %2").arg(key.type).arg(key.number);
    }
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Confirmed);
    ASSERT_EQ(person.shown.size(), 2);
    for (int document = 0; document < 2; ++document) {
        EXPECT_THAT(person.shown[document], HasText(warnings[document]));
        // The voucher is printed all the same, only without the security code that a signed one
        // carries.
        EXPECT_FALSE(printer.documents[document].lines().join(u'\n').contains("Código de Seguridad"));
    }
}

TEST_F(Confirmation, AnInvoiceTooLongForOneCfeIsIssuedAsTwo) {
    shop.customer(5, "ACME").rut("219990010019").address("COLONIA 900");
    StoredSale sale = StoredSale(till, till.session).to(5, {"ACME", "COLONIA 900", "219990010019"});
    // The `<=` adds one line more than an invoice may hold.
    for (int line = 0; line <= mostInvoiceLines; ++line)
        sale.sells(100, 1, 10);
    ticket = sale.pending();

    confirmTicket(till, ticket, Printing::UnprintedVouchers);

    expectSignedAndConfirmedAt(clock.now());
    // Together 2010, or 201 lines of 10: the invoice is split into near halves of 100 and 101
    // lines, not into a full one and a remainder of one.
    EXPECT_THAT(fiscalDocumentsQuery(till, ticket).values(KVENTA.kvenpagomn), ElementsAre(1000, 1010));
}

TEST_F(Confirmation, ATicketVoidedAtAnotherTillStaysVoided) {
    voidPendingTicket(till, ticket, till.session);
    // The state is read again on confirming, so the voiding wins: the call returns false and the
    // cashier is told.
    EXPECT_FALSE(confirmTicket(till, ticket, Printing::VouchersAndAcknowledgment));
    EXPECT_EQ(statusOf(till, ticket), SaleStatus::Voided);
    EXPECT_THAT(person.shown, ElementsAre(notPending));
}

TEST_F(Confirmation, AMoveToAnotherSessionTakesTheDocumentsAlongAndConfirmsNothing) {
    moveToSession(till, ticket, "202603160090");
    // Looks at the whole table, so the ticket and its fiscal documents must all have moved; one
    // left behind would keep the old session.
    EXPECT_THAT(db.from(KVENTA).values(KVENTA.ksescod), Each("202603160090"));
    EXPECT_THAT(pendingTickets(till, "202603160090"), ElementsAre(ticket));
}

} // namespace
} // namespace pos
