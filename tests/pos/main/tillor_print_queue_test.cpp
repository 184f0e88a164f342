#include "ground/report/output/print_queue.hpp"
#include "tests/pos/main/stop_fixture.hpp"
#include "tests/support/print_queue.hpp"

#include <QElapsedTimer>

using namespace tillor_tests;

namespace {

// The till is killed as it prints the voucher on the system's printer: once the queue has the job, before the till
// has forgotten the voucher, and once the till has noted the job, before it hands it to the queue. The next login asks
// the queue: it prints a copy of the voucher that came out and the original of the one that the queue never had. (It
// prints them into a folder, to be read.) The queue has printed before the second: one that never printed looks like
// one that forgets every job at once, which cannot tell.
TEST_F(UnansweredAtTheLastStart, TheLoginAsksThePrintQueueBeforeItPrintsACopy) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    struct Case {
        const char* killed;
        PrinterStoppedAt::Moment moment;
        bool cameOut;
    };
    const std::vector<Case> cases{
        {"once the queue has its job", PrinterStoppedAt::Moment::Printed, true},
        {"as it is about to hand its job over", PrinterStoppedAt::Moment::Naming, false},
    };
    const QString session = shop.session(staff::supervisor, today).key();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.killed);
        sellsPending();
        settings.setLocals("pdffolder", "");
        const std::size_t queued = queue.jobs().size();
        killedAtThePrinter(session, test.moment, [&](pos::Till& mine) {
            pos::settlePayment(mine, ticket, session, pos::Printing::VouchersAndAcknowledgment,
                               [&](const std::function<void()>& meanwhile) {
                                   meanwhile();
                                   return pos::PaymentResult::Paid;
                               });
        });
        ASSERT_EQ(queue.jobs().size(), queued + (test.cameOut ? 1 : 0));

        const QTemporaryDir vouchers;
        logsInPrintingInto(vouchers.path())
            .sees("El programa se cerró sin terminar una venta.")
            .reads(pos::documentName(ticket) +
                   " quedó confirmada y cobrada: no la cobre otra vez. Se imprimen sus comprobantes.")
            .press(Enter);
        goesOnAndLeaves();
        const QStringList printed = voucherTexts(vouchers.path());
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed[0].startsWith("COPIA"), test.cameOut) << printed[0].left(40).toStdString();
        EXPECT_FALSE(remembersAny());
    }
}

// The print server hangs, taking connections and answering nothing, as a till starts with four vouchers noted as
// handed to it: the login asks it once, for all of them, and goes on within seconds, the window painted meanwhile.
// Nothing is known of them, and each is printed again as a copy.
TEST_F(UnansweredAtTheLastStart, AHangingPrintServerHoldsTheLoginSecondsWhateverTheVouchers) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    constexpr int sales = 4;
    for (int sale = 0; sale < sales; ++sale) {
        sellsPending();
        pos::handOver(context, ticket);
        const QString job = report::QueuedJob{.queue = "caja",
                                              .name = report::QueuedJob::nameFor("Comprobante"),
                                              .noted = QDateTime::currentDateTimeUtc()}
                                .text();
        ASSERT_TRUE(
            pos::rememberConfirmation(pos::confirmationsFile(context), {ticket, {}, {{documents[0], {}, true, job}}}));
    }
    queue.hangs();
    const QTemporaryDir vouchers;
    QElapsedTimer took;
    took.start();
    user.bearsWaits();
    ScriptedOperator& told = logsInPrintingInto(vouchers.path());
    for (int sale = 0; sale < sales; ++sale)
        told.sees("El programa se cerró sin terminar una venta.").press(Enter);
    goesOnAndLeaves();
    EXPECT_LT(took.elapsed(), 12'000);
    const QStringList printed = voucherTexts(vouchers.path());
    EXPECT_EQ(printed.size(), sales);
    EXPECT_EQ(printed.filter(QRegularExpression("^COPIA")).size(), sales);
    queue.answers();
}

// The printer is stopped, with no paper or its cover open: the queue takes the sale's voucher and keeps it. The
// cashier is told so at the login, at the sale, over its thanks, and again at the next login while the queue is still
// stopped with the voucher in it.
TEST_F(Tillor, AStoppedPrintQueueIsToldAtTheSaleAndAtTheLogin) {
    const PrivatePrintQueue queue(scratch.path("queue"), {.printerStopped = true});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    user.bearsWaits();
    startsOnTheServer();
    identifies(counter, "CAJERA")
        .press(F5)
        .sees("La impresora caja está detenida: lo que se le manda espera en su cola y no sale hasta que vuelva a "
              "imprimir. Revise que tenga papel y la tapa cerrada, o avise al técnico.")
        .press(Enter)
        .sees("Creación de sesión de caja")
        .types("200")
        .press(Esc);
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");
    waitsForABox();
    leavesAfterTheThanks(
        user.sees("El comprobante FCDOTAA 1 espera en la cola de la impresora: la impresora caja está detenida")
            .reads("Saldrá cuando la impresora vuelva a imprimir")
            .press(Enter));
    ASSERT_EQ(queue.jobs().size(), 1U);
    EXPECT_FALSE(queue.jobs()[0].finished);

    startsOnTheServer();
    leaves(identifies(counter, "CAJERA")
               .press(F5)
               .sees("La impresora caja está detenida")
               .reads("espera en su cola")
               .press(Enter));
}

} // namespace
