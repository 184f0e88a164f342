#include "ground/report/output/drawing.hpp"
#include "ground/report/output/print_queue.hpp"
#include "tests/ground/report/printing_fixture.hpp"
#include "tests/support/print_queue.hpp"
#include "tests/support/printers.hpp"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <limits>
#include <thread>
#include <tuple>

namespace {

using namespace report;
using report_tests::Printing;
using testing::ElementsAre;

/// What a document that the printer heard of, on the system's printer, is noted as.
class OnTheSystemsPrinter : public Printing {
protected:
    static constexpr auto printed = Printer::Outcome::Printed;
    static constexpr auto notPrinted = Printer::Outcome::NotPrinted;
    static constexpr auto unknown = Printer::Outcome::Unknown;
    static constexpr auto unanswered = Printer::Outcome::Unanswered;
};

// The queue keeps every job: one that came out was printed, and one that was noted and never handed over, as by a till
// stopped between the two, was not.
TEST_F(OnTheSystemsPrinter, TheQueueTellsWhatCameOutAndWhatWasNeverHandedOver) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    const QString cameOut = handsOver();
    queue.waitUntilFinished();
    ASSERT_EQ(queue.jobs().size(), 1U);
    EXPECT_TRUE(queue.jobs()[0].name.startsWith("../Retiro 12 ")) << "its title, and a token";
    ASSERT_TRUE(queue.jobs()[0].finished);
    EXPECT_TRUE(cameOut.endsWith(queue.jobs()[0].name)) << cameOut.toStdString();
    EXPECT_EQ(workstation.outcomeOf(cameOut), printed);

    const QString neverHanded = handsOver("no se puede anotar");
    EXPECT_EQ(queue.jobs().size(), 1U) << "held back";
    EXPECT_NE(neverHanded, cameOut) << "each job has a name of its own";
    EXPECT_EQ(workstation.outcomeOf(neverHanded), notPrinted);

    queue.takesANamelessJob();
    ASSERT_EQ(queue.jobs().size(), 2U);
    EXPECT_EQ(workstation.outcomeOf(neverHanded), unknown) << "it may be the job whose name the queue does not say";
    EXPECT_EQ(workstation.outcomeOf(cameOut), printed);
}

// A job that waits its turn comes out: it counts as printed, and once cancelled, as never printed. A queue that is
// stopped keeps it: the one who handed it over hears so, and so does whoever asks the printer.
TEST_F(OnTheSystemsPrinter, AJobThatWaitsWillComeOutUnlessItIsCancelled) {
    const PrivatePrintQueue queue(scratch.path("queue"), {.printerStopped = true});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    QStringList heard;
    workstation.printLater(slip(), [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); },
                           {.waiting = [&heard](const Printer::Delay& delay) { heard << delay.said; },
                            .wentOut = [&heard] { heard << "salió"; }});
    workstation.waitUntilPrinted();
    QCoreApplication::processEvents();
    EXPECT_THAT(heard, ElementsAre(HasText("la impresora caja está detenida"))) << "it waits, and did not go out";
    const std::optional<Printer::Delay> stopped = workstation.account({}).stopped;
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->cause, Printer::Delay::Cause::Stopped);
    EXPECT_THAT(stopped->said, HasText("la impresora caja está detenida"));

    const QString waiting = handsOver();
    ASSERT_EQ(queue.jobs().size(), 2U);
    ASSERT_FALSE(queue.jobs()[1].finished);
    EXPECT_EQ(workstation.outcomeOf(waiting), printed);
    queue.cancel(queue.jobs()[1].number);
    ASSERT_TRUE(queue.jobs()[1].cancelled);
    EXPECT_EQ(workstation.outcomeOf(waiting), notPrinted);
}

// A queue that holds all the jobs it may takes no other until it has printed some: a document that it refuses for now
// waits, its caller hears why and that nothing went out, and it comes out once, as soon as the queue has room. A caller
// that waits for its paper hears that it did not come out.
TEST_F(OnTheSystemsPrinter, ADocumentThatAFullQueueRefusesWaitsAndComesOutOnceThereIsRoom) {
    ASSERT_TRUE(QDir().mkpath(scratch.path("paper")));
    const PrivatePrintQueue queue(scratch.path("queue"),
                                  {.keptJobs = 2, .printerStopped = true, .printsInto = scratch.path("paper")});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    QStringList failures;
    std::vector<Printer::Delay> heard;
    std::atomic<int> handed = 0;
    std::atomic<int> refused = 0;
    for (int n = 0; n < 3; ++n)
        workstation.printLater(slip(), [&failures](const QString& failure) { failures << failure; },
                               {.handing = [&handed](const QString&) -> std::optional<QString> {
                                    ++handed;
                                    return std::nullopt;
                                },
                                .refusedForNow = [&refused] { ++refused; },
                                .waiting = [&heard](const Printer::Delay& delay) { heard.push_back(delay); }});
    const QDeadlineTimer patience(std::chrono::seconds(60));
    while (heard.size() < 3 && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(heard.size(), 3U);
    EXPECT_EQ(heard[2].cause, Printer::Delay::Cause::Full);
    EXPECT_THAT(heard[2].said, HasText("la impresora caja no admite más trabajos por ahora"));
    EXPECT_EQ(queue.jobs().size(), 2U);
    EXPECT_THAT(workstation.print(slip()), testing::Optional(HasText("no admite más trabajos por ahora")));

    queue.starts();
    workstation.waitUntilPrinted();
    queue.waitUntilFinished();
    QCoreApplication::processEvents();
    EXPECT_THAT(failures, testing::IsEmpty());
    EXPECT_EQ(QDir(scratch.path("paper")).entryList(QDir::Files).size(), 3) << "each once";
    EXPECT_GE(refused, 1);
    EXPECT_EQ(handed, 3 + refused) << "each refusal withdraws what was noted, and the next attempt notes it again";
}

// A technician moves the jobs of a jammed printer to another, where they come out: a job is the same job by its
// number, whatever queue holds it now, and its document was printed. Its witness is still the first queue's.
TEST_F(OnTheSystemsPrinter, AJobMovedToAnotherQueueCameOut) {
    const PrivatePrintQueue queue(scratch.path("queue"), {.secondQueue = true});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    handsOver();
    queue.waitUntilFinished();
    queue.stops("Atasco");
    const QString moved = handsOver();
    const QString neverHanded = handsOver("no se puede anotar");
    ASSERT_EQ(queue.jobs().size(), 2U);
    ASSERT_FALSE(queue.jobs()[1].finished);
    queue.moves(queue.jobs()[1].number, "oficina");
    ASSERT_TRUE(queue.waitUntilFinished("oficina"));
    ASSERT_EQ(queue.jobs().size(), 1U) << "gone from its queue";
    EXPECT_EQ(workstation.outcomeOf(moved), printed);
    EXPECT_EQ(workstation.outcomeOf(neverHanded), notPrinted);

    // Handed over again after an answer lost, it is found where it went, and not handed over a second time.
    PaperJob again{
        .queue = "caja", .name = QueuedJob::read(moved)->name, .pdf = "%PDF", .noted = QueuedJob::read(moved)};
    const Handover handed = handToServer(again, {}, false, std::chrono::steady_clock::now() + printServerPatience);
    EXPECT_EQ(handed.result, Handover::Result::Queued);
    EXPECT_EQ(queue.jobs("oficina").size(), 1U);
}

// A queue that holds all the jobs it may, none finished, is witnessed by the newest job that it holds: a document noted
// there and refused, as by a till killed as the queue refused it, is known never to have come out.
TEST_F(OnTheSystemsPrinter, AFullQueueThatFinishedNoJobStillWitnessesADocument) {
    const PrivatePrintQueue queue(scratch.path("queue"), {.keptJobs = 2, .printerStopped = true});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    const QString waiting = handsOver();
    handsOver();
    ASSERT_EQ(queue.jobs().size(), 2U);
    const QString refused = handsOver("no se puede anotar");
    EXPECT_EQ(workstation.outcomeOf(refused), notPrinted);
    EXPECT_EQ(workstation.outcomeOf(waiting), printed) << "it comes out in its turn";
    queue.purges("caja");
    EXPECT_EQ(workstation.outcomeOf(refused), unknown) << "its witness went";
}

// A busy queue finishes many jobs within one second, the server's measure of when each finished: a document noted then
// is witnessed by the newest of them, which the server lets go of last, so that it is still known never to have come
// out until the queue has let go of every job that stood before it.
TEST_F(OnTheSystemsPrinter, ADocumentIsWitnessedByTheNewestOfTheJobsFinishedInOneSecond) {
    constexpr int kept = 40;
    const PrivatePrintQueue queue(scratch.path("queue"), {.keptJobs = kept});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    constexpr int finished = 30;
    queue.hasFinished(finished);
    const QString neverHanded = handsOver("no se puede anotar");
    queue.hasFinished(kept - 3);
    ASSERT_GT(queue.jobs().front().number, finished - 5) << "the oldest finished jobs went to make room";
    EXPECT_EQ(workstation.outcomeOf(neverHanded), notPrinted);
    queue.hasFinished(finished);
    EXPECT_EQ(workstation.outcomeOf(neverHanded), unknown) << "its witness went";
}

// Job numbers end at the largest that a job may have: the server lists its last job once, and what became of each is
// still told.
TEST_F(OnTheSystemsPrinter, JobsNumberedUpToTheLargestNumberAreTold) {
    constexpr int largest = std::numeric_limits<int>::max();
    const PrivatePrintQueue queue(scratch.path("queue"), {.nextJobNumber = largest - 1});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    handsOver();
    const QString last = handsOver();
    queue.waitUntilFinished();
    ASSERT_EQ(queue.jobs().size(), 2U);
    ASSERT_EQ(queue.jobs()[1].number, largest);
    const QString neverHanded = handsOver("no se puede anotar");
    EXPECT_EQ(workstation.outcomeOf(last), printed);
    EXPECT_EQ(workstation.outcomeOf(neverHanded), notPrinted);
}

// A job is known never to have come out while the queue still holds its witness, the job that the server had finished
// last when it was noted: a queue that let that one go since may have let this one go too, and one that had finished
// none cannot tell. Without a queue to ask, nothing is known.
TEST_F(OnTheSystemsPrinter, AJobMissingFromAQueueThatForgetsIsUnknown) {
    QString neverHanded;
    {
        const PrivatePrintQueue queue(scratch.path("queue"), {.keptJobs = 2});
        if (queue.unavailable())
            GTEST_SKIP() << queue.unavailable()->toStdString();
        const QString beforeAnyWasFinished = handsOver("no se puede anotar");
        handsOver();
        queue.waitUntilFinished();
        EXPECT_EQ(workstation.outcomeOf(beforeAnyWasFinished), unknown);

        neverHanded = handsOver("no se puede anotar");
        EXPECT_EQ(workstation.outcomeOf(neverHanded), notPrinted);
        handsOver();
        queue.waitUntilFinished();
        EXPECT_EQ(workstation.outcomeOf(neverHanded), notPrinted) << "its witness is still kept";
        handsOver();
        queue.waitUntilFinished();
        ASSERT_EQ(queue.jobs().size(), 2U);
        EXPECT_EQ(workstation.outcomeOf(neverHanded), unknown) << "its witness went";
    }
    lookForThePrintQueueAgain(PrivatePrintQueue::nowhere(scratch.path("queue")));
    EXPECT_EQ(workstation.outcomeOf(neverHanded), unanswered) << "no server";
}

// However many jobs a server keeps, at its own defaults (500, past which it lets the oldest finished ones go) or all of
// thousands, a job that it keeps tells what became of it: one that came out after all the others was printed, and one
// that was noted and never handed over was not, as the job that the queue had finished last when it was noted is still
// there.
TEST_F(OnTheSystemsPrinter, AServerTellsOfEveryJobThatItKeepsHoweverManyItKeeps) {
    struct Case {
        std::optional<int> kept;
        int finished;
    };
    for (const Case test : {Case{std::nullopt, 499}, Case{std::nullopt, 500}, Case{std::nullopt, 501}, Case{0, 5000}}) {
        SCOPED_TRACE(QString("%1 finished jobs, %2 kept")
                         .arg(test.finished)
                         .arg(test.kept ? QString::number(*test.kept) : "as many as by default")
                         .toStdString());
        // At one place, where the printer's thread looks for its server.
        ASSERT_TRUE(QDir(scratch.path("queue")).removeRecursively());
        const PrivatePrintQueue queue(scratch.path("queue"), {.keptJobs = test.kept});
        if (queue.unavailable())
            GTEST_SKIP() << queue.unavailable()->toStdString();
        queue.hasFinished(test.finished);
        const QString cameOut = handsOver();
        const QString neverHanded = handsOver("no se puede anotar");
        queue.waitUntilFinished();
        ASSERT_GE(queue.jobs().size(), std::size_t(std::min(test.finished, 499)));
        EXPECT_THAT(workstation.account(std::vector{cameOut, neverHanded}).outcomes, ElementsAre(printed, notPrinted));
    }
}

// A moment after a job finishes, the server keeps in memory only its number and state, and reads the rest back from
// its spool only when it is asked for more than it keeps: a job that came out is still told as printed, and one never
// handed over as not printed. Each document asks the queue what it finished last before it is handed over, which would
// read back a job that had finished already: the job that comes out is held until both were noted.
TEST_F(OnTheSystemsPrinter, AServerThatKeepsOnlyTheNumbersOfFinishedJobsStillTellsOfThem) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    handsOver();
    ASSERT_TRUE(queue.waitUntilFinished()) << "the one that the others are noted after";
    queue.holdsJobs();
    const QString cameOut = handsOver();
    const QString neverHanded = handsOver("no se puede anotar");
    ASSERT_EQ(queue.jobs().size(), 2U);
    const int held = queue.jobs()[1].number;
    queue.releases();
    ASSERT_TRUE(queue.waitUntilFinished());
    // It lets the job go at its clock's next second.
    for (const QDeadlineTimer patience(60'000); !queue.keepsOnlyTheNumberOf(held); QThread::msleep(20))
        ASSERT_FALSE(patience.hasExpired()) << "the server kept the job whole";
    EXPECT_THAT(workstation.account(std::vector{cameOut, neverHanded}).outcomes, ElementsAre(printed, notPrinted));
}

// The print server was wiped and started again, or replaced, after the job was noted: it numbers its jobs from 1
// again and keeps every one, but its history does not reach back to the note, and the job may have come out of the
// server before it.
TEST_F(OnTheSystemsPrinter, AServerWhoseHistoryBeganAgainCannotTell) {
    QString neverHanded;
    QString cameOut;
    {
        const PrivatePrintQueue queue(scratch.path("queue"));
        if (queue.unavailable())
            GTEST_SKIP() << queue.unavailable()->toStdString();
        handsOver();
        handsOver();
        queue.waitUntilFinished();
        neverHanded = handsOver("no se puede anotar");
        cameOut = handsOver();
        queue.waitUntilFinished();
        ASSERT_EQ(workstation.outcomeOf(neverHanded), notPrinted);
    }
    ASSERT_TRUE(QDir(scratch.path("queue")).removeRecursively()) << "its spool, cache and state wiped";
    const PrivatePrintQueue again(scratch.path("queue"));
    handsOver();
    again.waitUntilFinished();
    ASSERT_EQ(again.jobs().size(), 1U);
    EXPECT_EQ(again.jobs()[0].number, 1);
    const std::vector<QString> jobs{neverHanded, cameOut};
    EXPECT_THAT(workstation.account(jobs).outcomes, ElementsAre(unknown, unknown));
}

// A document that an earlier attempt may have handed to the server is in doubt at the next attempt, whatever became of
// its queue meanwhile, and never taken for one that did not come out: deleted, the queue can no longer say; made again,
// its history is gone.
TEST_F(OnTheSystemsPrinter, AJobThatMayHaveReachedAQueueGoneSinceIsInDoubtAtTheNextAttempt) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    QByteArray pdf;
    QBuffer drawn(&pdf);
    ASSERT_TRUE(drawn.open(QIODevice::WriteOnly) && writePdf(slip(), drawn));
    PaperJob job{.queue = "caja", .name = QueuedJob::nameFor("Retiro 12"), .pdf = pdf};
    const auto attempt = [&job] {
        return handToServer(job, {}, false, std::chrono::steady_clock::now() + printServerPatience);
    };
    ASSERT_EQ(attempt().result, Handover::Result::Queued);
    queue.waitUntilFinished();
    ASSERT_EQ(queue.jobs().size(), 1U);

    queue.deletes("caja");
    Handover again = attempt();
    EXPECT_EQ(again.result, Handover::Result::Uncertain);
    EXPECT_EQ(again.failure, "la impresora caja ya no puede decir si lo recibió");
    queue.remakes("caja");
    again = attempt();
    EXPECT_EQ(again.result, Handover::Result::Uncertain);
    EXPECT_EQ(again.failure, "la impresora caja ya no puede decir si lo recibió");
    EXPECT_THAT(queue.jobs(), testing::IsEmpty()) << "handed over once, to the queue that is gone";
}

// A print server that answers each question a little after the whole exchange's patience is given longer at each
// attempt: the document that waited for it comes out, once, and the one who handed it over heard that it waited, and
// then that it went out.
TEST_F(OnTheSystemsPrinter, AServerSlowerThanThePatienceGetsTheDocumentAtALaterAttempt) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    tools::PrintServerRelay relay(scratch.path("relay"), PrivatePrintQueue::nowhere(scratch.path("queue")));
    lookForThePrintQueueAgain(scratch.path("relay"));
    relay.delaysAnswers(printServerPatience + std::chrono::milliseconds(100));
    QStringList heard;
    workstation.printLater(slip(), [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); },
                           {.waiting = [&heard](const Printer::Delay& delay) { heard << delay.said; },
                            .wentOut = [&heard] { heard << "salió"; }});
    const QDeadlineTimer patience(std::chrono::minutes(1));
    while (queue.jobs().empty() && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(queue.jobs().size(), 1U) << "while the server is still slow";
    queue.waitUntilFinished();
    relay.delaysAnswers({});
    workstation.waitUntilPrinted();
    QCoreApplication::processEvents();
    EXPECT_EQ(queue.jobs().size(), 1U);
    EXPECT_THAT(heard, ElementsAre(HasText("no responde"), "salió"));
}

// While a document that waits for a server that hangs is tried again, those handed over after it are told at once that
// they wait, and whoever waits for a document gets his answer within one exchange, not once the attempt under way
// ends. The program that ends then waits for the server no longer than it says, and tells what did not come out.
TEST_F(OnTheSystemsPrinter, WhileADocumentIsTriedAgainTheOthersAreToldAtOnceAndACallerWaitsOneExchange) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    tools::PrintServerRelay relay(scratch.path("relay"), PrivatePrintQueue::nowhere(scratch.path("queue")));
    lookForThePrintQueueAgain(scratch.path("relay"));
    queue.hangs();
    std::optional<WorkstationPrinter> printer(std::in_place, settings, clock);
    QStringList heard;
    QStringList failed;
    const auto handsOver = [&](const QString& name) {
        printer->printLater(slip(), [&failed, name](const QString&) { failed << name; },
                            {.waiting = [&heard, name](const Printer::Delay&) { heard << name; }});
    };
    // As the one who handed them over sees it, for a minute at most.
    const auto until = [](const std::function<bool()>& seen) {
        const QDeadlineTimer patience(std::chrono::minutes(1));
        while (!seen() && !patience.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        return seen();
    };
    handsOver("primero");
    ASSERT_TRUE(until([&] { return heard.size() == 1; }));
    ASSERT_TRUE(until([&] { return relay.openConnections() == 0; })) << "its first attempt given up";
    ASSERT_TRUE(until([&] { return relay.openConnections() > 0; })) << "tried again";
    handsOver("segundo");
    handsOver("tercero");
    QCoreApplication::processEvents();
    EXPECT_THAT(heard, ElementsAre("primero", "segundo", "tercero"));
    EXPECT_GT(relay.openConnections(), 0) << "told while the first is tried again";

    QElapsedTimer waited;
    waited.start();
    EXPECT_THAT(printer->print(slip()), testing::Optional(HasText("la impresora no responde")));
    EXPECT_LT(waited.elapsed(), printServerPatience.count() + 2000);

    QElapsedTimer leaving;
    leaving.start();
    printer.reset();
    EXPECT_LT(leaving.elapsed(), WorkstationPrinter::longestWaitAtTheEnd.count() + 1000);
    EXPECT_THAT(failed, ElementsAre("primero", "segundo", "tercero"));
    queue.answers();
}

// A server that takes connections and answers nothing holds the question a few seconds, however many jobs it asks
// about, and then nothing is known of them; what is handed to the printer waits for the server, which is to be told.
TEST_F(OnTheSystemsPrinter, AServerThatHangsIsGivenUpWithinSecondsForEveryJobAtOnce) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    std::vector<QString> jobs;
    for (int n = 0; n < 4; ++n)
        jobs.push_back(handsOver());
    queue.waitUntilFinished();
    ASSERT_THAT(workstation.account(jobs).outcomes, ElementsAre(printed, printed, printed, printed));
    queue.hangs();
    QElapsedTimer asked;
    asked.start();
    const Printer::Account account = workstation.account(jobs);
    EXPECT_LT(asked.elapsed(), 6000);
    EXPECT_THAT(account.outcomes, ElementsAre(unanswered, unanswered, unanswered, unanswered));
    ASSERT_TRUE(account.stopped);
    EXPECT_EQ(account.stopped->cause, Printer::Delay::Cause::Unanswered);
    EXPECT_EQ(account.stopped->said, "la impresora no responde");
    queue.answers();
}

// A server that answers a byte at a time, never silent for long, holds neither the question nor the print longer than
// the exchange's patience: then nothing is known, and the document is not printed.
TEST_F(OnTheSystemsPrinter, AServerThatTricklesIsGivenUpAtTheDeadlineOfTheWholeExchange) {
    const BadPrintServer server(scratch.path("queue"), BadPrintServer::Answers::AByteAtATime);
    const std::vector<QString> jobs{QueuedJob{.queue = "caja", .name = "Comprobante X", .noted = clock.now()}.text()};
    QElapsedTimer asked;
    asked.start();
    const Printer::Account account = workstation.account(jobs);
    EXPECT_THAT(account.outcomes, ElementsAre(unanswered));
    EXPECT_THAT(workstation.print(slip()), testing::Optional(HasText("no responde")));
    EXPECT_LT(asked.elapsed(), 2 * printServerPatience.count() + 2000);
}

// A client that must encrypt, as client.conf's "Encryption Required" or "Always" has it, shakes hands with the server
// before it asks anything: a server that takes the connection and never speaks, one that answers the upgrade to
// encryption a byte at a time, and one that gives the handshake's record a byte at a time, never silent for long, hold
// neither the question nor the print longer than the exchange's patience. Each thread of the library reads the setting
// once, so each exchange asks from one of its own.
TEST_F(OnTheSystemsPrinter, AServerThatNeverEndsItsHandshakeIsGivenUpAtTheDeadlineOfTheWholeExchange) {
    using Answers = BadPrintServer::Answers;
    const std::vector<QString> jobs{QueuedJob{.queue = "caja", .name = "Comprobante X", .noted = clock.now()}.text()};
    const QByteArray encryption = qgetenv("CUPS_ENCRYPTION");
    const auto restored = qScopeGuard(
        [&] { encryption.isNull() ? qunsetenv("CUPS_ENCRYPTION") : qputenv("CUPS_ENCRYPTION", encryption); });
    for (const auto& [answers, encrypting, what] :
         {std::tuple{Answers::Never, "Required", "never a word"},
          std::tuple{Answers::AByteAtATime, "Required", "the upgrade's answer trickled"},
          std::tuple{Answers::ARecordAByteAtATime, "Always", "the handshake trickled"}}) {
        QFile::remove(PrivatePrintQueue::nowhere(scratch.path("queue")));
        const BadPrintServer server(scratch.path("queue"), answers);
        qputenv("CUPS_ENCRYPTION", encrypting);
        for (const bool asked : {true, false}) {
            SCOPED_TRACE(std::string(what) + (asked ? ", asked what became of a job" : ", handed a document"));
            QElapsedTimer took;
            took.start();
            std::thread([&] {
                if (asked)
                    EXPECT_THAT(workstation.account(jobs).outcomes, ElementsAre(unanswered));
                else
                    EXPECT_THAT(workstation.print(slip()), testing::Optional(HasText("no responde")));
            }).join();
            EXPECT_LT(took.elapsed(), printServerPatience.count() + 1500);
        }
    }
}

// The witness is a job of the document's own queue: a server lets one queue's history go at a time, so a queue whose
// jobs were purged, or that was deleted and made again, cannot tell, though another queue of the server kept a job
// newer than the witness.
// A server that restarts as it is asked closes the connection without a word, and answers a moment later: a question,
// which changes nothing, is asked again within the exchange, and tells what it would have told.
TEST_F(OnTheSystemsPrinter, AQuestionThatTheServerHungUpOnIsAskedAgainWithinTheExchange) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    handsOver();
    queue.waitUntilFinished();
    const QString neverHanded = handsOver("no se puede anotar");
    tools::PrintServerRelay relay(scratch.path("relay.sock"), queue.socket());
    lookForThePrintQueueAgain(scratch.path("relay.sock"));
    relay.hangsUp(true);
    std::thread answersAgain([&relay] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        relay.hangsUp(false);
    });
    EXPECT_EQ(workstation.outcomeOf(neverHanded), notPrinted);
    answersAgain.join();
}

// A server whose only printer was deleted says that it has no usual queue: what is handed to it does not come out.
TEST_F(OnTheSystemsPrinter, AServerWithNoUsualQueueSaysSo) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    queue.deletes("caja");
    EXPECT_THAT(workstation.print(slip()), testing::Optional(HasText("no hay una impresora predeterminada")));
}

// A server that closes every connection without a word, as one going down to restart does, does not answer: it has not
// said that it has no usual queue, and what is handed to it waits for it.
TEST_F(OnTheSystemsPrinter, AServerThatHangsUpDoesNotAnswerAndSaysNothingOfItsQueues) {
    const BadPrintServer server(scratch.path("hangs up"), BadPrintServer::Answers::HangsUp);
    EXPECT_THAT(workstation.print(slip()), testing::Optional(HasText("la impresora no responde")));
    QStringList failures;
    std::vector<Printer::Delay> heard;
    {
        WorkstationPrinter waiting{settings, clock};
        waiting.printLater(slip(), [&failures](const QString& failure) { failures << failure; },
                           {.waiting = [&heard](const Printer::Delay& delay) { heard.push_back(delay); }});
        for (const QDeadlineTimer patience(std::chrono::seconds(30)); heard.empty() && !patience.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_EQ(heard.size(), 1U);
        EXPECT_EQ(heard[0].cause, Printer::Delay::Cause::Unanswered);
        EXPECT_THAT(failures, testing::IsEmpty()) << "it waits for the server";
    }
    EXPECT_THAT(failures, ElementsAre(HasText("la impresora no responde"))) << "as the printer ends";
}

TEST_F(OnTheSystemsPrinter, OnlyTheDocumentsOwnQueueWitnessesIt) {
    const PrivatePrintQueue queue(scratch.path("queue"), {.secondQueue = true});
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    for (const auto& [what, happens] : queue.waysToLoseTheHistoryOf("caja")) {
        SCOPED_TRACE(what);
        handsOver();
        queue.printsOn("oficina");
        queue.waitUntilFinished();
        ASSERT_EQ(queue.jobs("oficina").size() > 0 && queue.jobs("oficina").back().finished, true);
        const QString neverHanded = handsOver("no se puede anotar");
        ASSERT_EQ(workstation.outcomeOf(neverHanded), notPrinted);
        happens();
        EXPECT_EQ(workstation.outcomeOf(neverHanded), unknown);
    }
}

// A queue that holds every job until somebody releases it takes the document and prints nothing: the one who handed
// it over hears so, as of a stopped queue, whose reason is told too.
TEST_F(OnTheSystemsPrinter, AHeldJobAndAStoppedQueueAreToldWithTheirReason) {
    struct Case {
        PrintQueueSetUp setUp;
        Printer::Delay::Cause cause;
        const char* said;
    };
    const std::vector<Case> cases{
        {{.holdsJobs = true}, Printer::Delay::Cause::Held, "la impresora caja retiene el trabajo"},
        {{.printerStopped = true, .stoppedBecause = "Sin papel"},
         Printer::Delay::Cause::Stopped,
         "la impresora caja está detenida (Sin papel)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.said);
        const PrivatePrintQueue queue(scratch.path("queue"), test.setUp);
        if (queue.unavailable())
            GTEST_SKIP() << queue.unavailable()->toStdString();
        std::vector<Printer::Delay> heard;
        workstation.printLater(slip(), [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); },
                               {.waiting = [&heard](const Printer::Delay& delay) { heard.push_back(delay); }});
        workstation.waitUntilPrinted();
        QCoreApplication::processEvents();
        ASSERT_EQ(heard.size(), 1U);
        EXPECT_EQ(heard[0].cause, test.cause);
        EXPECT_THAT(heard[0].said, HasText(test.said));
        ASSERT_EQ(queue.jobs().size(), 1U);
        EXPECT_FALSE(queue.jobs()[0].finished);
        QDir(scratch.path("queue")).removeRecursively();
    }
}

// The server hangs once the document is handed over: the one who handed it over hears at once that it waits for the
// server, and the document comes out once the server answers, once. A printer that ends while the server still hangs
// gives it a few seconds, and tells the document's failure.
TEST_F(OnTheSystemsPrinter, ADocumentWaitsForAServerThatHangsAndComesOutOnceItAnswers) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    QStringList failures;
    std::vector<Printer::Delay> heard;
    const auto handsOverWaiting = [&](WorkstationPrinter& printer) {
        printer.printLater(slip(), [&failures](const QString& failure) { failures << failure; },
                           {.waiting = [&heard](const Printer::Delay& delay) { heard.push_back(delay); }});
    };
    queue.hangs();
    handsOverWaiting(workstation);
    const QDeadlineTimer patience(std::chrono::seconds(60));
    while (heard.empty() && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_EQ(heard[0].cause, Printer::Delay::Cause::Unanswered);
    EXPECT_THAT(heard[0].said, HasText("no responde"));
    queue.answers();
    workstation.waitUntilPrinted();
    QCoreApplication::processEvents();
    EXPECT_THAT(failures, testing::IsEmpty());
    queue.waitUntilFinished();
    EXPECT_EQ(queue.jobs().size(), 1U);

    queue.hangs();
    QElapsedTimer ending;
    {
        WorkstationPrinter leaving{settings, clock};
        handsOverWaiting(leaving);
        handsOverWaiting(leaving);
        ending.start();
    }
    EXPECT_LT(ending.elapsed(), 8000);
    EXPECT_THAT(failures, ElementsAre(HasText("no responde"), HasText("no responde")));
    queue.answers();
}

} // namespace
