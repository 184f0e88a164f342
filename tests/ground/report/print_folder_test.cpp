#include "ground/report/composer.hpp"
#include "ground/report/output/workstation_printer.hpp"
#include "ground/system/new_file.hpp"
#include "tests/ground/report/file_faults.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/foreign_files.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace report;
using testing::ElementsAre;

/// What a print folder holds and proves, whatever another user of the machine puts in it.
class PrintFolder : public DatabaseTest {
protected:
    PrintFolder() {
        settings.setLocals("pdffolder", folder.path());
        EXPECT_EQ(workstation.print(slip()), std::nullopt) << "the printer makes its folder";
    }

    static Document slip() {
        Composer composer("Retiro", ticketRoll);
        composer.add(composer.block().centred("RETIRO DE CAJA"));
        return composer.finish();
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    /// The job of a voucher whose till was killed as it named its file, which its passing file shows never came out.
    QString killedAsItNames() { return file_faults::jobKilledAsItNamed(settings, clock, "CAJA1", slip()); }

    /// The job of a voucher whose till, on a file system that cannot rename without replacing, `kill` armed to die as
    /// it gave a file a name that ends in ".pdf".
    QString killedWhereRenamesReplace(void (*kill)(const QByteArray& suffix)) {
        ChildProcess till([&](const Channel& test) {
            file_faults::refuseUnnamedFiles();
            file_faults::refuseRenamesThatDoNotReplace();
            kill(".pdf");
            WorkstationPrinter killed{settings, clock, "CAJA1"};
            killed.printLater(slip(), [](const QString&) {}, {.handing = [&test](const QString& named) {
                                  test.send(named);
                                  return std::optional<QString>();
                              }});
            killed.waitUntilPrinted();
        });
        QString job = till.receive();
        EXPECT_FALSE(till.succeeded());
        return job;
    }

    /// The job of a voucher that came out.
    QString printed() {
        QString job;
        workstation.printLater(slip(), [](const QString&) {}, {.handing = [&job](const QString& named) {
                                   job = named;
                                   return std::optional<QString>();
                               }});
        workstation.waitUntilPrinted();
        return job;
    }

    /// As a till that starts does.
    void tillStarts(const QString& workstationName = "CAJA1") {
        WorkstationPrinter started{settings, clock, workstationName};
        started.waitUntilPrinted();
    }

    static void write(const QString& file, const QByteArray& content) {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(content) == content.size());
    }

    static QByteArray read(const QString& file) {
        QFile opened(file);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    }

    int argc = 0;
    QGuiApplication application{argc, nullptr};
    WorkstationPrinter workstation{settings, clock, "CAJA1"};
    QDir folder{scratch.path("impresos")};
};

// Another user of the machine, who may write in the folder, names links as a killed till's passing files, to the shop's
// database and its settings, which he can neither read nor write: a till that starts empties nothing through them,
// renames none of them, and tells each; none proves that a voucher never came out. A second name of a file of the
// shop's is no passing file either.
TEST_F(PrintFolder, ALinkUnderAPassingNameHasNothingEmptiedThroughIt) {
    const QString shop = scratch.path("tienda.db");
    const QString settingsFile = scratch.path("kavpos.ini");
    write(shop, "las filas de la tienda");
    write(settingsFile, "dbpassword=Secreta9\n");
    const QStringList links{".20260103-x-1.part", ".CAJA1~y-2.part", ".CAJA1~z-3.gone"};
    ASSERT_TRUE(QFile::link(shop, path(links[0])));
    ASSERT_TRUE(QFile::link(settingsFile, path(links[1])));
    ASSERT_TRUE(QFile::link(shop, path(links[2])));
    const QString secondName = ".CAJA1~w-4.part";
    ASSERT_EQ(::link(QFile::encodeName(settingsFile).constData(), QFile::encodeName(path(secondName)).constData()), 0);

    tillStarts();
    tillStarts("CAJA2");
    EXPECT_EQ(read(shop), "las filas de la tienda");
    EXPECT_EQ(read(settingsFile), "dbpassword=Secreta9\n");
    for (const QString& link : links)
        EXPECT_TRUE(QFileInfo(path(link)).isSymLink()) << link.toStdString() << " is left where it was";
    EXPECT_TRUE(QFile::exists(path(secondName)));
    EXPECT_THAT(QDir(folder.path(), "*.gone", QDir::Name, QDir::Files | QDir::Hidden).entryList(),
                ElementsAre(links[2]));
    EXPECT_THAT(os::linksUnderPassingNames(folder.path()), ElementsAre(links[0], secondName, links[1], links[2]));

    for (const QString& link : {links[0], secondName})
        EXPECT_EQ(workstation.outcomeOf("20260316-100000-Retiro.pdf@" + QString(64, '0') + '@' + link),
                  Printer::Outcome::Unknown)
            << link.toStdString();
}

// Whoever else may rename files in the folder, through its group, as anybody, or as its owner, can give a voucher
// that came out the passing name that its job recorded, or the name that says what became of it: nothing there shows
// that a voucher never came out, and it is printed again as a copy.
TEST_F(PrintFolder, AFolderThatAnotherMayWriteProvesNothing) {
    const QString neverNamed = killedAsItNames();
    ASSERT_EQ(workstation.outcomeOf(neverNamed), Printer::Outcome::NotPrinted);
    const QString cameOut = printed();
    const QString passing = cameOut.section('@', 2);
    const QString gone = passing.chopped(5) + ".gone";
    ASSERT_TRUE(QFile::rename(path(cameOut.section('@', 0, 0)), path(passing))) << "renamed as another would";

    struct Opening {
        const char* what;
        mode_t mode;
        bool anotherOwns;
    };
    const std::vector<Opening> openings{
        {"written by anybody", 0777, false}, {"written by its group", 0775, false}, {"another's", 0755, true}};
    const passwd* nobody = getpwnam("nobody");
    const QByteArray opened = QFile::encodeName(folder.path());
    QString renamed = passing;
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.what);
        if (opening.anotherOwns && (geteuid() != 0 || nobody == nullptr))
            continue; // only the superuser gives a folder away
        ASSERT_EQ(::chmod(opened.constData(), opening.mode), 0);
        if (opening.anotherOwns) {
            ASSERT_EQ(::chown(opened.constData(), nobody->pw_uid, static_cast<gid_t>(-1)), 0);
        }
        for (const QString& name : {passing, gone}) {
            ASSERT_TRUE(renamed == name || QFile::rename(path(renamed), path(name)));
            renamed = name;
            EXPECT_EQ(workstation.outcomeOf(cameOut), Printer::Outcome::Unknown) << name.toStdString();
        }
        EXPECT_EQ(workstation.outcomeOf(neverNamed), Printer::Outcome::Unknown);
        ASSERT_EQ(::chown(opened.constData(), geteuid(), static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(opened.constData(), 0755), 0);
        EXPECT_EQ(workstation.outcomeOf(neverNamed), Printer::Outcome::NotPrinted) << "its owner's alone again";
    }

    // Whoever may write in the folder above may rename this one away and put his own in its place, unless that folder
    // lets nobody rename what is not his, as the system's temporary folder does.
    const QByteArray above = QFile::encodeName(QFileInfo(folder.path()).path());
    struct stat was {};
    ASSERT_EQ(::stat(above.constData(), &was), 0);
    ASSERT_EQ(::chmod(above.constData(), 0777), 0);
    EXPECT_EQ(workstation.outcomeOf(neverNamed), Printer::Outcome::Unknown) << "the folder above written by anybody";
    ASSERT_EQ(::chmod(above.constData(), 01777), 0);
    EXPECT_EQ(workstation.outcomeOf(neverNamed), Printer::Outcome::NotPrinted) << "the folder above keeps its names";
    ASSERT_EQ(::chmod(above.constData(), was.st_mode & 07777), 0);
}

// Another user who may write in the folder puts under a voucher's name what would hold the start (a pipe that nobody
// writes), what would end it (a sparse file of 64 GiB) or what would read as the voucher (a link to a copy of it, a
// second name of one): the printer answers at once, none of them proves that the voucher came out, and each is named
// for the cashier to be told.
TEST_F(PrintFolder, WhatIsUnderAVouchersNameAndIsNotItsFileProvesNothingAndHoldsNothing) {
    const QString cameOut = printed();
    const QString name = path(cameOut.section('@', 0, 0));
    ASSERT_EQ(workstation.outcomeOf(cameOut), Printer::Outcome::Printed);
    const QString copy = scratch.path("copia.pdf");
    ASSERT_TRUE(QFile::rename(name, copy));
    for (const auto& [what, put] : foreignFilesAt(name, copy)) {
        SCOPED_TRACE(what);
        put();
        const Printer::Account account = workstation.account(std::span(&cameOut, 1));
        EXPECT_THAT(account.outcomes, ElementsAre(Printer::Outcome::Unknown));
        ASSERT_EQ(account.refused.size(), 1U) << "and told";
        EXPECT_TRUE(account.refused[0].startsWith(QFileInfo(name).fileName() + ' '));
        ASSERT_TRUE(QFile::remove(name));
    }
}

// Whoever may write in the folder above renames the print folder away once the till has started, and puts in its place
// a folder of his own that all may write in, or a link to one: no voucher lands in either, nor in the folder renamed
// away, and the cashier hears why. A folder that the shop's technician empties by making it again goes on taking them.
TEST_F(PrintFolder, AFolderPutInThePlaceOfTheOneOpenedAtTheStartReceivesNothing) {
    const QString away = scratch.path("apartada");
    const QString his = scratch.path("suya");
    ASSERT_TRUE(QDir().mkpath(his) && QFile::setPermissions(his, QFile::Permissions(0x7777)));
    const std::vector<std::pair<const char*, std::function<void()>>> swaps{
        {"a folder of his", [&] { ASSERT_TRUE(QDir().rename(his, folder.path())); }},
        {"a link to it", [&] { ASSERT_TRUE(QFile::link(his, folder.path())); }},
    };
    for (const auto& [what, swap] : swaps) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(QDir().rename(folder.path(), away));
        swap();
        const QStringList before = QDir(away).entryList(QDir::Files | QDir::Hidden);
        EXPECT_THAT(workstation.print(slip()), testing::Optional(HasText("ya no es la que")));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "his";
        EXPECT_EQ(QDir(away).entryList(QDir::Files | QDir::Hidden), before) << "the one renamed away";
        // Put back as it was.
        if (QFileInfo(folder.path()).isSymLink())
            ASSERT_TRUE(QFile::remove(folder.path()));
        else
            ASSERT_TRUE(QDir().rename(folder.path(), his));
        ASSERT_TRUE(QDir().rename(away, folder.path()));
        EXPECT_EQ(workstation.print(slip()), std::nullopt);
    }
    ASSERT_TRUE(folder.removeRecursively() && QDir().mkpath(folder.path()));
    EXPECT_EQ(workstation.print(slip()), std::nullopt) << "made again by the shop";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

// On a file system that cannot rename without replacing, a voucher's file takes its name as a second one and then
// loses its passing name. A till killed between the two leaves the file under both; once a spooler takes the document,
// what is left under the passing name is no proof that it never came out, and the next start takes it away.
TEST_F(PrintFolder, AVoucherKilledBetweenItsTwoNamesIsNeverTakenForOneThatDidNotComeOut) {
    const QString job = killedWhereRenamesReplace(file_faults::killOnceLinked);
    const QString name = job.section('@', 0, 0);
    ASSERT_TRUE(QFileInfo::exists(path(name)));
    EXPECT_NE(workstation.outcomeOf(job), Printer::Outcome::NotPrinted) << "it shows under its name";
    ASSERT_TRUE(QFile::remove(path(name))) << "a spooler takes it";
    EXPECT_EQ(workstation.outcomeOf(job), Printer::Outcome::Unknown);
    tillStarts();
    EXPECT_EQ(workstation.outcomeOf(job), Printer::Outcome::Unknown);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(name.chopped(4)), QStringList());
}

// There, a till killed once its voucher's file took its own name as a second one finds at its next start that it came
// out. Killed just before, it leaves the file under ".naming" alone, as a spooler leaves one killed just after: that it
// came out or may have is all that a start can tell, never that it did not.
TEST_F(PrintFolder, AVoucherKilledAsItTookItsSecondNameCameOutOrMayHave) {
    const QString linked = killedWhereRenamesReplace(file_faults::killOnceLinked);
    const QString unlinked = killedWhereRenamesReplace(file_faults::killWhenNaming);
    tillStarts();
    EXPECT_EQ(workstation.outcomeOf(linked), Printer::Outcome::Printed);
    EXPECT_EQ(workstation.outcomeOf(unlinked), Printer::Outcome::Unknown);
    EXPECT_EQ(QDir(folder.path()).entryList({"*.naming"}, QDir::Files | QDir::Hidden), QStringList());
}

// A start asked at once what became of a document whose printer was killed as it named its file is told that it never
// came out, however long the printer's own start takes to say so of the file that it left.
TEST_F(PrintFolder, ADocumentKilledAsItWasNamedIsToldNeverPrintedWhileTheStartTidiesItsFile) {
    const QString neverNamed = killedAsItNames();
    file_faults::slowWhenNaming(".gone", std::chrono::milliseconds(500));
    const WorkstationPrinter startedAgain{settings, clock, "CAJA1"};
    for (const QDeadlineTimer patience(10'000); !file_faults::namingIsSlowed() && !patience.hasExpired();)
        QThread::msleep(1);
    EXPECT_EQ(startedAgain.outcomeOf(neverNamed), Printer::Outcome::NotPrinted) << "asked as it tidies the file";
    file_faults::clear();
}

// A folder that keeps what many killed printers left, each under a name that says it is gone, is only listed as a
// program starts and looks for links among them: the start looks at none of them, however many there are.
TEST_F(PrintFolder, WhatManyKilledPrintersLeftIsNotLookedAtAsAProgramStarts) {
    for (int left = 0; left < 500; ++left)
        write(path(QString(".CAJA2~20260101-x-%1.gone").arg(left)), {});
    ASSERT_TRUE(QFile::link(scratch.path("tienda.db"), path(".CAJA2~20260101-y-1.gone")));
    file_faults::countLooksAt(".gone");
    EXPECT_THAT(os::linksUnderPassingNames(folder.path()), ElementsAre(".CAJA2~20260101-y-1.gone"));
    EXPECT_EQ(file_faults::looksCounted(), 0);
    file_faults::clear();
}

// What a killed printer left is kept a week, whichever till left it: one retired or renamed never starts again to
// take its own away. What is younger stays, and what is not the program's own file.
TEST_F(PrintFolder, WhatAKilledPrinterLeftGoesAfterAWeekWhoeverLeftIt) {
    const QStringList old{".CAJA1~20260301-a-1.gone", ".CAJA9~20260301-b-2.gone", ".20260301-c-3.gone"};
    const QString recent = ".CAJA9~20260315-d-4.gone";
    for (const QString& name : old + QStringList{recent})
        write(path(name), {});
    const timespec eightDaysAgo{.tv_sec = time(nullptr) - 8 * 24 * 3600, .tv_nsec = 0};
    const timespec times[2]{eightDaysAgo, eightDaysAgo};
    for (const QString& name : old)
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path(name)).constData(), times, 0), 0);
    ASSERT_TRUE(QFile::link(scratch.path("tienda.db"), path(".CAJA9~20260301-e-5.gone")));
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path(".CAJA9~20260301-e-5.gone")).constData(), times,
                        AT_SYMLINK_NOFOLLOW),
              0);

    tillStarts();
    EXPECT_THAT(QDir(folder.path(), "*.gone", QDir::Name, QDir::AllEntries | QDir::Hidden | QDir::System).entryList(),
                ElementsAre(".CAJA9~20260301-e-5.gone", recent));
}

} // namespace
