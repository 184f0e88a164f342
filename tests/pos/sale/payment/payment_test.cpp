/*
 * Pays one ticket in pesos, dollars or both, and checks what is still owed, what change is due and
 * which rows are stored. The first tests give rows and debts straight to settleAgainstDue; the
 * others open a Payment, pay through payCash, payWith or replace, and compare its stage with the
 * table. Every Payment here is for the same ticket, so one opened later finds the rows of an
 * earlier one unless the test removes them. Change is not a row of its own: it is taken off the
 * cash in pesos or dollars, which can leave a negative amount.
 */
#include "pos/sale/payment/payment.hpp"

#include "schema/money.hpp"
#include "schema/sales.hpp"
#include "tests/support/payment/stored_payments.hpp"
#include "tests/support/shop/till_test.hpp"

namespace pos {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using Stage = Payment::Stage;

const DocumentKey ticket{"TICKAB", 1234567};

PaymentRow pesos(Decimal amount, const QString& type = paper::cash) {
    return {.type = type, .number = "1", .amount = amount};
}

PaymentRow dollars(Decimal amount, const QString& type = paper::cash) {
    return {.type = type, .number = "1", .currency = dollarCurrency, .amount = amount};
}

/// The dollar buys at 39 and sells at 41.
struct Paying : TillTest {
    // The last argument answers the question of how much is delivered. It reads the fixture's
    // field when asked, so a test may set it after opening; left empty, it stands for a question
    // without an answer.
    Payment open(Decimal national, Decimal inDollars = 0) {
        return {till, ticket, {national, inDollars}, [this](Decimal) { return delivered; }};
    }

    // The permission has to be granted before the toggle, which needs it.
    Payment openForLargerDelivery(Decimal national, Decimal inDollars = 0) {
        Payment payment = open(national, inDollars);
        supervisor.grants(Permission::LargerPayment);
        payment.toggleLargerDelivery();
        return payment;
    }

    QString stored() { return storedPayments(till, ticket); }

    std::optional<Decimal> delivered;
};

// A debt in dollars costs 41 pesos each, while a dollar handed over counts for 39. For 1000 pesos
// and 10 dollars that is 1000 + 410 = 1410 pesos, or 1000 / 39 + 10 = 35.64 dollars. Of 1205
// pesos, 205 are left over and buy 5 dollars at 41; of 30 dollars, 20 are left over and pay 780
// pesos at 39.
TEST_F(Paying, EitherCurrencyPaysEitherPartAtTheRateThatFavoursTheShop) {
    struct Case {
        PaymentRows rows;
        Decimal national, dollars, change;
    };
    // The change follows the same rates: 1500 + 2 x 39 - 1410 = 168, and (40 - 35.64) x 39 =
    // 170.04. Once that is stored as negative cash nothing is left to give. A card charged too
    // much yields no change, so of 2000 by card and 30 in cash just the 30 goes back.
    const std::vector<Case> cases{
        {{}, 1410, 35.64_dec, 0},
        {{pesos(400)}, 1010, 25.38_dec, 0},
        {{pesos(1205)}, 205, 5, 0},
        {{pesos(1410)}, 0, 0, 0},
        {{dollars(4)}, 1246, 31.64_dec, 0},
        {{dollars(30)}, 220, 5.64_dec, 0},
        {{pesos(610, paper::collectionOrder), dollars(15)}, 195, 5, 0},
        {{pesos(1500), dollars(2)}, 0, 0, 168},
        {{dollars(40)}, 0, 0, 170.04_dec},
        {{dollars(40), pesos(-170.04_dec)}, 0, 0, 0},
        {{pesos(2000, paper::card), pesos(30)}, 0, 0, 30},
    };
    const DayRates rates(till);
    for (const Case& each : cases) {
        EXPECT_THAT(settleAgainstDue(each.rows, {1000, 10}, rates),
                    FieldsAre(FieldsAre(each.national, each.dollars), each.change))
            << "case " << &each - cases.data();
    }
}

// The remainder is kept exact and rounded for display, so paying the amount asked for leaves
// nothing. In the second group 18,513.012 pesos are owed and 18,513 asked for; after 18,512 there
// is 1.012 left, shown as 1 peso or as 1.012 / 41.20 = 0.02 dollars.
TEST_F(Paying, WhatIsOwedStaysExactFromOneTenderToTheNextAndIsRoundedOnlyWhenAsked) {
    shop.roundsToPesos();
    shop.dollar().buying(39).selling(41.20_dec);
    struct Case {
        AmountsDue due;
        PaymentRows rows;
        Decimal national, dollars;
    };
    // A television of 990.01 dollars beside pesos of goods: the pesos beyond the goods buy dollars at 41.20.
    const std::vector<Case> cases{
        // 638.01 dollars x 41.20 = 26,286.012, less the 7,008 pesos beyond the goods.
        {{2631, 990.01_dec}, {dollars(352, paper::card), pesos(9639)}, 19278, 467.91_dec},
        {{2631, 990.01_dec}, {dollars(352, paper::card), pesos(9639), pesos(19278)}, 0, 0},
        // 653.01 dollars x 41.20 = 26,904.012, less the 8,391 pesos beyond the goods.
        {{865, 990.01_dec}, {dollars(337), pesos(9256, paper::cheque)}, 18513, 449.34_dec},
        {{865, 990.01_dec}, {dollars(337), pesos(9256, paper::cheque), pesos(18512, paper::cheque)}, 1, 0.02_dec},
        {{865, 990.01_dec}, {dollars(337), pesos(9256, paper::cheque), pesos(18513, paper::cheque)}, 0, 0},
    };
    const DayRates rates(till);
    for (const Case& each : cases) {
        EXPECT_THAT(settleAgainstDue(each.rows, each.due, rates), FieldsAre(FieldsAre(each.national, each.dollars), 0))
            << "case " << &each - cases.data();
    }
}

TEST_F(Paying, ACreditInOneCurrencyIsSetAgainstTheDebtInTheOther) {
    // The credit of 10 dollars counts at 41 and leaves 500 - 410 = 90 pesos. Asked for in dollars,
    // the debt is 500 / 39 - 10 = 2.82.
    const Payment inPesos = open(500, -10);
    EXPECT_THAT(inPesos.bill(), FieldsAre(FieldsAre(90, 0), FieldsAre(90, 2.82_dec)));
    EXPECT_EQ(inPesos.currency(), nationalCurrency);

    // Here the 410 pesos of credit cover 10 of the 20 dollars, and the payment starts in dollars
    // because that is what remains.
    const Payment inDollars = open(-410, 20);
    EXPECT_THAT(inDollars.bill(), FieldsAre(FieldsAre(0, 10), FieldsAre(410, 10)));
    EXPECT_EQ(inDollars.currency(), dollarCurrency);

    // 410 pesos against 10 dollars at 41 cancel out, so the ticket is paid without any row.
    EXPECT_EQ(open(410, -10).stage(), Stage::Paid);
    EXPECT_EQ(stored(), "");
}

TEST_F(Paying, ARefundIsRecordedOnceHoweverOftenItIsOpened) {
    // Opening is enough to store the refund, 9 + 41 = 50 pesos as negative cash. The second
    // opening must find that row and not add another.
    open(-9, -1);
    const Payment payment = open(-9, -1);

    EXPECT_EQ(payment.stage(), Stage::GivingChange);
    EXPECT_EQ(payment.change(), Change{50});
    EXPECT_EQ(stored(), "EFEC 1 -50.00");
}

TEST_F(Paying, ASecondCashPaymentReplacesTheFirst) {
    Payment payment = open(100);
    // A payment of 0 leaves no cash behind, so the 60 that follow replace nothing and bring no
    // message; the one message comes with the 120.
    payment.payCash(0);
    payment.payCash(60);
    EXPECT_EQ(payment.missing(), 40);
    payment.payCash(120);

    EXPECT_THAT(person.shown, ElementsAre(HasText("un sólo pago efectivo por moneda")));
    EXPECT_EQ(payment.change(), Change{20});
    // The row holds what stays in the till, 120 - 20 = 100, and not the notes handed over.
    EXPECT_THAT(payment.rows(), ElementsAre(FieldsAre("EFEC", "TICK1B 1234567", 0, 1, 100, today, 0)));
    EXPECT_EQ(db.from(KPAGO).value(KPAGO.kOpFiSucu), till.branch);
}

TEST_F(Paying, ChangeForDollarsIsTakenOffThePesosAndItsRoundingLeavesNothingOwed) {
    shop.roundsToPesos();
    shop.dollar().buying("40.30");
    Payment payment = open(1000);
    payment.payWith(pesos(870, paper::cheque));
    payment.payCash(30);
    payment.switchCurrency();
    // 1000 - 870 - 30 leaves 100 pesos, and 100 / 40.30 = 2.48 dollars.
    EXPECT_EQ(payment.missing(), 2.48_dec);
    payment.payCash(5);

    EXPECT_EQ(payment.stage(), Stage::GivingChange);
    // The change is 5 x 40.30 - 100 = 101.50, rounded to 102. Taken off the 30 in cash it leaves
    // -72, so the rows are worth 999.50: the missing half peso comes from the rounding and must
    // not be asked for.
    EXPECT_EQ(payment.change(), Change{102});
    EXPECT_EQ(stored(), "CHEQ 1 870.00, EFEC 1 -72.00, EFEC 2 5.00");
}

TEST_F(Paying, PayingWhatWasAskedForSettlesWhateverTheExchangeRoundsTo) {
    shop.roundsToPesos();
    shop.dollar().buying("39.45");
    for (const bool inCash : {true, false}) {
        // Both rounds pay the same ticket, so the rows of the first must go before the second
        // opens.
        db.from(KPAGO).remove();
        Payment payment = open(1003);
        payment.payWith(dollars(12, paper::card));
        payment.switchCurrency();
        ASSERT_EQ(payment.missing(), 530); // 12 dollars at 39.45 are 473.40 of the 1,003 pesos
        if (inCash)
            payment.payCash(530);
        else
            payment.payWith(pesos(530, paper::cheque));
        // The exact remainder was 529.60. The 0.40 paid beyond it is neither debt nor change,
        // whether it came in cash or by cheque.
        EXPECT_EQ(payment.stage(), Stage::Paid);
    }
}

TEST_F(Paying, LessThanTenCentsIsNotAskedFor) {
    Payment payment = open(100);
    // Exactly 0.10 is still owed here, and that is enough to go on collecting; the next payment
    // replaces this one and leaves 0.09, which is let go.
    payment.payCash(99.90_dec);
    EXPECT_EQ(payment.stage(), Stage::Collecting);
    payment.payCash(99.91_dec);
    EXPECT_EQ(payment.stage(), Stage::Paid);
}

TEST_F(Paying, CashMayExceedTheDebtByTheLargestBanknoteAtMost) {
    shop.setting("controlPago", "S");
    Payment payment = open(420);
    // The limit is the debt plus the largest banknote, 420 + 2000 = 2420, and is itself accepted.
    // One cent more is refused and stores nothing.
    payment.payCash(2420.01_dec);
    EXPECT_THAT(person.shown,
                ElementsAre("El monto indicado sobrepasa el faltante en más de 2000,00 por lo que no es aceptado."));
    EXPECT_EQ(stored(), "");
    payment.payCash(2420);
    EXPECT_EQ(payment.change(), Change{2000});

    Payment inTwoGoes = open(5000);
    inTwoGoes.payCash(3000);
    // Measured against the 2000 still missing, 5000 would be 3000 too much. The 3000 it replaces
    // has to be counted out first.
    inTwoGoes.payCash(5000);
    EXPECT_EQ(stored(), "EFEC 1 5000.00") << "the cash that is replaced is no excess";

    shop.currency(dollarCurrency).denominations({50});
    Payment unguarded = open(5500);
    unguarded.payCash(9000);
    EXPECT_EQ(unguarded.change(), Change{3500});
}

TEST_F(Paying, CashWhoseChangeNoPaymentHoldsIsRefusedWithNothingStored) {
    const QString tooLarge =
        "El importe de la línea, o el total de la venta con ella, pasa del máximo que se puede registrar";
    // Uncapped, or capped by a table of banknotes that was never filled in.
    db.from(CAMMON).remove();
    for (const char* control : {"N", "S"}) {
        shop.setting("controlPago", control);
        db.from(KPAGO).remove();
        person.shown.clear();
        Payment payment = open(122);
        // Change for dollars is taken off this peso row, so a single cash payment writes two rows.
        // The size of the change has to be checked before either is touched, or the 22 would be
        // altered for a payment that was refused.
        payment.payCash(22);
        payment.switchCurrency();
        payment.payCash(999'999'999); // whose change, 38.999.999.838,93 pesos, no payment can hold
        EXPECT_THAT(person.shown, ElementsAre(tooLarge)) << control;
        EXPECT_EQ(stored(), "EFEC 1 22.00") << control << ": not even in part";
        EXPECT_EQ(payment.stage(), Stage::Collecting) << control;
        EXPECT_EQ(payment.change(), Change{}) << control;

        payment.payCash(5);
        EXPECT_EQ(payment.stage(), Stage::GivingChange) << control << ": the payment goes on";
        // The 100 pesos still owed are 2,56 dollars at 39; the 2,44 dollars over them are 95,16 pesos of change.
        EXPECT_EQ(stored(), "EFEC 1 -73.16, EFEC 2 5.00") << control;
    }
}

TEST_F(Paying, ALargerDeliveryKeepsWhatTheCashierSays) {
    Payment payment = openForLargerDelivery(100);
    // 60 is below the debt, so nothing is asked. The 150 goes beyond it and brings up the
    // question, and without an answer the earlier 60 has to stay.
    payment.payCash(60);
    payment.payCash(150);
    EXPECT_EQ(stored(), "EFEC 1 60.00") << "the question was left unanswered";
    EXPECT_EQ(payment.change(), Change{});

    // Of the 150 handed over 120 are delivered, more than the 100 owed, and 30 go back. Without
    // the larger delivery 50 would.
    delivered = 120;
    payment.payCash(150);
    EXPECT_EQ(stored(), "EFEC 1 120.00");
    EXPECT_EQ(payment.change(), Change{30});
    EXPECT_EQ(auditTrail(db).back(), "Aceptar mayor entrega TICKAB 1234567");
}

TEST_F(Paying, TheRestOfALargerDeliveryOfDollarsGoesBackInDollarsAndLingers) {
    // Only dollars are owed, so the payment starts in dollars and payCash(20) means dollars: 8 are
    // kept and 12 go back.
    Payment payment = openForLargerDelivery(0, 10);
    delivered = 8;
    payment.payCash(20);
    payment.payWith(dollars(2, paper::card));

    EXPECT_EQ(stored(), "CARD 2 2.00, EFEC 2 8.00");
    EXPECT_EQ(payment.change(), (Change{12, dollarCurrency}));
    // The change must be acknowledged three times before the payment counts as paid, even though
    // the card has already covered the last 2 dollars.
    for (int time = 0; time < 3; ++time) {
        EXPECT_EQ(payment.stage(), Stage::GivingChange);
        payment.acknowledgeChange();
    }
    EXPECT_EQ(payment.stage(), Stage::Paid);
}

TEST_F(Paying, TheSamePaperAgainReplacesOnlyAmountAndCurrency) {
    Payment payment = open(1000);
    payment.payWith({paper::cheque, "1234567890123456", 7, nationalCurrency, 100, today});
    // Numbers are kept to fourteen characters, so both cheques are 12345678901234 and count as
    // one. The row takes the new amount and currency but keeps its first date, not the one five
    // days later.
    payment.payWith({paper::cheque, "1234567890123499", 7, dollarCurrency, 10, today.addDays(5)});

    EXPECT_THAT(person.shown, ElementsAre("Modificación de importe para ese papel de pago"));
    EXPECT_THAT(payment.rows(), ElementsAre(FieldsAre("CHEQ", "12345678901234", 7, 2, 10, today, 0)));
    EXPECT_EQ(payment.currency(), dollarCurrency);
    // 1000 / 39 = 25.64 dollars, less the 10 of the cheque.
    EXPECT_EQ(payment.missing(), 15.64_dec);
}

TEST_F(Paying, CashCorrectedIntoDollarsMovesToTheDollarRow) {
    Payment payment = open(390);
    payment.payCash(20);
    // The 20 pesos are gone and not added to the dollars: 20 x 39 = 780 against 390 leaves 390 of
    // change, which the peso row carries as -390.
    payment.replace(payment.rows().front(), dollars(20));

    EXPECT_EQ(stored(), "EFEC 1 -390.00, EFEC 2 20.00");
    EXPECT_EQ(payment.change(), Change{390});
}

TEST_F(Paying, ACorrectionThatFailsOrIsWithdrawnLosesNoPayment) {
    Payment payment = openForLargerDelivery(100);
    payment.payCash(60);
    // The larger amount brings up the question, which has no answer here. That withdraws the
    // correction, and the old row has to survive it.
    payment.replace(payment.rows().front(), pesos(150));
    EXPECT_EQ(stored(), "EFEC 1 60.00");

    // Every INSERT now fails, which stops the correction halfway. The old payment may not be lost
    // with it, so removing and storing have to stand or fall together.
    db.observe([](std::string_view sql) {
        if (sql.starts_with("INSERT"))
            throw std::runtime_error("power cut");
    });
    EXPECT_THROW(payment.replace(payment.rows().front(), pesos(70)), std::runtime_error);
    EXPECT_EQ(stored(), "EFEC 1 60.00");
}

TEST_F(Paying, WithoutTodaysRatesDollarsAreNeitherValuedNorTaken) {
    // A buying rate of 0 counts as no rate. Any debt or credit in dollars then blocks the payment,
    // and the refund of 10 dollars is not stored on opening as it would be otherwise.
    shop.dollar().buying(0);
    EXPECT_EQ(open(100, 10).stage(), Stage::WithoutRates);
    EXPECT_EQ(open(0, -10).stage(), Stage::WithoutRates);
    EXPECT_EQ(stored(), "");

    // A debt in pesos alone can still be paid, but not switched to dollars.
    Payment payment = open(100);
    payment.switchCurrency();
    EXPECT_THAT(person.shown, ElementsAre(HasText("No puede cambiar la moneda")));
    EXPECT_EQ(payment.currency(), nationalCurrency);

    storePayment(till, ticket, dollars(1), till.branch);
    EXPECT_EQ(open(100).stage(), Stage::WithoutRates) << "a dollar paid on another day must not cover it all";
}

} // namespace
} // namespace pos
