/*
 * Drives the screen shown between two customers with scripted key presses, and checks which keys
 * it offers, which jobs it starts and when it closes. A test first arranges the shop, the
 * settings, the session or the clock, then open() runs the screen under the cashier's script. The
 * quick sales go on from there through the shared counter, and control comes back to the same
 * screen. Effects that outlast the screen are then read from the database and the printer.
 */
#include "pos/sale/pipeline/screens/wait_screen.hpp"

#include "ground/core/dates.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/sales/stored_sale.hpp"

namespace pos {
namespace {

const QString title = "Espera por nuevo cliente";

struct WaitScreen : CounterTest {
    // Returns the operator, so that the expected texts and keys can be chained directly onto the
    // opening.
    ScriptedOperator& open() {
        return cashier.starts([&] { runWaitScreen(till); });
    }

    QString offeredKeys() const {
        QStringList names;
        // The order of this list is the order of the names in the result, so expected strings must
        // follow it. F9, Enter and Esc are not asked about and cannot show up.
        for (const ui::Key key : {F2, F7, F8, F10, F11, F12}) {
            if (cashier.isOffered(key))
                names << ui::keyName(key);
        }
        return names.join(u' ');
    }
};

TEST_F(WaitScreen, OffersEachModeItsOwnKeys) {
    open().sees(title).reads("Modo caja").reads("Siguiente cliente...");
    EXPECT_EQ(offeredKeys(), "F2 F7 F8 F10 F11 F12");
    cashier.press(F9).isDone();

    shop.setting("cajaSupervisor", "C");
    open().sees(title).press(F12).sees(title);
    EXPECT_EQ(offeredKeys(), "F2 F7 F8 F10 F11");
    cashier.press(Esc).isDone();

    logInAs(staff::vendor, TillMode::Vendor);
    // Four keys that this mode does not offer are pressed as well: the screen has to stay as it
    // is, without a message.
    open().sees(title).reads("Modo vendedor").press({F7, F8, F11, F12}).sees(title);
    EXPECT_EQ(offeredKeys(), "F2 F10");
}

TEST_F(WaitScreen, ThanksTheCustomerUntilAKeyIsPressedWhichDoesNothingElse) {
    shop.product(100, "YERBA 1KG").price(100);
    open();
    // The 122 entered is the price of 100 with 22 % VAT, which pays the sale in full.
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");

    cashier.sees(title).reads("Gracias por su compra");
    EXPECT_EQ(offeredKeys(), "");
    EXPECT_EQ(statusOf(till, {"TICKAA", 1}), SaleStatus::Confirmed);
    // F9 closed the screen in the first test, but during the thanks it merely brings back the
    // prompt for the next customer.
    cashier.press(F9).sees(title).reads("Siguiente cliente...");
}

TEST_F(WaitScreen, TheInvoiceIsSignedWhileThePaymentIsTakenAndPrintedOnceTheThanksShow) {
    shop.product(100, "YERBA 1KG").price(100);
    open();
    const QDateTime shown = clock.now();
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").reads("Venta TICKAA 1");
    const DocumentKey invoice = fiscalDocumentsOf(till, {"TICKAA", 1}).at(0);
    EXPECT_EQ((*db.find(KVENTA, invoice.type, invoice.number))[KVENTA.kvenStatDG], SigningState::Unsigned);

    // The minute tells two moments apart: the signature must bear the time at which the payment
    // screen came up, the stored row the time at which the sale was completed.
    clock.advance(1min);
    std::optional<size_t> printedBeforeThanks;
    // value_or keeps the count taken at the first repaint, so later repaints, when the invoice is
    // already printed, cannot overwrite the 0 expected below.
    cashier.onPainted([&] { printedBeforeThanks = printedBeforeThanks.value_or(printer.documents.size()); });
    cashier.enters("122").sees(title).reads("Gracias por su compra");
    EXPECT_EQ(printedBeforeThanks, 0);
    EXPECT_EQ(printer.documents.size(), 1);
    const db::Row stored = db.find(KVENTA, invoice.type, invoice.number).value();
    EXPECT_EQ(stored[KVENTA.kvenStatDG], SigningState::Signed);
    EXPECT_EQ(stored[KVENTA.kvenFirmaT], dates::isoMoment(shown));
    EXPECT_EQ(stored[KVENTA.kvenTimeSt], clock.now());
}

TEST_F(WaitScreen, AVendorIsSentBackAfterAnOrderButNotAfterAnEmptySale) {
    shop.product(100, "YERBA 1KG").price(100);
    logInAs(staff::vendor, TillMode::Vendor);
    open();
    // F10 on a sale without lines returns to the prompt and the vendor stays. With one line rung
    // up, the screen closes by itself within the two seconds waited.
    counter.startQuickSale().press(F10).sees(title).reads("Siguiente cliente...");
    counter.startQuickSale().scans("100").press(F10).sees(title).waits(2s).isDone();

    shop.setting("volver", "N");
    open();
    counter.startQuickSale().scans("100").press(F10).sees(title).waits(2s).reads("Siguiente cliente...");
}

TEST_F(WaitScreen, AWrongClockStopsEveryJobEvenTheDimmedOnes) {
    logInAs(staff::vendor, TillMode::Vendor);
    clock.set(QDateTime(QDate(2002, 12, 31), QTime(10, 0)));
    open().sees(title);
    // The list includes F7, F8, F11 and F12, which a vendor is not offered: the date has to be
    // checked before the mode turns a key down.
    for (const ui::Key key : {Enter, F7, F8, F10, F11, F12})
        cashier.press(key).acknowledges("Verifique la fecha del puesto").sees(title);
}

TEST_F(WaitScreen, ClosesWhenAFiscalTypeHasNoRange) {
    // The missing range does not hinder opening. It comes to light when a sale is started, and
    // acknowledging it ends the screen.
    shop.withoutRanges("NCDOT");
    open().sees(title).press(Enter).sees("No existe CAE para NCDOT").acknowledges("Imposible Continuar").isDone();
}

TEST_F(WaitScreen, DoesNotOpenOnAWorkstationThatLostItsUserOrBranch) {
    shop.workstation().boundTo(0);
    open().acknowledges("El puesto ha perdido el Usuario").isDone();
    shop.workstation().branch(0);
    open().acknowledges("El puesto ha perdido la Sucursal").isDone();
}

TEST_F(WaitScreen, OnlyTheSessionsOwnTicketsCountAsPending) {
    // This pending sale belongs to another session, so F7 finds nothing and F12 gets as far as
    // asking for permission. The sale stored further down is the session's own and stops F12 with
    // a message instead.
    StoredSale(till, "202603160090").sells(100, 1, 10).pending();
    open().sees(title).press(F7).acknowledges("No hay ventas pendientes").press(F12);
    supervisorRefuses(Permission::CloseTill).sees(title);

    StoredSale(till, till.session).sells(100, 1, 10).pending();
    cashier.press(F12).sees("Existen ventas pendientes sin confirmar ó anular");
}

} // namespace
} // namespace pos
