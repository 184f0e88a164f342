#include "ground/report/composer.hpp"
#include "ground/report/output/drawing.hpp"
#include "ground/report/output/output_file.hpp"
#include "ground/report/output/print_queue.hpp"
#include "ground/report/output/workstation_printer.hpp"
#include "tests/ground/report/file_faults.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/judge.hpp"
#include "tests/support/print_queue.hpp"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QThread>

#include <sys/file.h>
#include <sys/stat.h>

#include <thread>
#include <tuple>

namespace {

using namespace report;
using testing::ElementsAre;

TEST(Composer, MovesABlockWholeToTheNextPageUnderItsHeader) {
    Composer composer("Listado", {100, 50, 5});
    composer.setHeader([](Block& block, int page) { block.text(QString("Hoja %1").arg(page)); });
    composer.setFooter([](Block& block, int) { block.text("pie"); });
    composer.add(composer.block().text("uno").space(10));
    composer.add(composer.block().figure("dos", "2,00").space(15).text("sigue"));
    composer.add(composer.block().space(100).text("alto"));

    const Document document = composer.finish();
    EXPECT_THAT(document.lines(),
                ElementsAre("Hoja 1", "uno", "pie", "Hoja 2", "dos 2,00", "sigue", "pie", "Hoja 3", "alto", "pie"));
    EXPECT_EQ(document.pages[1].size, QSizeF(100, 50));
    EXPECT_GT(document.pages[2].size.height(), 110);
}

TEST(Composer, AParagraphLosesNothing) {
    const QString words = QString("artículo ").repeated(20) + QString(90, u'W');
    Composer composer("Nota", ticketRoll);
    composer.add(composer.block().paragraph(words + "\r\nfin"));
    const QStringList lines = composer.finish().lines();
    EXPECT_GT(lines.size(), 5);
    EXPECT_EQ(lines.last(), "fin");
    EXPECT_EQ(lines.join("").remove(u' '), QString(words).remove(u' ') + "fin");
}

class Printing : public DatabaseTest {
protected:
    static Document slip() {
        Composer composer("../Retiro 12", ticketRoll);
        composer.add(composer.block().centred("RETIRO DE CAJA", Font{.size = 11, .bold = true}).rule());
        composer.add(composer.block().framed([](Block& inner) { inner.figure("Año 2026-03 10:05", "1.500,00"); }));
        composer.breakPage();
        composer.add(composer.block().text(QString("largo ").repeated(14) + "FIN").image("no picture", {20, 20}));
        return composer.finish();
    }

    /// The job that the document is noted as, once the printer has done with it; `refusal` holds it back.
    QString handsOver(const std::optional<QString>& refusal = std::nullopt) {
        QString job;
        workstation.printLater(slip(), [](const QString&) {}, {.handing = [&job, refusal](const QString& named) {
                                   job = named;
                                   return refusal;
                               }});
        workstation.waitUntilPrinted();
        return job;
    }

    int argc = 0;
    QGuiApplication application{argc, nullptr};
    WorkstationPrinter workstation{settings, clock};
};

TEST_F(Printing, EachDocumentBecomesAPdfOfItsOwnInTheFolder) {
    settings.setLocals("pdffolder", scratch.path("printed"));
    EXPECT_EQ(workstation.print(slip()), std::nullopt);
    EXPECT_EQ(workstation.print(slip()), std::nullopt);

    const QDir folder(scratch.path("printed"));
    ASSERT_THAT(folder.entryList(QDir::Files),
                testing::UnorderedElementsAre("20260316-100000--Retiro-12.pdf", "20260316-100000--Retiro-12-2.pdf"));
    const Verdict read = judge("pdftotext", {"-layout", folder.filePath("20260316-100000--Retiro-12.pdf"), "-"});
    EXPECT_THAT(read.output.simplified(),
                testing::AllOf(HasText("RETIRO DE CAJA Año 2026-03 10:05 1.500,00"), HasText("FIN")));
    EXPECT_EQ(read.output.count(u'\f'), 2);
    EXPECT_THAT(judge("pdffonts", {folder.filePath("20260316-100000--Retiro-12.pdf")}).output, HasText("Inter-Regular"))
        << "a lighter face fades on thermal paper";
}

TEST_F(Printing, WhatTheFolderShowsIsAlwaysAWholeDocument) {
    settings.setLocals("pdffolder", scratch.path("printed"));
    Composer composer("Informe", ticketRoll);
    for (int page = 0; page < 40; ++page)
        composer.add(composer.block().text(QString("renglón ").repeated(30)).space(300));
    workstation.printLater(composer.finish(), [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });

    // A till may be killed at any moment of the writing: whatever it leaves under a document's name must be whole.
    const QDir folder(scratch.path("printed"), "*.pdf");
    const QDeadlineTimer patience(std::chrono::seconds(20));
    for (QStringList seen; seen.isEmpty();) {
        ASSERT_FALSE(patience.hasExpired()) << "the document never came";
        seen = folder.entryList(QDir::Files);
        for (const QString& name : seen) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ASSERT_TRUE(file.readAll().trimmed().endsWith("%%EOF")) << "a cut file named " << name.toStdString();
        }
    }
    workstation.waitUntilPrinted();
    EXPECT_THAT(QDir(scratch.path("printed")).entryList(QDir::Files | QDir::Hidden),
                ElementsAre("20260316-100000-Informe.pdf"))
        << "nothing is left of the passing name";
    EXPECT_EQ(judge("pdfinfo", {folder.filePath("20260316-100000-Informe.pdf")}).output.count("Pages:"), 1);
}

TEST_F(Printing, ATillKilledAsItNamesADocumentLeavesNoneAndTheNextOneClearsWhatItWasWriting) {
    const QDir folder(scratch.path("printed"));
    settings.setLocals("pdffolder", folder.path());
    const auto listed = [&] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    const auto killedAsItNames = [&](bool unnamedFiles) {
        ChildProcess till([&](const Channel&) {
            if (!unnamedFiles)
                file_faults::refuseUnnamedFiles();
            file_faults::killWhenNaming(".pdf");
            WorkstationPrinter printer{settings, clock};
            std::ignore = printer.print(slip());
        });
        EXPECT_FALSE(till.succeeded());
    };

    killedAsItNames(true);
    EXPECT_THAT(listed(), testing::IsEmpty()) << "the file had no name yet";

    // A shared folder may hold no file without a name: the document is written under a passing one.
    killedAsItNames(false);
    const QStringList left = listed();
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0].startsWith(".20260316-100000--Retiro-12-") && left[0].endsWith(".part"))
        << left[0].toStdString();
    QFile writing(folder.filePath(".20260316-100000-Informe-abc123.part"));
    ASSERT_TRUE(writing.open(QIODevice::WriteOnly));
    ASSERT_EQ(flock(writing.handle(), LOCK_EX), 0) << "as another till does while it writes";

    WorkstationPrinter startedAgain{settings, clock};
    startedAgain.waitUntilPrinted();
    const QString gone = left[0].chopped(5) + ".gone";
    EXPECT_THAT(listed(), ElementsAre(gone, ".20260316-100000-Informe-abc123.part"))
        << "a document cut by a kill is never finished: nothing prints it again";
    EXPECT_EQ(QFileInfo(folder.filePath(gone)).size(), 0) << "what is kept of it holds nothing";

    file_faults::refuseUnnamedFiles();
    EXPECT_EQ(startedAgain.print(slip()), std::nullopt);
    file_faults::clear();
    EXPECT_THAT(listed(), ElementsAre(gone, ".20260316-100000-Informe-abc123.part", "20260316-100000--Retiro-12.pdf"));
    EXPECT_THAT(judge("pdftotext", {folder.filePath("20260316-100000--Retiro-12.pdf"), "-"}).output,
                HasText("RETIRO DE CAJA"));
}

TEST_F(Printing, TwoTillsThatNameADocumentOfOneTitleAtOneInstantKeepBoth) {
    settings.setLocals("pdffolder", scratch.path("printed"));
    const QDir folder(scratch.path("printed"));
    for (const bool unnamedFiles : {true, false}) {
        QDir(scratch.path("printed")).removeRecursively();
        if (!unnamedFiles)
            file_faults::refuseUnnamedFiles();
        file_faults::anotherTakesFirst(QFile::encodeName(folder.filePath("20260316-100000--Retiro-12.pdf")),
                                       "the other till's");
        EXPECT_EQ(workstation.print(slip()), std::nullopt);
        file_faults::clear();

        EXPECT_THAT(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                    ElementsAre("20260316-100000--Retiro-12-2.pdf", "20260316-100000--Retiro-12.pdf"));
        QFile others(folder.filePath("20260316-100000--Retiro-12.pdf"));
        ASSERT_TRUE(others.open(QIODevice::ReadOnly));
        EXPECT_EQ(others.readAll(), "the other till's") << "never written over";
        EXPECT_THAT(judge("pdftotext", {folder.filePath("20260316-100000--Retiro-12-2.pdf"), "-"}).output,
                    HasText("RETIRO DE CAJA"));
    }
}

TEST_F(Printing, AnOutputFileTakesTheFormatThatIsNamed) {
    Document document = slip();
    document.pages.back().items.emplace_back(Text{{4, 10, 70, 4}, R"(}{\rtf1 \par)", {}});
    ASSERT_EQ(outputFileFor(scratch.path("retiro"), "rtf").print(document), std::nullopt);
    EXPECT_THAT(
        judge("unrtf", {"--html", "--nopict", scratch.path("retiro.rtf")}).output,
        testing::AllOf(HasText("<center>RETIRO DE CAJA"), HasText("A&ntilde;o 2026-03"), HasText(R"(}{\rtf1 \par)")));

    ASSERT_EQ(outputFileFor(scratch.path("retiro")).print(document), std::nullopt);
    EXPECT_THAT(judge("pdftotext", {scratch.path("retiro.pdf"), "-"}).output, HasText("RETIRO DE CAJA"));
    EXPECT_EQ(outputFileFor("", "RTF").path(), "dummy.rtf");
    EXPECT_THAT(outputFileFor("/dev/null/retiro", "RTF").print(document).value(), HasText("retiro.rtf"));
}

TEST_F(Printing, AnOutputFileReplacesALinkInItsPlaceAndWritesNothingThroughIt) {
    QFile target(scratch.path("ajeno.txt"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("de otro");
    target.close();
    for (const OutputFile::Format format : {OutputFile::Format::Pdf, OutputFile::Format::Rtf}) {
        const QString extension = format == OutputFile::Format::Pdf ? "pdf" : "rtf";
        const QString overFile = scratch.path("informe." + extension);
        const QString overNothing = scratch.path("suelto." + extension);
        ASSERT_TRUE(QFile::link(target.fileName(), overFile));
        ASSERT_TRUE(QFile::link(scratch.path("falta." + extension), overNothing));
        for (const QString& path : {overFile, overNothing}) {
            ASSERT_EQ(OutputFile(path, format).print(slip()), std::nullopt) << path.toStdString();
            EXPECT_FALSE(QFileInfo(path).isSymLink()) << path.toStdString();
            EXPECT_THAT(judge(format == OutputFile::Format::Pdf ? "pdftotext" : "unrtf",
                              format == OutputFile::Format::Pdf ? QStringList{path, "-"} : QStringList{"--text", path})
                            .output,
                        HasText("RETIRO DE CAJA"));
        }
        EXPECT_FALSE(QFile::exists(scratch.path("falta." + extension))) << "nothing made where a link pointed";
    }
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "de otro");
}

// Nobody else may put a file in the folder that the printer makes, whatever the umask: another's passing file would
// pass for the proof that a voucher never came out. A spooler may still read it.
TEST_F(Printing, APrintFolderThatThePrinterMakesIsWrittenByNobodyElse) {
    const mode_t before = umask(0);
    settings.setLocals("pdffolder", scratch.path("impresos/caja"));
    EXPECT_EQ(workstation.print(slip()), std::nullopt);
    umask(before);
    for (const QString& folder : {scratch.path("impresos"), scratch.path("impresos/caja")}) {
        EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions())
            << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).permissions() & QFile::ReadOther) << folder.toStdString();
    }
}

TEST_F(Printing, AFailureIsToldAndNeverTakenForSuccess) {
    EXPECT_THAT(workstation.print(slip(), "ninguna").value(), HasText("ninguna"));
    settings.setLocals("pdffolder", "/dev/null/printed");
    EXPECT_FALSE(print({db, clock, settings, person, workstation, random, "CAJA1"}, slip()));
    EXPECT_THAT(person.shown, ElementsAre(HasText("/dev/null/printed")));
}

// The printer tells, just before a document's file takes its name, the job by which it finds out afterwards whether it
// came out: a file under that name that holds what it wrote, not another that took the name first, as a till that
// shares the folder may, nor one that the system made in the place on the disk of one that never took its name.
TEST_F(Printing, AJobCameOutOnlyIfItsOwnFileHoldsItsName) {
    settings.setLocals("pdffolder", scratch.path("printed"));
    const QString job = handsOver();
    ASSERT_TRUE(job.startsWith("20260316-100000--Retiro-12.pdf@")) << job.toStdString();
    EXPECT_EQ(workstation.outcomeOf(job), report::Printer::Outcome::Printed);
    EXPECT_EQ(workstation.outcomeOf(job.section('@', 0, 0) + "@65024:5631489"), report::Printer::Outcome::Unknown)
        << "a note that names the file by its place on the disk, which another file may have taken";

    // Where names of one title are taken already, only the one that the file takes is heard.
    ASSERT_EQ(workstation.print(slip()), std::nullopt);
    QStringList heard;
    workstation.printLater(slip(), [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); },
                           {.handing = [&heard](const QString& named) {
                               heard << named.section('@', 0, 0);
                               return std::optional<QString>();
                           }});
    workstation.waitUntilPrinted();
    EXPECT_THAT(heard, ElementsAre("20260316-100000--Retiro-12-3.pdf"));
    for (const QString& name : {QString("20260316-100000--Retiro-12-2.pdf"), heard.value(0)})
        ASSERT_TRUE(QFile::remove(QDir(scratch.path("printed")).filePath(name)));

    const QString file = QDir(scratch.path("printed")).filePath("20260316-100000--Retiro-12.pdf");
    QFile another(file); // in the same place on the disk, as a file made where one was removed may be
    ASSERT_TRUE(another.open(QIODevice::ReadWrite) && another.resize(0) && another.write("%PDF") > 0);
    another.close();
    EXPECT_EQ(workstation.outcomeOf(job), report::Printer::Outcome::Unknown)
        << "the folder held nothing before it, and may have been emptied since";

    workstation.printLater(slip(), [](const QString&) {},
                           {.handing = [](const QString&) { return std::optional<QString>("no se puede anotar"); }});
    workstation.waitUntilPrinted();
    EXPECT_EQ(QDir(scratch.path("printed")).entryList(QDir::Files).size(), 1) << "held back, nothing came out";
    settings.setLocals("pdffolder", scratch.path("gone"));
    EXPECT_EQ(workstation.outcomeOf(job), report::Printer::Outcome::Unknown) << "a folder that is not there";
    settings.setLocals("pdffolder", "");
    EXPECT_EQ(workstation.outcomeOf(job), report::Printer::Outcome::Unknown) << "a file, and no folder to look in";
}

// A document's file that the folder does not hold may have been taken away by whatever reads the folder, as a spooler
// takes what comes into it, or the folder emptied or replaced since: unknown, whatever else the folder holds, and the
// voucher is printed again as a copy. It never came out only on the printer's own proof, the passing file that a till
// killed as it named the file left behind: there still, or what the printer of its workstation that started after it
// kept of it, whatever stops it next. The printer of another till that shares the folder leaves it alone.
TEST_F(Printing, ADocumentNeverCameOutOnlyWhereItsOwnPassingFileShowsIt) {
    const QString folder = scratch.path("printed");
    settings.setLocals("pdffolder", folder);
    ASSERT_EQ(workstation.print(slip()), std::nullopt); // the folder holds a document already
    const QString cameOut = handsOver();
    ASSERT_EQ(workstation.outcomeOf(cameOut), Printer::Outcome::Printed);
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(cameOut.section('@', 0, 0))));
    EXPECT_EQ(workstation.outcomeOf(cameOut), Printer::Outcome::Unknown) << "taken away, as a spooler takes it";

    const auto killedAsItNames = [&] { return file_faults::jobKilledAsItNamed(settings, clock, "CAJA 1", slip()); };
    const QString neverNamed = killedAsItNames();
    EXPECT_EQ(workstation.outcomeOf(neverNamed), Printer::Outcome::NotPrinted) << "its passing file is there";
    {
        WorkstationPrinter anotherTill{settings, clock, "CAJA 2"};
        anotherTill.waitUntilPrinted();
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(neverNamed.section('@', 2))));
    }
    {
        WorkstationPrinter startedAgain{settings, clock, "CAJA 1"};
        startedAgain.waitUntilPrinted();
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(neverNamed.section('@', 2))));
        EXPECT_EQ(startedAgain.outcomeOf(neverNamed), Printer::Outcome::NotPrinted) << "it cleared the passing file";
    }
    EXPECT_EQ(workstation.outcomeOf(neverNamed), Printer::Outcome::NotPrinted) << "killed again since";

    // A file that cannot take its name, on a disk that is full, never came out, and what is left of it says so.
    QString failed;
    file_faults::failWhenNaming(".pdf");
    QStringList failures;
    workstation.printLater(slip(), [&failures](const QString& failure) { failures << failure; },
                           {.handing = [&failed](const QString& named) {
                               failed = named;
                               return std::optional<QString>();
                           }});
    workstation.waitUntilPrinted();
    file_faults::clear();
    QCoreApplication::processEvents();
    EXPECT_THAT(failures, ElementsAre(HasText("no se puede escribir en la carpeta")));
    EXPECT_EQ(workstation.outcomeOf(failed), Printer::Outcome::NotPrinted);

    const QString beforeTheCopy = killedAsItNames();
    ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder)) << "restored from a copy made before it";
    WorkstationPrinter startedAgain{settings, clock, "CAJA 1"};
    EXPECT_EQ(startedAgain.outcomeOf(beforeTheCopy), Printer::Outcome::Unknown);
}

/// What a document that the printer heard of, on the system's printer, is noted as.
class OnTheSystemsPrinter : public Printing {
protected:
    static constexpr auto printed = Printer::Outcome::Printed;
    static constexpr auto notPrinted = Printer::Outcome::NotPrinted;
    static constexpr auto unknown = Printer::Outcome::Unknown;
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
                           {.waiting = [&heard](const Printer::Delay& delay) { heard << delay.said; }});
    workstation.waitUntilPrinted();
    QCoreApplication::processEvents();
    EXPECT_THAT(heard, ElementsAre(HasText("la impresora caja está detenida")));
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
    EXPECT_EQ(workstation.outcomeOf(neverHanded), unknown) << "no server";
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
// handed over as not printed.
TEST_F(OnTheSystemsPrinter, AServerThatKeepsOnlyTheNumbersOfFinishedJobsStillTellsOfThem) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    const QString cameOut = handsOver();
    const QString neverHanded = handsOver("no se puede anotar");
    queue.waitUntilFinished();
    for (const QDeadlineTimer patience(30'000); !queue.keepsOnlyNumbersOfFinishedJobs(); QThread::msleep(20))
        ASSERT_FALSE(patience.hasExpired()) << "the server kept every job whole";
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
    EXPECT_EQ(again.failure, "no existe la impresora caja");
    queue.remakes("caja");
    again = attempt();
    EXPECT_EQ(again.result, Handover::Result::Uncertain);
    EXPECT_EQ(again.failure, "la impresora caja ya no puede decir si lo recibió");
    EXPECT_THAT(queue.jobs(), testing::IsEmpty()) << "handed over once, to the queue that is gone";
}

// A print server that answers each question a little after the whole exchange's patience is given longer at each
// attempt: the document that waited for it comes out, once, and the one who handed it over heard that it waited.
TEST_F(OnTheSystemsPrinter, AServerSlowerThanThePatienceGetsTheDocumentAtALaterAttempt) {
    const PrivatePrintQueue queue(scratch.path("queue"));
    if (queue.unavailable())
        GTEST_SKIP() << queue.unavailable()->toStdString();
    tools::PrintServerRelay relay(scratch.path("relay"), PrivatePrintQueue::nowhere(scratch.path("queue")));
    lookForThePrintQueueAgain(scratch.path("relay"));
    relay.delaysAnswers(printServerPatience + std::chrono::milliseconds(100));
    QStringList heard;
    workstation.printLater(slip(), [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); },
                           {.waiting = [&heard](const Printer::Delay& delay) { heard << delay.said; }});
    const QDeadlineTimer patience(std::chrono::minutes(1));
    while (queue.jobs().empty() && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(queue.jobs().size(), 1U) << "while the server is still slow";
    queue.waitUntilFinished();
    relay.delaysAnswers({});
    workstation.waitUntilPrinted();
    QCoreApplication::processEvents();
    EXPECT_EQ(queue.jobs().size(), 1U);
    EXPECT_THAT(heard, ElementsAre(HasText("no responde")));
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
    EXPECT_THAT(account.outcomes, ElementsAre(unknown, unknown, unknown, unknown));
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
    EXPECT_THAT(account.outcomes, ElementsAre(unknown));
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
                    EXPECT_THAT(workstation.account(jobs).outcomes, ElementsAre(unknown));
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

TEST_F(Printing, ADocumentPrintedLaterKeepsItsTurnAndItsFailureIsToldOnTheCallersThread) {
    settings.setLocals("pdffolder", scratch.path("printed"));
    QStringList failures;
    const auto failed = [&failures](const QString& failure) { failures << failure; };
    workstation.printLater(slip(), failed);
    EXPECT_EQ(workstation.print(slip()), std::nullopt);
    EXPECT_THAT(QDir(scratch.path("printed")).entryList(QDir::Files),
                ElementsAre("20260316-100000--Retiro-12-2.pdf", "20260316-100000--Retiro-12.pdf"))
        << "the one handed over first took the first name";

    settings.setLocals("pdffolder", "/dev/null/printed");
    workstation.printLater(slip(), failed);
    workstation.waitUntilPrinted();
    EXPECT_THAT(failures, testing::IsEmpty()) << "told only when the caller's thread runs its events";
    QCoreApplication::processEvents();
    EXPECT_THAT(failures, ElementsAre(HasText("/dev/null/printed")));
}

} // namespace
