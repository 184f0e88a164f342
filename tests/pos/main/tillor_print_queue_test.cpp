#include "ground/report/output/print_queue.hpp"
#include "tests/pos/main/stop_fixture.hpp"
#include "tests/support/print_queue.hpp"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>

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
    const QString session = shop.session(staff::supervisor, today).key();
    for (const KilledAtThePrinter& test : killedAroundTheHandOver) {
        SCOPED_TRACE(test.killed);
        sellsPending();
        settings.setLocals("pdffolder", "");
        const std::size_t queued = queue.jobs().size();
        killedPayingAt(session, test.moment);
        ASSERT_EQ(queue.jobs().size(), queued + (test.cameOut ? 1 : 0));

        const QTemporaryDir vouchers;
        logsInPrintingInto(vouchers.path())
            .sees("El programa se cerró sin terminar una venta.")
            .reads(pos::documentName(ticket) + " quedó confirmada y cobrada: no la cobre otra vez. " +
                   (test.cameOut ? "Se imprime una copia de su comprobante, pues el original pudo haberse impreso."
                                 : "Se imprime su comprobante."))
            .press(Enter);
        goesOnAndLeaves();
        const QStringList printed = voucherTexts(vouchers.path());
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed[0].startsWith("COPIA"), test.cameOut) << printed[0].left(40).toStdString();
        EXPECT_FALSE(remembersAny());
    }
}

// The till is killed as it prints the voucher on the system's printer, once it has noted the job and before it hands
// it over, or once the queue has it; then the print server says nothing as the cashier logs in. The voucher in doubt
// is not printed again as a copy: it waits for the server, told so, and once the server answers, the original of the
// one that the queue never had comes out, and nothing more of the one that came out.
TEST_F(UnansweredAtTheLastStart, AVoucherInDoubtAtASilentServerWaitsForItsProof) {
    const QString paper = scratch.path("paper");
    ASSERT_TRUE(QDir().mkpath(paper));
    const PrivatePrintQueue queue(scratch.path("queue"), {.printsInto = paper});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    const QString session = shop.session(staff::supervisor, today).key();
    queue.printsOn("caja");
    queue.waitUntilFinished();
    for (const KilledAtThePrinter& test : killedAroundTheHandOver) {
        SCOPED_TRACE(test.killed);
        for (const QString& each : QDir(paper).entryList({"*Comprobante*"}, QDir::Files))
            QFile::remove(QDir(paper).filePath(each));
        sellsPending();
        settings.setLocals("pdffolder", "");
        killedPayingAt(session, test.moment);
        queue.waitUntilFinished();
        const auto vouchers = [&] { return printedTexts(paper, "*Comprobante*"); };
        ASSERT_EQ(vouchers().size(), test.cameOut ? 1 : 0);

        queue.hangs();
        db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}});
        startsOnTheSystemsPrinter();
        identifies(counter, "CAJERA")
            .press(F5)
            .sees("La impresora no responde")
            .press(Enter)
            .sees("El programa se cerró sin terminar una venta.")
            .reads(pos::documentName(ticket) + " quedó confirmada y cobrada: no la cobre otra vez. Se imprime su "
                                               "comprobante.")
            .press(Enter);
        if (user.isAt("Creación de sesión de caja"))
            user.sees("Creación de sesión de caja").press(Esc);
        waitsForABox();
        user.sees("No se sabe si salió el comprobante e-Ticket Serie AA Nro. ")
            .reads("la impresora no responde. En cuanto responda saldrá si no había salido")
            .acknowledges("No se sabe si salió");
        queue.answers();
        for (const QDeadlineTimer patience(std::chrono::minutes(1)); remembersAny() && !patience.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        queue.waitUntilFinished();
        EXPECT_FALSE(remembersAny());
        leaves(user);
        const QStringList printed = vouchers();
        ASSERT_EQ(printed.size(), 1) << "once";
        EXPECT_FALSE(printed[0].startsWith("COPIA")) << printed[0].left(40).toStdString();
    }
}

// The queue holds all the jobs it may, behind a stopped printer, and refuses the voucher for now: the till, killed as
// the voucher waits for room, had withdrawn what it noted of it, and the next login prints the original. (Noted as
// handed over, it would be in doubt: the queue has finished no job to witness it.)
TEST_F(UnansweredAtTheLastStart, AVoucherThatAFullQueueRefusedComesOutAsTheOriginalAfterAKill) {
    const PrivatePrintQueue queue(scratch.path("queue"), {.keptJobs = 1, .printerStopped = true});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    queue.printsOn("caja");
    // Killed once it noted the job and before it heard the refusal, the till's note stands: the job that the queue
    // holds witnesses it, and the voucher is proved never to have come out.
    const std::vector<std::pair<PrinterStoppedAt::Moment, const char*>> cases{
        {PrinterStoppedAt::Moment::Refused, "La impresora no pudo imprimir los comprobantes de una venta."},
        {PrinterStoppedAt::Moment::Naming, "El programa se cerró sin terminar una venta."}};
    for (const auto& [moment, heading] : cases) {
        SCOPED_TRACE(heading);
        sellsPending();
        settings.setLocals("pdffolder", "");
        killedPayingAt(shop.session(staff::supervisor, today).key(), moment);
        EXPECT_EQ(queue.jobs().size(), 1U) << "the other program's alone";

        const QTemporaryDir vouchers;
        logsInPrintingInto(vouchers.path())
            .sees(heading)
            .reads(pos::documentName(ticket) + " quedó confirmada y cobrada: no la cobre otra vez. Se imprime su "
                                               "comprobante.")
            .press(Enter);
        goesOnAndLeaves();
        const QStringList printed = voucherTexts(vouchers.path());
        ASSERT_EQ(printed.size(), 1);
        EXPECT_FALSE(printed[0].startsWith("COPIA")) << printed[0].left(40).toStdString();
        EXPECT_FALSE(remembersAny());
    }
}

// The print server hangs, taking connections and answering nothing, as a till starts with four vouchers noted as
// handed to it: the login asks it once, for all of them, and goes on within seconds, the window painted meanwhile, and
// what the cashier types then dropped. Nothing is known of them, and each is printed again as a copy.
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
    db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}});
    startsOnTheServer("pdffolder=" + vouchers.path() + '\n');
    // Meanwhile the login takes nothing: neither the keys that would end it nor those that would open a sale.
    ScriptedOperator& told =
        identifies(counter, "CAJERA").typesDuringTheNextWait({Esc, Enter, F5, "XYZ", Esc}).press(F5);
    told.sees(QString("El programa se cerró sin terminar %1 ventas.").arg(sales)).press(Enter);
    told.sees("Creación de sesión de caja").press(Esc).sees("Espera por nuevo cliente");
    goesOnAndLeaves();
    EXPECT_LT(took.elapsed(), 12'000);
    const QStringList printed = voucherTexts(vouchers.path());
    EXPECT_EQ(printed.size(), sales);
    EXPECT_EQ(printed.filter(QRegularExpression("^COPIA")).size(), sales);
    queue.answers();
}

// The printer is stopped, with no paper or its cover open: the queue takes the sale's voucher and keeps it. The
// cashier is told so, with the reason given as it was stopped, at the login, at the sale, over its thanks, and again at
// every login while the queue is still stopped with the voucher in it, of this run and of the next.
TEST_F(Tillor, AStoppedPrintQueueIsToldAtTheSaleAndAtTheLogin) {
    const PrivatePrintQueue queue(scratch.path("queue"), {.printerStopped = true, .stoppedBecause = "Sin papel"});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    sellsToldAtTheLogin("La impresora caja está detenida (Sin papel): lo que se le manda espera en su cola y no sale "
                        "hasta que vuelva a imprimir. Revise que tenga papel y la tapa cerrada, o avise al técnico.");
    user.sees("El comprobante e-Ticket Serie AA Nro. 1 espera en la cola de la impresora: la impresora caja está "
              "detenida (Sin papel)")
        .reads("Saldrá cuando la impresora vuelva a imprimir")
        .acknowledges("espera en la cola")
        .sees("Espera por nuevo cliente")
        .waits(2s)
        .press(Esc);
    ASSERT_EQ(queue.jobs().size(), 1U);
    EXPECT_FALSE(queue.jobs()[0].finished);
    identifies(counter, "CAJERA").press(F5).sees("La impresora caja está detenida (Sin papel)").press(Enter);
    leaves(user);

    startsOnTheSystemsPrinter();
    leaves(identifies(counter, "CAJERA")
               .press(F5)
               .sees("La impresora caja está detenida")
               .reads("espera en su cola")
               .press(Enter));
}

// The printer is stopped, and the cashier, paid the exact amount, gives the Enter that ends a sale with change as the
// box that says that the voucher waits shows over the sale's thanks: the box stays until she can have read it, and her
// Enter goes on after it to the thanks, which it ends, as it would have without the box. The strip goes on saying that
// the voucher waits, over whatever screen comes, until the printer prints again and the next voucher goes out without
// waiting.
TEST_F(Tillor, TheWarningThatAVoucherWaitsIsReadBeforeAnEnterClosesItAndStaysOnTheStrip) {
    const PrivatePrintQueue queue(scratch.path("queue"), {.printerStopped = true, .stoppedBecause = "Sin papel"});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    sellsToldAtTheLogin("La impresora caja está detenida (Sin papel)");
    const QString waits =
        "El comprobante e-Ticket Serie AA Nro. 1 espera en la cola de la impresora: la impresora caja "
        "está detenida (Sin papel)";
    user.sees(waits).press(Enter).sees(waits).reads("podrá cerrarlo en un momento");
    user.waits(Message::momentToRead).press(Enter).sees("Espera por nuevo cliente").reads("Siguiente cliente");
    EXPECT_THAT(user.strip(), HasText(waits));

    queue.starts();
    ASSERT_TRUE(queue.waitUntilFinished());
    user.press(Enter).sees("El Cliente");
    EXPECT_THAT(user.strip(), HasText(waits)) << "over the next sale's screens";
    user.press(F7).sees("Pasar los productos 2015").scans("100").press(F10).sees("Pago en caja").enters("122");
    for (const QDeadlineTimer patience(std::chrono::minutes(1));
         user.strip().contains(waits) && !patience.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        user.looksAgain();
    }
    EXPECT_THAT(user.strip(), Not(HasText("espera en la cola")));
    EXPECT_FALSE(user.isAtBox());
    leavesAfterTheThanks(user);
}

// The print server hangs, taking connections and answering nothing, as the cashier logs in: she is told so at the
// login, before her first sale, as of a stopped queue, and at every login while it hangs; once it answers, no more.
TEST_F(Tillor, AHangingPrintServerIsToldAtTheLogin) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    queue.hangs();
    startsOnTheSystemsPrinter();
    identifies(counter, "CAJERA")
        .press(F5)
        .sees("La impresora no responde: lo que se le manda espera y sale en cuanto responda. Revise que esté "
              "encendida y conectada, o avise al técnico.")
        .press(Enter)
        .sees("Creación de sesión de caja")
        .types("200")
        .press(Esc)
        .sees("Espera por nuevo cliente")
        .press(Esc);
    identifies(counter, "CAJERA").press(F5).sees("La impresora no responde").press(Enter);
    user.sees("Espera por nuevo cliente").press(Esc);
    queue.answers();
    leaves(identifies(counter, "CAJERA").press(F5));
}

// The queue holds every job until somebody releases it: the sale's voucher waits there, and the cashier is told so
// over the sale's thanks, as of a stopped queue.
TEST_F(Tillor, AJobThatTheQueueHoldsIsToldAtTheSale) {
    const PrivatePrintQueue queue(scratch.path("queue"), {.holdsJobs = true});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    opensHerSessionOnTheSystemsPrinter();
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");
    waitsForABox();
    leavesAfterTheThanks(
        user.sees("El comprobante e-Ticket Serie AA Nro. 1 espera en la cola de la impresora: la impresora caja "
                  "retiene el trabajo hasta que se lo libere")
            .reads("Saldrá cuando se lo libere")
            .acknowledges("espera en la cola"));
    ASSERT_EQ(queue.jobs().size(), 1U);
    EXPECT_FALSE(queue.jobs()[0].finished);
}

// The queue holds all the jobs it may behind a stopped printer, and refuses the sale's voucher for now: the cashier is
// told so over the sale's thanks, and the voucher comes out, once, as soon as the printer prints again.
TEST_F(Tillor, AVoucherThatAFullQueueRefusesIsToldAtTheSaleAndComesOutOnceThereIsRoom) {
    const QString paper = scratch.path("paper");
    ASSERT_TRUE(QDir().mkpath(paper));
    const PrivatePrintQueue queue(
        scratch.path("queue"),
        {.keptJobs = 1, .printerStopped = true, .stoppedBecause = "Sin papel", .printsInto = paper});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    queue.printsOn("caja");
    sellsToldAtTheLogin("La impresora caja está detenida (Sin papel)");
    user.sees("El comprobante e-Ticket Serie AA Nro. 1 todavía no salió: la impresora caja no admite más trabajos por "
              "ahora")
        .reads("Saldrá en cuanto la impresora imprima lo que ya tiene")
        .acknowledges("todavía no salió")
        .sees("Espera por nuevo cliente");

    queue.starts();
    const auto vouchers = [&] { return QDir(paper).entryList({"*Comprobante*"}, QDir::Files); };
    for (const QDeadlineTimer patience(std::chrono::minutes(1)); vouchers().isEmpty() && !patience.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(vouchers().size(), 1);
    leavesAfterTheThanks(user);
    EXPECT_EQ(vouchers().size(), 1) << "once";
}

/// Until the queue has that many jobs, finished, as the print server takes them in its time: a minute at most.
void waitsForJobs(const PrivatePrintQueue& queue, std::size_t count) {
    const QDeadlineTimer patience(std::chrono::minutes(1));
    while (queue.jobs().size() < count && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    queue.waitUntilFinished();
}

// The print server hangs while the cashier sells: she is told within seconds, over the sale's thanks, that the voucher
// has not come out as the printer does not answer, and it comes out, once, when the server answers again. Leaving while
// it hangs again takes seconds: the till says what it could not print, which its next start prints, as the original,
// as the server never had it.
TEST_F(Tillor, APrintServerThatHangsAtTheSaleIsToldAndLeavingTakesSeconds) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    opensHerSessionBehindAHangingServer(queue);
    sellsBehindAHangingServer(1);
    queue.answers();
    waitsForJobs(queue, 1);
    ASSERT_EQ(queue.jobs().size(), 1U);
    EXPECT_TRUE(queue.jobs()[0].finished);

    queue.hangs();
    sellsBehindAHangingServer(2);
    user.alwaysAcknowledges(
        "No se pudo imprimir el comprobante e-Ticket Serie AA Nro. 2 (se imprimirá cuando el programa se inicie de "
        "nuevo): la impresora no responde");
    QElapsedTimer leaving;
    leaving.start();
    user.press(Esc).sees(login).press(Esc).isDone();
    EXPECT_LT(leaving.elapsed(), 8000);
    queue.answers();
    EXPECT_EQ(queue.jobs().size(), 1U);

    const QTemporaryDir vouchers;
    startsOnTheServer("pdffolder=" + vouchers.path() + '\n');
    leaves(identifies(counter, "CAJERA")
               .press(F5)
               .sees("La impresora no pudo imprimir los comprobantes de una venta.")
               .reads("La venta TICKAA 2 quedó confirmada y cobrada")
               .press(Enter));
    const QStringList printed = voucherTexts(vouchers.path());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_FALSE(printed[0].startsWith("COPIA"));
}

// The print server hangs as the supervisor takes cash out: the withdrawal's two slips are told as they wait, as
// vouchers are, in one box over the screen that follows, and both come out, once each, when the server answers again.
TEST_F(Tillor, AWithdrawalsSlipsBehindAHangingServerAreToldAsTheyWait) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    opensHerSessionBehindAHangingServer(queue);
    user.sees("Espera por nuevo cliente").press(F8);
    counter.authorise(pos::Permission::CashWithdrawal, "SUPER", staff::password)
        .sees("Retiro de efectivo")
        .press(Enter)
        .enters("50");
    waitsForABox();
    user.sees("El comprobante 1 del retiro de $ 50,00 de la sesión ")
        .reads("todavía no salió: la impresora no responde. Saldrá en cuanto responda")
        .reads("El comprobante 2 del retiro de $ 50,00 de la sesión ")
        .acknowledges("todavía no salió");
    queue.answers();
    waitsForJobs(queue, 2);
    EXPECT_EQ(queue.jobs().size(), 2U);
    leaves(user);
}

// Three sales behind a print server that hangs, each told at its sale: leaving names in one box each voucher that did
// not go out, and the next start says in one box that the printer failed on them, not that the program stopped, and
// prints each once, as the original, as the server never had them.
TEST_F(Tillor, LeavingWithVouchersThatWaitForTheServerNamesEachInOneBox) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    opensHerSessionBehindAHangingServer(queue);
    for (int voucher = 1; voucher <= 3; ++voucher)
        sellsBehindAHangingServer(voucher);
    user.press(Esc).sees(login).press(Esc);
    user.sees("No se pudo imprimir el comprobante e-Ticket Serie AA Nro. 1 (se imprimirá cuando el programa se inicie")
        .reads("el comprobante e-Ticket Serie AA Nro. 2")
        .reads("el comprobante e-Ticket Serie AA Nro. 3")
        .press(Enter)
        .isDone();
    queue.answers();

    const QTemporaryDir vouchers;
    startsOnTheServer("pdffolder=" + vouchers.path() + '\n');
    ScriptedOperator& told = identifies(counter, "CAJERA")
                                 .press(F5)
                                 .sees("La impresora no pudo imprimir los comprobantes de 3 ventas.")
                                 .reads("La venta TICKAA 1 quedó confirmada y cobrada")
                                 .reads("La venta TICKAA 3 quedó confirmada y cobrada")
                                 .press(Enter);
    leaves(told);
    const QStringList printed = voucherTexts(vouchers.path());
    ASSERT_EQ(printed.size(), 3);
    EXPECT_EQ(printed.filter(QRegularExpression("^COPIA")).size(), 0);
    EXPECT_TRUE(queue.jobs().empty());
}

// A print server that answers a byte at a time, its encryption's handshake too, holds the login and the sale's voucher
// seconds each, as one that says nothing does: the cashier is told at the login that the printer does not answer,
// sells, and is told that the voucher waits for it.
TEST_F(Tillor, APrintServerThatTricklesItsHandshakeHoldsTheLoginAndTheSaleSeconds) {
    const BadPrintServer server(scratch.path("queue"), BadPrintServer::Answers::ARecordAByteAtATime);
    const QByteArray encryption = qgetenv("CUPS_ENCRYPTION");
    qputenv("CUPS_ENCRYPTION", "Always");
    const auto restored = qScopeGuard(
        [&] { encryption.isNull() ? qunsetenv("CUPS_ENCRYPTION") : qputenv("CUPS_ENCRYPTION", encryption); });
    QElapsedTimer took;
    took.start();
    sellsToldAtTheLogin("La impresora no responde");
    user.acknowledges("El comprobante e-Ticket Serie AA Nro. 1 todavía no salió: la impresora no responde");
    EXPECT_LT(took.elapsed(), 15'000);
    user.alwaysAcknowledges("No se pudo imprimir el comprobante e-Ticket Serie AA Nro. 1");
    leavesAfterTheThanks(user);
}

// Two queues on one server: the voucher's job came out on caja, after which oficina printed, so that the newest job
// that the server finished is oficina's. A queue purged, or deleted and made again, lets the voucher's job go with
// every witness of its own, whatever oficina keeps: the next login cannot tell, and prints a copy, never a second
// original.
TEST_F(UnansweredAtTheLastStart, AQueuePurgedBesideAnotherThatKeepsANewerJobPrintsACopy) {
    const PrivatePrintQueue queue(scratch.path("queue"), {.secondQueue = true});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    const QString session = shop.session(staff::supervisor, today).key();
    for (const auto& [what, happens] : queue.waysToLoseTheHistoryOf("caja")) {
        SCOPED_TRACE(what);
        sellsPending();
        settings.setLocals("pdffolder", "");
        queue.printsOn("caja");
        queue.waitUntilFinished();
        queue.printsOn("oficina");
        queue.waitUntilFinished("oficina");
        killedPayingAt(session, PrinterStoppedAt::Moment::Printed);
        queue.waitUntilFinished();
        happens();

        const QTemporaryDir vouchers;
        logsInPrintingInto(vouchers.path()).sees("El programa se cerró sin terminar una venta.").press(Enter);
        goesOnAndLeaves();
        const QStringList printed = voucherTexts(vouchers.path());
        ASSERT_EQ(printed.size(), 1);
        EXPECT_TRUE(printed[0].startsWith("COPIA")) << printed[0].left(40).toStdString();
        EXPECT_FALSE(remembersAny());
    }
}

} // namespace
