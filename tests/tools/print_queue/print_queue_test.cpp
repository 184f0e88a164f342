#include "tools/print_queue/print_queue.hpp"

#include <QDir>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using tools::PrintServerRelay;
using tools::PrivatePrintQueue;

/// A queue whose printer puts out what it prints into a folder, and a relay in front of it.
struct FolderPrinter : testing::Test {
    void SetUp() override {
        if (queue.unavailable())
            GTEST_SKIP() << queue.unavailable()->toStdString();
    }

    /// Hands `caja` a document of that name, of 10 KB, over the socket, in a job of its own and then its document;
    /// whether the server said that it took it.
    static bool hands(const QString& socket, const char* name) {
        http_t* http = httpConnect2(socket.toLocal8Bit().constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                    5000, nullptr);
        const int job = cupsCreateJob(http, "caja", name, 0, nullptr);
        bool taken = false;
        if (job > 0 && cupsStartDocument(http, "caja", job, "documento", CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE) {
            const QByteArray document(10'000, 'x');
            cupsWriteRequestData(http, document.constData(), document.size());
            taken = cupsFinishDocument(http, "caja") == IPP_STATUS_OK;
        }
        httpClose(http);
        return taken;
    }

    /// What came out, in the order of the files' names.
    QStringList printed() const {
        queue.waitUntilFinished();
        return QDir(folder.filePath("printed")).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }

    QTemporaryDir folder;
    bool made = QDir(folder.path()).mkpath("printed");
    PrivatePrintQueue queue{folder.filePath("queue"), {.keptJobs = 0, .printsInto = folder.filePath("printed")}};
};

// A restart keeps the jobs' numbers going; one without its history numbers them from 1 again, and its files are told
// apart from the earlier ones of the same numbers.
TEST_F(FolderPrinter, PutsOutEachJobUnderItsNumberAndName) {
    ASSERT_TRUE(hands(queue.socket(), "Comprobante uno"));
    ASSERT_FALSE(queue.restarts(true));
    ASSERT_FALSE(queue.unavailable());
    ASSERT_TRUE(hands(queue.socket(), "Comprobante dos"));
    EXPECT_THAT(printed(), ElementsAre("1-Comprobante-uno.pdf", "2-Comprobante-dos.pdf"));
    EXPECT_EQ(QFile(folder.filePath("printed/1-Comprobante-uno.pdf")).size(), 10'000);

    ASSERT_TRUE(queue.restarts(false));
    EXPECT_THAT(queue.jobs(), IsEmpty());
    ASSERT_TRUE(hands(queue.socket(), "Comprobante tres"));
    EXPECT_THAT(printed(), ElementsAre("1-Comprobante-uno.pdf", "2-Comprobante-dos.pdf", "g1-1-Comprobante-tres.pdf"));
}

// The print library's own question lists 500 jobs at most: every job is listed all the same, and one beyond them that
// has still to print is waited for.
TEST_F(FolderPrinter, ListsEveryJobBeyondWhatOneAnswerHolds) {
    constexpr std::size_t many = 501;
    for (std::size_t n = 0; n < many; ++n)
        queue.takesANamelessJob();
    EXPECT_EQ(queue.jobs().size(), many);
    EXPECT_FALSE(queue.waitUntilFinished("caja", std::chrono::milliseconds(300)));
    queue.purges("caja");
    EXPECT_TRUE(queue.waitUntilFinished());
}

// A stopped printer and one that holds its jobs put nothing out until they are started and released; a printer made
// again is the usual one again, and prints into the folder as before.
TEST_F(FolderPrinter, PrintsWhatWaitedOnceMended) {
    queue.stops("Sin papel");
    ASSERT_TRUE(hands(queue.socket(), "parado"));
    queue.holdsJobs();
    ASSERT_TRUE(hands(queue.socket(), "retenido"));
    EXPECT_THAT(QDir(folder.filePath("printed")).entryList({"*.pdf"}), IsEmpty());
    EXPECT_FALSE(queue.waitUntilFinished("caja", std::chrono::milliseconds(300)));
    queue.starts();
    queue.releases();
    EXPECT_TRUE(queue.waitUntilFinished());
    EXPECT_THAT(printed(), ElementsAre("1-parado.pdf", "2-retenido.pdf"));

    queue.remakes("caja");
    ASSERT_TRUE(hands(queue.socket(), "otra vez"));
    EXPECT_THAT(printed(), ElementsAre("1-parado.pdf", "2-retenido.pdf", "3-otra-vez.pdf"));
}

// The relay passes everything on, and, while it loses answers, the server takes a document whose answer is lost.
TEST_F(FolderPrinter, TheRelayLosesTheAnswerToADocument) {
    PrintServerRelay relay(folder.filePath("relay.sock"), queue.socket());
    ASSERT_TRUE(hands(folder.filePath("relay.sock"), "pasa"));
    relay.losesAnswers(true);
    hands(folder.filePath("relay.sock"), "sin respuesta");
    EXPECT_EQ(relay.answersLost(), 1);
    relay.losesAnswers(false);
    ASSERT_TRUE(hands(folder.filePath("relay.sock"), "con respuesta"));
    EXPECT_THAT(printed(), ElementsAre("1-pasa.pdf", "2-sin-respuesta.pdf", "3-con-respuesta.pdf"));
}

} // namespace
