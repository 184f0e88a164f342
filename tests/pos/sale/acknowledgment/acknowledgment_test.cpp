/*
 * Checks the paper a customer signs for what he owes on credit: its text, when it is called for,
 * and how it survives a till that stops. Sales are built as stored tickets and then either printed
 * directly, which tests the text, or confirmed, which also puts out vouchers and leaves a note of
 * what is still to print. The later tests stop a second till in mid-confirmation and let the
 * fixture's till pick up that note. Whatever is printed gathers in `printer.documents`, so a test
 * that counts papers depends on what was printed before.
 */
#include "pos/sale/acknowledgment/acknowledgment.hpp"

#include "pos/sale/completion/confirmation.hpp"
#include "pos/sale/completion/remembered_confirmation.hpp"
#include "pos/sale/terms/plan_totals.hpp"
#include "tests/support/shop/till_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

using testing::FieldsAre;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr int customer = 1001;

struct Acknowledgment : TillTest {
    // Profile 3 takes 20 % on the day of the sale and 40 % after 30 and after 60 days, so it tells
    // a down payment from credit. Profile 101 is paid by a third party's medium and alone makes no
    // debt to the shop.
    Acknowledgment() {
        shop.product(100);
        shop.medium(1, "CASA", MediumType::HouseCredit);
        shop.medium(2, "DÉBITO", MediumType::ThirdParty);
        shop.profile(3, "ENTREGA Y 2").medium(1).due(0, 20).due(30, 40).due(60, 40);
        shop.profile(6, "6 CUOTAS").medium(1).monthly(6);
        shop.profile(101, "DÉBITO").medium(2).due(0, 100);
        shop.customer(customer, "JUAN PEREIRA").address("RIVERA 2914").authorises(2, "LUCÍA PEREIRA", 5123456);
    }

    // The default is a personal document; a test passes a 12-digit RUT to make the buyer a
    // company. Each call starts a new sale in the till's current session.
    StoredSale sale(const QString& taxId = "23456789") {
        return StoredSale(till, till.session).to(customer, {.taxId = taxId});
    }

    // Clears the printer first, so the text belongs to this ticket alone. An empty string means
    // that no paper was called for, and further documents are ignored.
    QString printed(const DocumentKey& ticket) {
        printer.documents.clear();
        printAcknowledgments(till, ticket);
        return printer.documents.empty() ? QString() : printer.documents.front().text();
    }

    // Confirmations also print vouchers, so papers are counted by title and not by the number of
    // documents.
    int copiesPrinted() const {
        return static_cast<int>(
            std::ranges::count(printer.documents, "Imprime Conforme 2015", &report::Document::title));
    }
};

// Profile 6 owes 240.58: 2 x 100 less 10 %, plus 5 %, is 189, or 230.58 with 22 % VAT, and the
// line of 10 is added. The returned, voided and outside-collection lines of 7 change nothing. With
// the 1000 of profile 3, down payment included, the pesos come to 1240.58.
TEST_F(Acknowledgment, NamesEachCurrencysDebtAndItsProfilesInLineOrder) {
    const QString text =
        printed(sale()
                    .line({.quantity = 2, .price = 100, .vatRate = 22, .profile = 6, .discount = 10, .surcharge = 5})
                    .line({.currency = dollarCurrency, .price = 100, .profile = 3})
                    .line({.price = 1000, .profile = 3})
                    .line({.price = 10, .profile = 6})
                    .line({.quantity = -1, .price = 7, .profile = 6})
                    .line({.kind = LineKind::Voided, .price = 7, .profile = 6})
                    .line({.kind = LineKind::OutsideCollection, .price = 7, .profile = 6})
                    .sells(100, 1, 7)
                    .recorded());
    // Each currency has its own heading, so cutting at the last one parts the pesos from the
    // dollars. With a single heading `pesos` would lose its body and the checks below would fail.
    const QString pesos = text.left(text.lastIndexOf("CONFORME Venta en"));
    EXPECT_THAT(pesos, HasText("Cliente 1.001 JUAN PEREIRA\nDocumento 23456789\nDirección RIVERA 2914"));
    EXPECT_THAT(pesos, HasText("CONFORME por $ 1240,58\nque debo y pagaré"));
    EXPECT_THAT(pesos, HasText("Importe\n6 6 CUOTAS 6 240,58\n3 ENTREGA Y 2 3 1000,00\n"));
    EXPECT_THAT(text.mid(pesos.size()), HasText("CONFORME por U$S 100,00"));
    EXPECT_TRUE(text.endsWith("Importe\n3 ENTREGA Y 2 3 100,00"));
    // The clause is absent when the account's holder buys; it appears in the test where an
    // authorised person does.
    EXPECT_THAT(text, Not(HasText("Constituyo domicilio")));
}

TEST_F(Acknowledgment, IsWhatTheLinesChargeAndItsInstalmentsHold) {
    // 0.755 x 94.996 = 71.72 and 2 x 189.002 = 378.00 at 10 % make 449.72, what the customer owes.
    const QString text =
        printed(sale()
                    .line({.product = 100, .quantity = 0.755_dec, .price = 86.36_dec, .vatRate = 10, .profile = 6})
                    .line({.product = 100, .quantity = 2, .price = 171.82_dec, .vatRate = 10, .profile = 6})
                    .pending());
    // Each line is rounded before the sum. Adding 71.72198 and 378.004 first and rounding at the
    // end would print 449,73.
    EXPECT_THAT(text, HasText("CONFORME por $ 449,72\n"));
    EXPECT_THAT(text, HasText("Importe\n6 6 CUOTAS 6 449,72"));
}

TEST_F(Acknowledgment, AnAuthorisedPersonGivesHisOwnDataAndTheSessionsOwnerIsTheCashier) {
    const DocumentKey ticket = sale().finances(100, 1, 100, 6).recorded();
    // Makes authorised person 2 the buyer and blanks the ticket's time, which must read as the
    // clock's time once the paper is printed.
    db.from(KVENTA).update({{KVENTA.SCliNro, 2}, {KVENTA.kvenTimeSt, QDateTime()}});
    // Someone else is logged in when the paper is printed, so the cashier named on it has to come
    // from the sale's session and not from the current user.
    logIn(till, staff::vendor, TillMode::Vendor);
    const QString text = printed(ticket);
    EXPECT_THAT(text, HasText("Cajero 2 CAJERA"));
    EXPECT_THAT(text, HasText("Comprador 2 LUCÍA PEREIRA\nDocumento 5123456"));
    EXPECT_THAT(text, HasText("Constituyo domicilio en"));
    EXPECT_EQ(storedHeader(till, ticket).stamp, clock.now());
}

TEST_F(Acknowledgment, NeedsSomeCreditAndNotesTheVatRefundExceptForCompanies) {
    EXPECT_EQ(printed(sale().finances(100, 1, 100, 101).recorded()), "");
    EXPECT_THAT(printed(sale().finances(100, 1, 100, 101).finances(100, 1, 100, 6).recorded()), HasText("Ley 19210"));
    // Both lines count once there is some credit: 2 x 100 with 22 % VAT is 244, the debit half
    // included.
    EXPECT_THAT(printed(sale("219990020014").finances(100, 1, 100, 101).finances(100, 1, 100, 6).recorded()),
                testing::AllOf(HasText("CONFORME por $ 244,00"), Not(HasText("Ley 19210"))));
}

TEST_F(Acknowledgment, DollarsAreAcknowledgedOnADayWithoutARate) {
    const DocumentKey ticket = sale().line({.currency = dollarCurrency, .price = 100, .profile = 3}).recorded();
    // The rates go only after the sale is recorded, so it is the printing alone that has to do
    // without them.
    db.from(COTIZA).remove();
    EXPECT_THAT(printed(ticket), HasText("CONFORME por U$S 100,00"));
}

TEST_F(Acknowledgment, TheFiguresCountEveryLineButTheOmittedOnes) {
    // Unlike the printed debt, these figures subtract returned goods: 2000 - 1000 leaves 1000
    // pesos, beside 100 dollars. In pesos the ticket is 5100, which puts the dollar at 41. Then 20
    // % is 1020 to pay today, 80 % is 4080 of credit, and 40 % is 2040 to expire. The pairs hold
    // pesos first, then dollars.
    const PlanTotals totals =
        documentPlanFigures(till, sale()
                                      .line({.quantity = -1, .price = 1000, .profile = 3})
                                      .line({.quantity = 2, .price = 1000, .profile = 3})
                                      .line({.kind = LineKind::Omitted, .price = 7, .profile = 3})
                                      .line({.currency = dollarCurrency, .price = 100, .profile = 3})
                                      .entered());
    EXPECT_THAT(std::tie(totals.payToday, totals.credit, totals.toExpire), FieldsAre(1020, 4080, 2040));
    EXPECT_THAT(totals.due, FieldsAre(200, 20));
    EXPECT_THAT(totals.financed, FieldsAre(800, 80));
}

TEST_F(Acknowledgment, AConfirmationPrintsTwoCopiesUnlessTheyAreSwitchedOff) {
    const auto confirm = [&](Printing printing) {
        confirmTicket(till, sale().finances(100, 1, 100, 6).pending(), printing);
    };
    confirm(Printing::VouchersAndAcknowledgment);
    EXPECT_EQ(copiesPrinted(), 2);
    confirm(Printing::UnprintedVouchers);
    shop.setting("conforme", "N");
    confirm(Printing::VouchersAndAcknowledgment);
    // The printer is not cleared between confirmations, so a count still at 2 shows that neither
    // the unprinted vouchers nor the setting "N" added a paper.
    EXPECT_EQ(copiesPrinted(), 2);
    EXPECT_THAT(person.shown, IsEmpty());
}

// Dollars of goods brought back make the credit of the whole ticket negative, but the pesos are owed all the same.
TEST_F(Acknowledgment, AConfirmationPrintsThePesosOwedBesideDollarsGivenBack) {
    const DocumentKey ticket =
        sale()
            .line({.product = 100, .price = 775.63_dec, .vatRate = 22, .profile = 6}) // 946.27 with VAT
            .line({.product = 100,
                   .quantity = -1,
                   .currency = dollarCurrency,
                   .price = 908.86_dec,
                   .vatRate = 22,
                   .profile = 6}) // 1,108.81 with VAT
            .pending();
    // The case is only worth testing while the ticket's whole credit is negative: a decision taken
    // on that total would print nothing, although pesos are owed.
    ASSERT_LT(storedHeader(till, ticket).financed, 0);
    printer.documents.clear();
    confirmTicket(till, ticket, Printing::VouchersAndAcknowledgment);

    EXPECT_EQ(copiesPrinted(), 2);
    // The vouchers are in the same list, so the paper is looked up by title; the check that
    // follows keeps a missing one from being dereferenced.
    const auto acknowledgment = std::ranges::find(printer.documents, "Imprime Conforme 2015", &report::Document::title);
    ASSERT_NE(acknowledgment, printer.documents.end());
    const QString text = acknowledgment->text();
    EXPECT_THAT(text, HasText("CONFORME Venta en PESO URUGUAYO\n"));
    EXPECT_THAT(text, HasText("CONFORME por $ 946,27\n"));
    EXPECT_THAT(text, HasText("Importe\n6 6 CUOTAS 6 946,27"));
    EXPECT_EQ(text.count("CONFORME Venta en"), 1) << "nothing is owed in dollars";

    printer.documents.clear();
    confirmTicket(
        till,
        sale().line({.product = 100, .quantity = -1, .currency = dollarCurrency, .price = 100, .profile = 6}).pending(),
        Printing::VouchersAndAcknowledgment);
    EXPECT_EQ(copiesPrinted(), 0) << "goods brought back alone are owed by nobody";
}

// The till stops once it has confirmed a financed sale, before its printer put anything out: the next start prints
// its acknowledgment too, both copies, as it prints its vouchers, by the one rule: as the original when it was never
// handed over, as a copy when it may have come out, and says so. Nothing is remembered after it.
TEST_F(Acknowledgment, ATillStoppedAfterTheConfirmationPrintsTheAcknowledgmentAtItsNextStart) {
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed over" : "never handed over");
        const DocumentKey ticket = sale().finances(100, 1, 100, 6).pending();
        KilledBeforeItPrinted killed(handedOver);
        // The confirmation runs on `stopping`, the till that is cut off, while `till` plays the
        // next start and reads what the other left in the file.
        stopsBeforeItPrints(killed, staff::cashier, TillMode::Cashier, [&](Till& stopping) {
            ASSERT_TRUE(confirmTicket(stopping, ticket, Printing::VouchersAndAcknowledgment));
        });
        // A failed ASSERT inside the lambda leaves only the lambda, so the test has to ask here
        // whether to go on.
        ASSERT_FALSE(HasFatalFailure());
        // Drops whatever was said during the stop, so that the single message expected below is
        // the one from the next start.
        person.shown.clear();
        tellRememberedConfirmations(till);
        ASSERT_THAT(person.shown, SizeIs(1));
        EXPECT_THAT(person.shown[0].toStdString(),
                    testing::EndsWith(handedOver ? "Se imprime también su conforme, como copia, pues pudo haberse "
                                                   "impreso."
                                                 : "Se imprime su comprobante. Se imprime también su conforme."));
        EXPECT_EQ(copiesPrinted(), 2);
        // Vouchers are checked along with the papers: either all the documents begin with "COPIA"
        // or none does.
        for (const report::Document& document : printer.documents)
            EXPECT_EQ(document.text().startsWith("COPIA"), handedOver) << document.title.toStdString();
        EXPECT_THAT(recallConfirmations(confirmationsFile(till)), IsEmpty());
    }
}

// The till stops once its voucher came out and was forgotten, before either copy to sign: the note holds only the
// papers, and both come out at the next start as originals, as neither was handed over.
TEST_F(Acknowledgment, AConfirmationWhoseVoucherCameOutPrintsItsAcknowledgmentAtTheNextStart) {
    const DocumentKey ticket = sale().finances(100, 1, 100, 6).pending();
    KilledBeforeItPrinted killed(false, 1);
    stopsBeforeItPrints(killed, staff::cashier, TillMode::Cashier, [&](Till& stopping) {
        ASSERT_TRUE(confirmTicket(stopping, ticket, Printing::VouchersAndAcknowledgment));
    });
    ASSERT_FALSE(HasFatalFailure());
    // These three checks fix the starting point: one document out, one note left, and no voucher
    // in it. Otherwise two documents at the end would not prove that only the papers were still
    // due.
    ASSERT_EQ(killed.documents.size(), 1U);
    ASSERT_THAT(recallConfirmations(confirmationsFile(till)), SizeIs(1));
    ASSERT_THAT(recallConfirmations(confirmationsFile(till))[0].vouchers, IsEmpty());
    tellRememberedConfirmations(till);
    EXPECT_EQ(copiesPrinted(), 2);
    EXPECT_EQ(printer.documents.size(), 2U) << "the voucher came out before";
    for (const report::Document& document : printer.documents)
        EXPECT_FALSE(document.text().startsWith("COPIA")) << document.title.toStdString();
    EXPECT_THAT(recallConfirmations(confirmationsFile(till)), IsEmpty());
}

// The earlier version noted a confirmation's vouchers and none of its papers: a till of that version stopped after a
// financed sale's confirmation leaves a note without them, and the new one prints the two copies to sign that the sale
// calls for after its vouchers, as originals, as that version printed them only after the vouchers still noted.
TEST_F(Acknowledgment, ANoteOfTheEarlierVersionPrintsTheAcknowledgmentThatTheSaleCallsFor) {
    const DocumentKey ticket = sale().finances(100, 1, 100, 6).pending();
    KilledBeforeItPrinted killed(false);
    stopsBeforeItPrints(killed, staff::cashier, TillMode::Cashier, [&](Till& stopping) {
        ASSERT_TRUE(confirmTicket(stopping, ticket, Printing::VouchersAndAcknowledgment));
    });
    ASSERT_FALSE(HasFatalFailure());
    const StateFile file = confirmationsFile(till);
    QStringList earlier;
    // Turns the note into the older form by dropping the lines that begin with "papel" and the
    // word "papeles" from the others. `words` is a copy, so removing from it leaves the file alone
    // until write(); value(0) gives an empty string for an empty line instead of failing.
    for (QStringList words : file.lines()) {
        if (words.value(0) == "papel")
            continue;
        words.removeAll("papeles");
        earlier += words.join(' ');
    }
    ASSERT_TRUE(file.write(earlier));
    ASSERT_THAT(recallConfirmations(file), SizeIs(1));
    ASSERT_THAT(recallConfirmations(file)[0].papers, IsEmpty()) << "written as the earlier version wrote it";

    tellRememberedConfirmations(till);
    EXPECT_EQ(copiesPrinted(), 2);
    for (const report::Document& document : printer.documents)
        EXPECT_FALSE(document.text().startsWith("COPIA")) << document.title.toStdString();
    EXPECT_THAT(recallConfirmations(file), IsEmpty());
}

TEST_F(Acknowledgment, APrinterThatFailsGivesOneWarning) {
    printer.failure = "sin papel";
    // Both copies are asked for with the printer failing, yet the operator is told once and not
    // once per copy.
    printAcknowledgments(till, sale().finances(100, 1, 100, 6).recorded(), 2);
    EXPECT_THAT(person.shown, SizeIs(1));
}

} // namespace
} // namespace pos
