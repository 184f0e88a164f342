#include "tests/pos/main/stop_fixture.hpp"
#include "tests/support/print_queue.hpp"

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

} // namespace
