/*
 * Drives the payment screen key by key, as a cashier would, and checks what it shows, which rows
 * it stores and what it returns. The fixture stores a pending ticket, and each test hands the
 * amounts due to open(), or to start() where a message comes up before the screen does. The
 * scripted operator then types, presses and reads, and result is filled once the screen returns.
 * Till, shop and database are shared within a test, so a second open() works on the same ticket
 * with the rows already stored for it.
 */
#include "pos/sale/payment/screens/payment_screen.hpp"
#include "tools/harness/counter/titles.hpp"

#include "pos/sale/document/sale_header.hpp"
#include "pos/sale/payment/payment_rows.hpp"
#include "pos/till/card_terminal.hpp"
#include "schema/sales.hpp"
#include "tests/support/payment/stored_payments.hpp"
#include "tests/support/till/counter_test.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

const DocumentKey ticket{"TICKAA", 507};
const QString screen = "Pago en caja";
using titles::paperDialog;
const QString list = "Ver todo el pago";

// Replies to each charge with answer and notes the amount it was asked for. A default answer
// counts as a refusal, which the terminal's test relies on for its first charge.
struct ScriptedTerminal final : CardTerminal {
    CardPayment charge(int /*currency*/, Decimal amount) override {
        asked.push_back(amount);
        return answer;
    }
    bool confirm(const QString& /*reference*/) override { return true; }
    void printVoucher() override {}

    CardPayment answer;
    std::vector<Decimal> asked;
};

/// F8 is the card, F9 the cheque and F10 the meal voucher.
struct PaymentScreen : CounterTest {
    PaymentScreen() {
        shop.put(OFTIP, {{OFTIP.OpFiTipo, "TALI"}, {OFTIP.OpFiDesc, "Vale de comida"}});
        shop.put(DBBANC, {{DBBANC.Bco_cod, 1}, {DBBANC.Bco_des, "BANCO DEL SUR"}});
        shop.put(DBBANC, {{DBBANC.Bco_cod, 2}, {DBBANC.Bco_des, "BANCO DEL NORTE"}});
        storeHeader(till, {.key = ticket, .status = SaleStatus::Pending});
    }

    // The job copies the amounts, since it can still be running when start() has returned and its
    // parameters are gone.
    ScriptedOperator& start(Decimal national, Decimal dollars = 0) {
        return cashier.starts([=, this] { result = runPaymentScreen(till, ticket, {national, dollars}); });
    }
    ScriptedOperator& open(Decimal national, Decimal dollars = 0) { return start(national, dollars).sees(screen); }

    // Leaves a row as if it had been paid earlier, with number 55, issuer 1 and national currency.
    // It has to run before open() for the screen to find it there.
    void record(const QString& type, Decimal amount, QDate dueDate = today) {
        storePayment(till, ticket, {type, "55", 1, nationalCurrency, amount, dueDate}, till.branch);
    }

    QString stored() { return storedPayments(till, ticket); }
    QString proposed() const { return cashier.field("Pago efectivo"); }

    std::optional<PaymentResult> result;
};

TEST_F(PaymentScreen, ShowsTheTotalInEitherCurrencyAndProposesWhatIsMissing) {
    // Seen in pesos, the dollars due count at the selling rate: 1000 + 10 x 41 = 1410.
    open(1000, 10).reads("Vale de comida").reads("OTROS...");
    EXPECT_EQ(cashier.field("Total a pagar"), "$ 1.410,00");
    EXPECT_EQ(cashier.field("Venta"), "$ 41,00");
    EXPECT_EQ(cashier.field("Compra"), "$ 39,00");

    cashier.enters("400").press(F2);
    // Seen in dollars, the pesos are divided by the buying rate: 1000 / 39 + 10 = 35,64. After 400
    // pesos of cash, 600 / 39 + 10 = 25,38 is what is missing.
    EXPECT_EQ(cashier.field("Total a pagar"), "U$S 35,64");
    EXPECT_EQ(proposed(), "25,38");
    cashier.press(F11).acknowledges("Opción no válida").press(Tab).isDone();
    EXPECT_EQ(result, PaymentResult::Paid);
    EXPECT_EQ(stored(), "EFEC 1 400.00, EFEC 2 25.38");
}

// As the cashier's page writes numbers: a point before three digits and a comma separates thousands, and one that
// could only separate them, with the comma still missing, is refused rather than read as 1,25.
TEST_F(PaymentScreen, CashTypedWithItsThousandsIsReadWholeOrNotAtAll) {
    open(1000).types("1.250").press(Enter);
    EXPECT_THAT(cashier.strip(), HasText("Número inválido"));
    EXPECT_EQ(stored(), "");
    // The refused text stays in the field, so these keys complete it to 1.250,50. The change is
    // 250,50, and the cash is stored without it, as 1000.
    cashier.types(",50").press(Enter);
    EXPECT_EQ(cashier.field("Devolver"), "$ 250,50");
    cashier.press(Enter).isDone();
    EXPECT_EQ(stored(), "EFEC 1 1000.00");
}

TEST_F(PaymentScreen, EscStartsAfreshWithoutForgettingWhatWasPaid) {
    open(100).enters("60").reads("Ya hay $ 60,00").press(F6);
    supervisorGrants(Permission::LargerPayment).reads("Entrega justa");
    // Esc drops the larger delivery that was just granted, but the 60 are already stored, so 100 -
    // 60 = 40 is proposed.
    cashier.press(Esc).sees(screen).reads("Mayor entrega").doesNotRead("Entrega justa");
    EXPECT_EQ(proposed(), "40,00");
}

TEST_F(PaymentScreen, ASecondAmountOfCashNeverDisplacesTheFirstUnasked) {
    const QString question = "¿Cuánto efectivo recibió en total?";
    const QString replaced = "un sólo pago efectivo por moneda";
    // Leaving the question with Esc keeps the first 50 and discards the 500 just typed.
    open(1224).enters("50").enters("500").sees(question).press(Esc).sees(screen);
    EXPECT_EQ(stored(), "EFEC 1 50.00");
    cashier.enters("500").sees(question).picks("en lugar de los $ 50,00").acknowledges(replaced);
    EXPECT_EQ(stored(), "EFEC 1 500.00");

    // 1224 - 500 = 724. The choice that Enter takes adds this to the 500 instead of replacing
    // them, and still keeps a single cash row of 1224.
    EXPECT_EQ(proposed(), "724,00");
    cashier.press(Enter).sees(question).press(Enter).acknowledges(replaced).isDone();
    EXPECT_EQ(result, PaymentResult::Paid);
    EXPECT_EQ(stored(), "EFEC 1 1224.00");
}

TEST_F(PaymentScreen, ATicketFoundCoveredIsConfirmedWithEsc) {
    record(paper::cheque, 100);
    // The cheque covers the ticket before the screen opens. Enter leaves the screen up, so the
    // cashier has to confirm with Esc.
    open(100).reads("ya está paga").press(Enter).sees(screen).press(Esc).isDone();
    EXPECT_EQ(result, PaymentResult::Paid);
    EXPECT_EQ(stored(), "CHEQ 1 100.00");
}

TEST_F(PaymentScreen, OnceTheChangeIsUpNoCommandActs) {
    shop.setting("VentaPendiente", "N");
    open(100).doesNotRead("Venta pendiente").enters("1500").doesNotRead("Total a pagar");
    // Neither these keys nor a digit disturb the change, 1500 - 100 = 1400. F7 answers with a
    // refusal, and Esc then ends the sale as paid.
    cashier.press({F2, F3, F4, F6, F8, F11, F12}).types("5");
    EXPECT_EQ(cashier.field("Devolver"), "$ 1.400,00");
    cashier.press(F7).acknowledges("No se Permite Dejar la Venta Pendiente").press(Esc).isDone();
    EXPECT_EQ(result, PaymentResult::Paid);
}

TEST_F(PaymentScreen, VoidingTakesASupervisorAndLeavingAYes) {
    open(100).press(F3);
    // Acknowledging the question about leaving the sale pending is not a yes: the screen is still
    // there to take the second F3.
    supervisorRefuses(Permission::VoidSale).press(F7).acknowledges("Dejar la Venta Pendiente ?").press(F3);
    supervisorGrants(Permission::VoidSale).isDone();
    EXPECT_EQ(result, PaymentResult::Void);
    EXPECT_THAT(auditTrail(db), ElementsAre("Anulación de venta")) << "the void, which is the caller's, says the rest";
    EXPECT_EQ(till.voidAllowedBy, staff::supervisor);
}

TEST_F(PaymentScreen, ATicketInDollarsWaitsForTheRates) {
    shop.withoutRates();
    // Uses start(), because the refusal comes instead of the payment screen and open() would wait
    // for its title.
    start(0, 10).acknowledges("Sólo está habilitada la venta en moneda nacional.").isDone();
    EXPECT_EQ(result, PaymentResult::LeftPending);

    // Without rates the currency field stays on pesos even when Right is pressed.
    open(100).press(F9).sees(paperDialog).press({Enter, Enter, Right});
    EXPECT_EQ(cashier.field("Moneda"), "PESO URUGUAYO");
}

TEST_F(PaymentScreen, ALargerDeliveryIsSomePartOfWhatWasHandedOver) {
    const QString refusal = "No puede ingresar un monto igual a cero o mayor";
    open(100).press(F6);
    supervisorGrants(Permission::LargerPayment).enters("150").sees("Aceptar entrega mayor");
    // The limit is the 150 handed over, not the 100 due: 150,01 is one cent too much, and 0 is
    // refused as well. Accepting 120 leaves 150 - 120 = 30 to give back.
    cashier.enters("150,01").acknowledges(refusal).enters("0").acknowledges(refusal).enters("120");
    EXPECT_EQ(cashier.field("Devolver"), "$ 30,00");
    cashier.press(Enter).reads("Devolver").press(Enter).isDone();

    EXPECT_EQ(auditTrail(db).back(), "Acepta entrega       120,00");
    // The entry carries the cashier's code, although a supervisor granted the larger payment.
    EXPECT_EQ(db.from(KAUDTO).where(db::hasPrefix(KAUDTO.kAudTexto, "Acepta e")).value(KAUDTO.UsuaCod), staff::cashier);
}

TEST_F(PaymentScreen, APaperIsCheckedBeforeItIsRecorded) {
    open(100).press(F12).sees("Seleccionar papel de pago");
    EXPECT_THAT(cashier.rows(), ElementsAre("TARJETA", "CHEQUE", "VALE DE COMIDA"));
    cashier.picks("TARJETA").sees("Datos de papel de pago Tarjeta").press(F10);
    // The dialog holds the scanner while it is open; the count at the end shows that it lets go.
    EXPECT_EQ(devices.scannerHolders, 1);

    // Today is 16 March 2026 here, so the 15th is refused and the 20th accepted.
    cashier.press({Enter, Enter, Enter, Enter}).enters("15032026").acknowledges("vencimiento anterior a hoy");
    cashier.press({Up, Down}).enters("20032026").acknowledges("Debe indicar el número del papel de pago");
    EXPECT_EQ(cashier.focus(), "Emisor");
    cashier.press({Enter, Enter}).enters("0").press(F10).acknowledges("No puede tener importe cero");
    // 130 is more than the 100 due, and a paper gives no change. Until the warning is answered
    // with yes, nothing is stored; after it the full 130 are.
    cashier.enters("130").press(Enter).acknowledges("no se devolverá el sobrante");
    EXPECT_EQ(stored(), "");
    cashier.press(F10).answers("no se devolverá el sobrante", Answer::Yes).isDone();

    EXPECT_THAT(paymentsOf(till, ticket),
                ElementsAre(FieldsAre("CARD", "TICKAA    507", 2, 1, 130, QDate(2026, 3, 20), 0)));
    EXPECT_EQ(devices.scannerHolders, 0);
}

TEST_F(PaymentScreen, AMealVoucherFillsItselfIn) {
    shop.setting("Luncheon", "77");
    // F2 has switched the screen to dollars, yet the voucher is stored in currency 1. Its number
    // and its 4,50 come from the scan, its issuer from the setting, and 1000 - 4,50 = 995,50
    // remains.
    open(1000).press({F2, F10}).sees(paperDialog).scans("9999123456789004507").press({Enter, Enter, Enter});

    EXPECT_THAT(paymentsOf(till, ticket), ElementsAre(FieldsAre("TALI", "123456789", 77, 1, 4.5_dec, today, 0)));
    EXPECT_EQ(proposed(), "995,50");
}

TEST_F(PaymentScreen, WhatTheTerminalChargedIsRecordedOnceAndAsItWasCharged) {
    ScriptedTerminal terminal;
    till.cardTerminal = &terminal;
    open(100).press(F8).sees(screen);
    EXPECT_EQ(stored(), "") << "the card was refused";

    terminal.answer = {true, 0, 70, "ORO", "A81"}; // the terminal counts pesos as 0
    cashier.press(F8).sees(paperDialog).press(Enter);
    EXPECT_EQ(cashier.focus(), "Vencimiento");
    // Esc in the dialog does not undo a charge already made, and opening the row from the list
    // does not charge again: one row, and just the two requests made with F8.
    cashier.press(Esc).press(F4).sees(list).press(Enter).sees(paperDialog).press(Esc);

    EXPECT_THAT(paymentsOf(till, ticket), ElementsAre(FieldsAre("CARD", "A81", 2, 1, 70, today, 0)));
    EXPECT_THAT(terminal.asked, ElementsAre(100, 100));
}

TEST_F(PaymentScreen, TheListChangesAndDeletesAllButCollectionRows) {
    record(paper::collectionOrder, 10);
    // This update has no filter, so it must come before the cheque is stored, or the cheque would
    // become a collection row too.
    db.from(KPAGO).update({{KPAGO.kOpfiCobro, 10}});
    record(paper::cheque, 50, today.addDays(-1));
    open(100).enters("20").press(F4).sees(list);
    EXPECT_THAT(cashier.rows(), ElementsAre("CHEQ | 55 | 1 | 1 | $ | 50,00 | 15/03/2026", HasText("EFEC")));

    cashier.press(Enter).sees(paperDialog).types("56");
    EXPECT_EQ(stored(), "CHEQ 1 50.00, COBR 1 10.00, EFEC 1 20.00");
    // The new number is accepted although the cheque's date has passed, which a newly entered
    // paper would not be allowed.
    cashier.press(F10);
    EXPECT_EQ(cashier.currentRow(), "CHEQ | 56 | 1 | 1 | $ | 50,00 | 15/03/2026");

    cashier.press({F8, F8, F8, Enter}).sees(list).press(Esc);
    // The collection row was not in the list to be deleted, so it still covers 10 of the 100.
    EXPECT_EQ(stored(), "COBR 1 10.00");
    EXPECT_EQ(proposed(), "90,00");
}

TEST_F(PaymentScreen, ACreditCorrectedInTheListGivesChangeLikeCash) {
    record(paper::containers, 30);
    open(100).press(F4).sees(list).press(Enter).sees(paperDialog).press({Enter, Enter, Enter}).enters("150");
    // A credit raised above the total asks first. Of the 150, 50 go back as change and the row is
    // stored as 100.
    cashier.press(Enter).answers("cifra mayor", Answer::Yes);
    EXPECT_EQ(cashier.field("Devolver"), "$ 50,00");
    cashier.press(Enter).reads("Devolver").press(Enter).isDone();
    EXPECT_EQ(stored(), "ENVA 1 100.00");
}

} // namespace
} // namespace pos
