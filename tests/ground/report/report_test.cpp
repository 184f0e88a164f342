/*
 * Exercises document layout, writing to PDF and RTF, and what can be learned afterwards about a
 * printed job, judging files with outside readers such as pdftotext and unrtf. Composer tests
 * check the lines and page sizes of a finished document. Printer tests point the `pdffolder`
 * setting at a scratch folder, hand over the fixture's slip and then look at names, contents and
 * leftovers there. Jobs given to `printLater` run in the background, so a test calls
 * `waitUntilPrinted` before it looks at the final state, and runs Qt's events before it expects a
 * failure callback. Faults set through `file_faults` stay in force until `clear`.
 */
#include "ground/report/composer.hpp"
#include "ground/report/output/drawing.hpp"
#include "ground/report/output/output_file.hpp"
#include "ground/report/output/workstation_printer.hpp"
#include "tests/ground/report/file_faults.hpp"
#include "tests/ground/report/printing_fixture.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/judge.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>

#include <sys/file.h>
#include <sys/stat.h>

namespace {

using namespace report;
using report_tests::Printing;
using testing::ElementsAre;

// Three blocks meet a page 50 high. "uno" with 10 of space fits on page 1. The next block, with 15
// of space between its two lines, no longer fits, so it goes to page 2 undivided, header first.
// The last holds 100 of space, more than a page has, so it gets page 3 to itself and that page
// grows instead of the block being cut.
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
    // The 100 of space plus the block's own text, the header and the footer must all fit, so the
    // page has to end up well above its nominal 50.
    EXPECT_GT(document.pages[2].size.height(), 110);
}

// The text has both kinds of trouble: twenty words that wrap at spaces, and a run of 90 letters
// without a space, too wide for the roll, that has to be broken inside the word. The `\r\n` must
// end a line without leaving a stray carriage return in "fin".
TEST(Composer, AParagraphLosesNothing) {
    const QString words = QString("artículo ").repeated(20) + QString(90, u'W');
    Composer composer("Nota", ticketRoll);
    composer.add(composer.block().paragraph(words + "\r\nfin"));
    const QStringList lines = composer.finish().lines();
    EXPECT_GT(lines.size(), 5);
    EXPECT_EQ(lines.last(), "fin");
    // Spaces are taken out of both sides because a line broken at a space need not keep it. Any
    // other character lost, doubled or moved makes the two differ.
    EXPECT_EQ(lines.join("").remove(u' '), QString(words).remove(u' ') + "fin");
}

// The file name is the clock's time, a dash and the title, where a run of characters unfit for a
// name becomes one dash: "../Retiro 12" turns into "-Retiro-12", hence the double dash after the
// time. The title therefore cannot lead out of the folder. The clock gives both documents the same
// second, so the second one gets "-2".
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
    // pdftotext ends each page with a form feed, so two of them mean that the slip's page break
    // survived.
    EXPECT_EQ(read.output.count(u'\f'), 2);
    EXPECT_THAT(judge("pdffonts", {folder.filePath("20260316-100000--Retiro-12.pdf")}).output, HasText("Inter-Regular"))
        << "a lighter face fades on thermal paper";
}

TEST_F(Printing, WhatTheFolderShowsIsAlwaysAWholeDocument) {
    settings.setLocals("pdffolder", scratch.path("printed"));
    Composer composer("Informe", ticketRoll);
    // Forty blocks, each with 300 of space, make the document long enough to write that the loop
    // below can look at the folder while the work is still going on.
    for (int page = 0; page < 40; ++page)
        composer.add(composer.block().text(QString("renglón ").repeated(30)).space(300));
    workstation.printLater(composer.finish(), [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });

    // A till may be killed at any moment of the writing: whatever it leaves under a document's name must be whole.
    const QDir folder(scratch.path("printed"), "*.pdf");
    const QDeadlineTimer patience(std::chrono::seconds(20));
    // The condition is tested after the body, so the pass that first sees a name also reads the
    // file at once, when a half-written one would still show. The loop ends after that pass.
    for (QStringList seen; seen.isEmpty();) {
        ASSERT_FALSE(patience.hasExpired()) << "the document never came";
        seen = folder.entryList(QDir::Files);
        for (const QString& name : seen) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // A PDF closes with the `%%EOF` marker, so a file cut short lacks it at its end.
            ASSERT_TRUE(file.readAll().trimmed().endsWith("%%EOF")) << "a cut file named " << name.toStdString();
        }
    }
    // Hidden files may be looked for only after the job is over; before that, a passing file could
    // rightly still be there.
    workstation.waitUntilPrinted();
    EXPECT_THAT(QDir(scratch.path("printed")).entryList(QDir::Files | QDir::Hidden),
                ElementsAre("20260316-100000-Informe.pdf"))
        << "nothing is left of the passing name";
    EXPECT_EQ(judge("pdfinfo", {folder.filePath("20260316-100000-Informe.pdf")}).output.count("Pages:"), 1);
}

// Goes through both ways of writing: into a file that has no name until it is complete, which a
// kill leaves no trace of, and under a hidden ".part" name, which a kill leaves behind. A printer
// started later empties the second kind, unless another process holds a lock on it.
TEST_F(Printing, ATillKilledAsItNamesADocumentLeavesNoneAndTheNextOneClearsWhatItWasWriting) {
    const QDir folder(scratch.path("printed"));
    settings.setLocals("pdffolder", folder.path());
    const auto listed = [&] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    const auto killedAsItNames = [&](bool unnamedFiles) {
        ChildProcess till([&](const Channel&) {
            if (!unnamedFiles)
                file_faults::refuseUnnamedFiles();
            // The kill comes at the moment a ".pdf" name is given, when the content is written but
            // the document is not yet visible under its own name.
            file_faults::killWhenNaming(".pdf");
            WorkstationPrinter printer{settings, clock};
            std::ignore = printer.print(slip());
        });
        // A child that ended normally was never killed, and the checks on what it left would then
        // prove nothing.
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
    // `writing` stays open to the end of the test, and the lock with it. That lock is what tells
    // this file from the one above, whose lock went when its process died; closing it early would
    // let a starting printer treat it as abandoned.
    QFile writing(folder.filePath(".20260316-100000-Informe-abc123.part"));
    ASSERT_TRUE(writing.open(QIODevice::WriteOnly));
    ASSERT_EQ(flock(writing.handle(), LOCK_EX), 0) << "as another till does while it writes";

    // Building the printer is enough to start the clearing, and waiting for it makes the folder's
    // state settled before it is listed.
    WorkstationPrinter startedAgain{settings, clock};
    startedAgain.waitUntilPrinted();
    // Five characters are dropped because ".part" has five; the rest of the name is kept, so the
    // remnant can still be matched to its job.
    const QString gone = left[0].chopped(5) + ".gone";
    EXPECT_THAT(listed(), ElementsAre(gone, ".20260316-100000-Informe-abc123.part"))
        << "a document cut by a kill is never finished: nothing prints it again";
    EXPECT_EQ(QFileInfo(folder.filePath(gone)).size(), 0) << "what is kept of it holds nothing";

    // Now the fault is set in the test's own process, so printing by way of a passing name is also
    // seen through to success, with no new ".part" left over.
    file_faults::refuseUnnamedFiles();
    EXPECT_EQ(startedAgain.print(slip()), std::nullopt);
    file_faults::clear();
    EXPECT_THAT(listed(), ElementsAre(gone, ".20260316-100000-Informe-abc123.part", "20260316-100000--Retiro-12.pdf"));
    EXPECT_THAT(judge("pdftotext", {folder.filePath("20260316-100000--Retiro-12.pdf"), "-"}).output,
                HasText("RETIRO DE CAJA"));
}

// The other till's file appears under the wanted name just as the printer is about to take it, so
// a check made beforehand would not have seen it. Taking the name must itself fail if it is in
// use, and the printer then goes on to "-2".
TEST_F(Printing, TwoTillsThatNameADocumentOfOneTitleAtOneInstantKeepBoth) {
    settings.setLocals("pdffolder", scratch.path("printed"));
    const QDir folder(scratch.path("printed"));
    for (const bool unnamedFiles : {true, false}) {
        // The second round needs an empty folder, or the names from the first would push its
        // numbers up.
        QDir(scratch.path("printed")).removeRecursively();
        if (!unnamedFiles)
            file_faults::refuseUnnamedFiles();
        file_faults::anotherTakesFirst(QFile::encodeName(folder.filePath("20260316-100000--Retiro-12.pdf")),
                                       "the other till's");
        EXPECT_EQ(workstation.print(slip()), std::nullopt);
        file_faults::clear();

        // Sorted by name, "-2.pdf" comes before ".pdf" because a dash sorts before a dot.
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
    // Braces and a backslash are RTF's own syntax. Written unescaped, they would close a group and
    // start a control word; escaped, unrtf shows them as plain text.
    document.pages.back().items.emplace_back(Text{{4, 10, 70, 4}, R"(}{\rtf1 \par)", {}});
    ASSERT_EQ(outputFileFor(scratch.path("retiro"), "rtf").print(document), std::nullopt);
    EXPECT_THAT(
        judge("unrtf", {"--html", "--nopict", scratch.path("retiro.rtf")}).output,
        testing::AllOf(HasText("<center>RETIRO DE CAJA"), HasText("A&ntilde;o 2026-03"), HasText(R"(}{\rtf1 \par)")));

    ASSERT_EQ(outputFileFor(scratch.path("retiro")).print(document), std::nullopt);
    EXPECT_THAT(judge("pdftotext", {scratch.path("retiro.pdf"), "-"}).output, HasText("RETIRO DE CAJA"));
    // An empty name falls back to "dummy", and the format is accepted in capitals while the
    // extension comes out in small letters.
    EXPECT_EQ(outputFileFor("", "RTF").path(), "dummy.rtf");
    // `/dev/null` is no directory, so nothing can be created below it, whoever runs the test. The
    // failure must name the file with its extension.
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
        // Two links are laid where output will go: one to a file with content, one to a path that
        // does not exist. Opening either for writing would follow it, overwriting the first target
        // or creating the second.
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
    // Read after both formats have been written, so one look covers each of them.
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "de otro");
}

// Nobody else may put a file in the folder that the printer makes, whatever the umask: another's passing file would
// pass for the proof that a voucher never came out. A spooler may still read it.
TEST_F(Printing, APrintFolderThatThePrinterMakesIsWrittenByNobodyElse) {
    // With a umask of zero nothing is masked out, so the folder gets exactly the permissions that
    // the printer asks for. The umask belongs to the whole process and is put back straight after
    // printing.
    const mode_t before = umask(0);
    settings.setLocals("pdffolder", scratch.path("impresos/caja"));
    EXPECT_EQ(workstation.print(slip()), std::nullopt);
    umask(before);
    // Both levels were missing, so the parent made along the way is held to the same rule as the
    // folder itself.
    for (const QString& folder : {scratch.path("impresos"), scratch.path("impresos/caja")}) {
        EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions())
            << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).permissions() & QFile::ReadOther) << folder.toStdString();
    }
}

TEST_F(Printing, AFailureIsToldAndNeverTakenForSuccess) {
    EXPECT_THAT(workstation.print(slip(), "ninguna").value(), HasText("ninguna"));
    settings.setLocals("pdffolder", "/dev/null/printed");
    // Here the free function `print` turns the printer's failure into a false result and a single
    // message to the person.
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
    // The part before the first '@' is the file's name. Keeping it and replacing the rest with two
    // numbers gives a note whose name matches an existing file but whose proof does not count.
    EXPECT_EQ(workstation.outcomeOf(job.section('@', 0, 0) + "@65024:5631489"), report::Printer::Outcome::Unknown)
        << "a note that names the file by its place on the disk, which another file may have taken";

    // Where names of one title are taken already, only the one that the file takes is heard.
    ASSERT_EQ(workstation.print(slip()), std::nullopt);
    QStringList heard;
    workstation.printLater(slip(), [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); },
                           {.handing = [&heard](const QString& named) {
                               // The plain name and "-2" are in use by now, so the callback must
                               // be called once, with "-3". A call for each attempt would leave a
                               // job noted under a name that belongs to another document.
                               heard << named.section('@', 0, 0);
                               return std::optional<QString>();
                           }});
    workstation.waitUntilPrinted();
    EXPECT_THAT(heard, ElementsAre("20260316-100000--Retiro-12-3.pdf"));
    // Leaves just the first document in the folder, which the count of one further down relies on.
    for (const QString& name : {QString("20260316-100000--Retiro-12-2.pdf"), heard.value(0)})
        ASSERT_TRUE(QFile::remove(QDir(scratch.path("printed")).filePath(name)));

    const QString file = QDir(scratch.path("printed")).filePath("20260316-100000--Retiro-12.pdf");
    QFile another(file); // in the same place on the disk, as a file made where one was removed may be
    // `ReadWrite` opens the existing file instead of making a new one, so name and place on the
    // disk stay the same and just the content changes. Neither of the first two may therefore be
    // enough for `Printed`.
    ASSERT_TRUE(another.open(QIODevice::ReadWrite) && another.resize(0) && another.write("%PDF") > 0);
    another.close();
    EXPECT_EQ(workstation.outcomeOf(job), report::Printer::Outcome::Unknown)
        << "the folder held nothing before it, and may have been emptied since";

    // A text returned from `handing` stops the document before it gets its name; an empty optional
    // lets it go on.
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
        // The third argument sets whose leftovers a printer clears on starting: "CAJA 2" must
        // leave the passing file of "CAJA 1" where it is.
        WorkstationPrinter anotherTill{settings, clock, "CAJA 2"};
        anotherTill.waitUntilPrinted();
        // From the second '@' on, the job holds the name of its passing file, which is how the
        // outcome can be traced to that file.
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(neverNamed.section('@', 2))));
    }
    {
        WorkstationPrinter startedAgain{settings, clock, "CAJA 1"};
        startedAgain.waitUntilPrinted();
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(neverNamed.section('@', 2))));
        EXPECT_EQ(startedAgain.outcomeOf(neverNamed), Printer::Outcome::NotPrinted) << "it cleared the passing file";
    }
    // Asked of a printer that did not do the clearing: the proof lies in the folder, not in the
    // memory of the one that cleared it.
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
    // The failure waits in this thread's event queue, and `failures` stays empty until the events
    // are run.
    QCoreApplication::processEvents();
    EXPECT_THAT(failures, ElementsAre(HasText("no se puede escribir en la carpeta")));
    EXPECT_EQ(workstation.outcomeOf(failed), Printer::Outcome::NotPrinted);

    const QString beforeTheCopy = killedAsItNames();
    // Emptying the folder takes the passing file with it. Without that proof the answer has to be
    // `Unknown`, even from the printer of the job's own workstation.
    ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder)) << "restored from a copy made before it";
    WorkstationPrinter startedAgain{settings, clock, "CAJA 1"};
    EXPECT_EQ(startedAgain.outcomeOf(beforeTheCopy), Printer::Outcome::Unknown);
}

// `print` must not overtake a job already queued: the later call gets "-2", so the queued one had
// its name first.
TEST_F(Printing, ADocumentPrintedLaterKeepsItsTurnAndItsFailureIsToldOnTheCallersThread) {
    settings.setLocals("pdffolder", scratch.path("printed"));
    QStringList failures;
    const auto failed = [&failures](const QString& failure) { failures << failure; };
    workstation.printLater(slip(), failed);
    EXPECT_EQ(workstation.print(slip()), std::nullopt);
    EXPECT_THAT(QDir(scratch.path("printed")).entryList(QDir::Files),
                ElementsAre("20260316-100000--Retiro-12-2.pdf", "20260316-100000--Retiro-12.pdf"))
        << "the one handed over first took the first name";

    // Changed after both documents are out, so the new folder affects the next job alone.
    settings.setLocals("pdffolder", "/dev/null/printed");
    workstation.printLater(slip(), failed);
    workstation.waitUntilPrinted();
    EXPECT_THAT(failures, testing::IsEmpty()) << "told only when the caller's thread runs its events";
    QCoreApplication::processEvents();
    EXPECT_THAT(failures, ElementsAre(HasText("/dev/null/printed")));
}

} // namespace
