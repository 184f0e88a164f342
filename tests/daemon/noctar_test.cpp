#include "backoffice/registry.hpp"
#include "ground/system/files.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "schema/code_tables.hpp"
#include "schema/company.hpp"
#include "schema/products.hpp"
#include "schema/sales.hpp"
#include "schema/users.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/daemon/posting_test.hpp"
#include "tests/support/stopped_backend.hpp"
#include "tools/harness/display/display.hpp"
#include "tools/harness/operator/scripted_operator.hpp"
#include "tools/power_cut/power_cut.hpp"
#include "tools/setup/commands.hpp"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using testing::HasSubstr;
using namespace std::chrono_literals;

namespace {

/// The program itself, started as a shop's clerk would start it: `Noctar MODULE`, in a folder with its noctar.ini.
/// Beside it a clerk at a desk of this process, and a till.
class Noctar : public PostingTest {
protected:
    Noctar() {
        // Its owner's alone, as a shop's that holds the database's password.
        if (!os::writePrivateFile(scratch.path("noctar.ini"),
                                  ("workstation=OFICINA2\n" + scratch.settingsLines()).toUtf8()))
            throw std::runtime_error("noctar.ini cannot be written");
    }
    ~Noctar() override { clerk.walksAway(); }

    void start(QProcess& program, const QStringList& arguments) const {
        program.setWorkingDirectory(scratch.path({}));
        display.start(program, QStringList{NOCTAR_PROGRAM} + arguments);
    }

    /// Starts the daemon and gives what it writes to standard error, until it has written `word` or gone quiet.
    QByteArray startsAndSaysOnStandardError(QProcess& noctar, const QByteArray& word) const {
        noctar.setReadChannel(QProcess::StandardError);
        start(noctar, {});
        QByteArray errors;
        while (!errors.contains(word) && noctar.waitForReadyRead(Display::patienceMs))
            errors += noctar.readAllStandardError();
        return errors;
    }

    /// Starts the module in a process of its own and waits for its window.
    /// Its window is titled after the form.
    void opensBeside(QProcess& noctar, const QString& module, const QString& title) const {
        start(noctar, {module});
        ASSERT_TRUE(display.xdotool("search --sync --onlyvisible --name ^" + QString(title).replace(' ', '.') + '$'));
    }
    static void endsWell(QProcess& noctar) {
        ASSERT_TRUE(noctar.waitForFinished(Display::patienceMs));
        EXPECT_EQ(noctar.exitCode(), 0) << noctar.readAllStandardError().toStdString();
    }
    /// A till with a connection of its own sells a yerba.
    void aTillSells() {
        db::Database tillsOwn(scratch.source());
        Context till{tillsOwn, clock, settings, person, printer, random, "CAJA1"};
        const DocumentKey ticket = StoredSale(till, session).line(goods(100)).paid(paper::cash, 100).confirmed();
        EXPECT_EQ(statusOf(till, ticket), SaleStatus::Confirmed);
    }

    /// The daemon itself, as a service manager starts it. On SQLite it writes through the file layer whose disk a test
    /// may fill.
    void startsTheDaemon(QProcess& noctar) const {
        if (testEngine() == tools::Engine::Sqlite) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("LD_PRELOAD", POWER_CUT_LIBRARY);
            environment.insert("POWER_CUT_FOLDER", scratch.path({}));
            environment.insert("POWER_CUT_DISK_ONLY", "1");
            noctar.setProcessEnvironment(environment);
        }
        noctar.setReadChannel(QProcess::StandardError);
        start(noctar, {});
        ASSERT_TRUE(display.xdotool("search --sync --onlyvisible --name Demonio"));
    }
    /// A till with a connection of its own sells a yerba now, by the clock that the daemon reads.
    DocumentKey aTillSellsNow() {
        clock.set(QDateTime::currentDateTime());
        db::Database tillsOwn(scratch.source());
        Context till{tillsOwn, clock, settings, person, printer, random, "CAJA1"};
        return StoredSale(till, session).line(goods(100)).paid(paper::cash, 100).confirmed();
    }
    bool isPostedWithin(const DocumentKey& ticket, std::chrono::milliseconds limit) {
        for (const QDeadlineTimer deadline(limit); !deadline.hasExpired(); QThread::msleep(100)) {
            if (statusOf(context, ticket) == SaleStatus::Posted)
                return true;
        }
        return false;
    }
    /// What a shop meets besides a kill, as the daemon meets it at its next statement: on a server its connection is
    /// dropped, on SQLite the disk is full. It rests meanwhile, and a key wakes it.
    void theDatabaseFails() {
        if (testEngine() == tools::Engine::Sqlite)
            power_cut::makeTheDisk(scratch.path({}), power_cut::Disk::Full);
        else
            // The server serves the other tests' databases too, whose daemons introduce themselves alike.
            db.execSQL("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
                       "application_name = 'Demonio en OFICINA2'");
        ASSERT_TRUE(display.xdotool("key x"));
    }
    /// Its standard error, up to the line of the error that ends it, or all of it by the time it ends.
    static QString saysWhyItEnds(QProcess& noctar) {
        QByteArray errors;
        while (!errors.contains("de la base de datos") && noctar.waitForReadyRead(Display::patienceMs))
            errors += noctar.readAllStandardError();
        return QString::fromUtf8(errors);
    }
    int daemonsBound() { return db.from(LOGIN).where(LOGIN.WkstUsua == daemonUser).count(); }

    const Display display;
    ui::Desk desk{(ensureApplication(), clock), "Noctar", tillNumbers};
    backoffice::Modules modules = backoffice::modules();
    backoffice::Office office{Context{db, clock, settings, desk, printer, random, "OFICINA"}, modules};
    ScriptedOperator clerk{desk, clock, &db};
};

TEST(NoctarHelp, ListsItsModulesByGroupAndRefusesWhatItDoesNotKnow) {
    const Ended help = runToEnd(NOCTAR_PROGRAM, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_THAT(help.out, HasSubstr("Noctar MÓDULO"));
    EXPECT_THAT(help.out, HasSubstr("\nTablas de códigos:\n  tcarpti      Tipos de carpetas\n  tcolor       Color\n"));
    EXPECT_THAT(help.out, HasSubstr("\nSelecciones:\n  wselacre     Seleccionar Acreedores\n"));
    EXPECT_THAT(help.out, HasSubstr("\n  wselimpu     Seleccionar Imputación\n"));

    const Ended version = runToEnd(NOCTAR_PROGRAM, {"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_THAT(version.out, testing::MatchesRegex("Noctar [0-9]+\\.[0-9]+\\.[0-9]+\n"));

    for (const char* wrong : {"tnada", "--nada"}) {
        const Ended refused = runToEnd(NOCTAR_PROGRAM, {wrong});
        EXPECT_EQ(refused.code, 1) << wrong;
        EXPECT_THAT(refused.errors, HasSubstr(wrong));
        EXPECT_THAT(refused.errors, HasSubstr("\n  tcolor       Color\n"));
        EXPECT_EQ(refused.out, "");
    }
}

/// The program as `./dev run` starts it: with no argument, in the folder of a demo shop that has just been made there.
class DemoShopNoctar : public DatabaseTest {
protected:
    DemoShopNoctar() {
        const QString database = scratch.settingsLines();
        // The demo's own settings, but for the database, which is this test's.
        os::writePrivateFile(folder.filePath("kavpos.ini"), database.toUtf8());
        os::writePrivateFile(folder.filePath("noctar.ini"), (database + "workstation=SERVIDOR\n").toUtf8());
        QString said;
        QTextStream in(&said);
        QTextStream out(&said);
        if (tools::runSetup({"demo", folder.path()}, {in, out, out}, clock) != 0)
            throw std::runtime_error(said.toStdString());
    }

    QTemporaryDir folder;
    const Display display;
};

/// What the database's catalogue says of every table and index of the shop: a change of any definition changes it.
QStringList definitions(db::Database& db) {
    const QString statement =
        db.dialect() == db::Dialect::Sqlite
            ? "SELECT name || ' ' || COALESCE(sql, '') FROM sqlite_master ORDER BY name"
            : "SELECT c.relname || ' ' || c.relfilenode || ' ' || c.xmin || ' ' || (SELECT string_agg(a.xmin::text, "
              "',' ORDER BY a.attnum) FROM pg_attribute AS a WHERE a.attrelid = c.oid) FROM pg_class AS c "
              "WHERE c.relnamespace = 'public'::regnamespace ORDER BY c.relname";
    QStringList found;
    for (const std::vector<Value>& row : db.execSQL(statement).rows)
        found += row.at(0).text();
    return found;
}

// The daemon starts and starts again beside tills that are selling: a start that changed a table would lock it
// against every till until its commit.
TEST_F(DemoShopNoctar, StartsAgainAndAgainWithoutChangingATable) {
    const QStringList before = definitions(db);
    ASSERT_GT(before.size(), 100);
    for (int start = 0; start < 2; ++start) {
        QProcess noctar;
        noctar.setWorkingDirectory(folder.path());
        display.start(noctar, {NOCTAR_PROGRAM});
        ASSERT_TRUE(display.xdotool("search --sync --onlyvisible --name Demonio"));
        noctar.terminate();
        ASSERT_TRUE(noctar.waitForFinished(Display::patienceMs));
        EXPECT_EQ(noctar.exitCode(), 0) << noctar.readAllStandardError().toStdString();
    }
    EXPECT_EQ(definitions(db), before);
}

// Its window offers the back office to the user that it works as, DEMONIO, who holds every form of it in the demo.
TEST_F(DemoShopNoctar, OffersItsUserTheOficinaMenu) {
    QProcess noctar;
    noctar.setWorkingDirectory(folder.path());
    display.start(noctar, {NOCTAR_PROGRAM});
    ASSERT_TRUE(display.xdotool("search --sync --onlyvisible --name Demonio"));
    // "T" goes to the first of the code tables, the folder types, whose form then stores one.
    ASSERT_TRUE(display.xdotool("key alt+o T Return Z Z Return p r u e b a Return Escape"));
    for (int tries = 0; tries < 150 && !db.find(CARPTI, "ZZ"); ++tries)
        QThread::msleep(100);
    const std::optional<db::Row> stored = db.find(CARPTI, "ZZ");
    ASSERT_TRUE(stored) << noctar.readAllStandardError().toStdString();
    EXPECT_EQ((*stored)[CARPTI.CarpTipoDe], "PRUEBA");
    EXPECT_TRUE(db.from(LOGIN).where(LOGIN.LogiWkSt == "SERVIDOR" && LOGIN.WkstUsua == daemonUser).exists());
    noctar.terminate();
    EXPECT_TRUE(noctar.waitForFinished(Display::patienceMs));
}

// The clerk here holds colour 10; the program, opened on the same form in a process of its own, is refused it,
// goes on with colour 20 and ends when its form closes. Meanwhile a till sells.
TEST_F(Noctar, OpensOneFormBesideAnotherProcessThatHoldsTheRecordWhileATillSells) {
    for (const int code : {10, 20})
        db.insert(COLOR, {{COLOR.ColrCod, code}});
    forms::Form form(office, "Color", COLOR);
    form.top().field("Color", COLOR.ColrCod);
    form.top().field("Descripción", COLOR.ColrDes);
    clerk.starts([&] { forms::edit(form, "TColor"); }).sees("Color").enters("10").reads("Modificar");

    QProcess noctar;
    opensBeside(noctar, "tcolor", "Color");
    // Were colour 10 not refused, the second Enter would pass its description and "20" would land in a field of it.
    ASSERT_TRUE(display.xdotool("key Return Return BackSpace BackSpace BackSpace 2 0 Return"));

    aTillSells();

    ASSERT_TRUE(display.xdotool("key t a r d e Return Return Return Return Return Escape"));
    endsWell(noctar);
    EXPECT_EQ(db.find(COLOR, 10).value()[COLOR.ColrDes], "");
    EXPECT_EQ(db.find(COLOR, 20).value()[COLOR.ColrDes], "TARDE");
    EXPECT_FALSE(db.from(LOGIN).where(LOGIN.WkstUsua == daemonUser).exists()) << "a form is no daemon";

    clerk.press(Esc).isDone();
}

// The same with the product form: the clerk here holds the yerba, which the program is refused while a till sells it.
TEST_F(Noctar, RefusesAProductThatAnotherProcessHoldsWhileATillSellsIt) {
    db.insert(EMPAQU, {{EMPAQU.EmpaCod, 0}});
    db.insert(SECCIO, {{SECCIO.Cod_seccio, 0}});
    db.insert(MEDIDA, {{MEDIDA.Cod_medida, 0}});
    db.insert(GRUPOS, {{GRUPOS.ProdGrupCo, 0}});
    const std::vector<db::Assignment> storable{{PRODUC.ProdFactor, 1}, {PRODUC.PridUPre, 1}, {PRODUC.Stkmax_pro, 10}};
    db.from(PRODUC).key(yerba).update(storable);
    shop.product(200, "").set(storable);
    clerk.starts([&] { office.open("tprdnew"); }).sees("Nuevo Producto").enters(QString::number(yerba));

    QProcess noctar;
    opensBeside(noctar, "tprdnew", "Nuevo Producto");
    ASSERT_TRUE(display.xdotool("key Return Return BackSpace BackSpace BackSpace 2 0 0 Return"));

    aTillSells();

    ASSERT_TRUE(display.xdotool("key Return t a r d e alt+c Escape"));
    endsWell(noctar);
    EXPECT_EQ(db.find(PRODUC, 200).value()[PRODUC.Des_prod], "TARDE");
    EXPECT_NE(db.find(PRODUC, yerba).value()[PRODUC.Des_prod], "TARDE");

    clerk.press(Esc).isDone();
}

// A passing fault of the database ends the daemon by itself, once its window and its log have said which; started
// again, as a service manager would, it takes its workstation back and posts what waited.
TEST_F(Noctar, ADatabaseErrorEndsTheDaemonByItselfAndStartedAgainItPostsWhatWaited) {
    const DocumentKey first = aTillSellsNow();
    QProcess noctar;
    startsTheDaemon(noctar);
    ASSERT_TRUE(isPostedWithin(first, 30s));
    const DocumentKey waiting = aTillSellsNow();
    theDatabaseFails();
    const QString said = saysWhyItEnds(noctar);
    EXPECT_THAT(said.toStdString(),
                HasSubstr(testEngine() == tools::Engine::Sqlite ? "Demonio: El disco de la base de datos está lleno"
                                                                : "de la base de datos"));
    ASSERT_TRUE(noctar.waitForFinished(30'000)) << "it waits for somebody to close its box";
    EXPECT_EQ(noctar.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(noctar.exitCode(), 1);
    EXPECT_EQ(daemonsBound(), 1) << "it left its user bound";
    EXPECT_EQ(statusOf(context, waiting), SaleStatus::Confirmed);

    power_cut::makeTheDisk(scratch.path({}), power_cut::Disk::Sound);
    QProcess again;
    startsTheDaemon(again);
    EXPECT_TRUE(isPostedWithin(waiting, 30s));
    again.terminate();
    endsWell(again);
    EXPECT_EQ(daemonsBound(), 0);
}

// SIGTERM ends it while it shows the error, long before the box would close by itself.
TEST_F(Noctar, SigtermEndsTheDaemonAtTheBoxOfAnError) {
    const DocumentKey first = aTillSellsNow();
    QProcess noctar;
    startsTheDaemon(noctar);
    ASSERT_TRUE(isPostedWithin(first, 30s));
    aTillSellsNow();
    theDatabaseFails();
    EXPECT_THAT(saysWhyItEnds(noctar).toStdString(), HasSubstr("de la base de datos"));
    QThread::msleep(500); // the box is up
    noctar.terminate();
    ASSERT_TRUE(noctar.waitForFinished(3000)) << "SIGTERM does not end it at its box";
    EXPECT_EQ(noctar.exitCode(), 0) << "an end that the system asked for is no failure, whatever it interrupted";
    power_cut::makeTheDisk(scratch.path({}), power_cut::Disk::Sound);
}

// The server stops answering the daemon's statement, as a hung server does: SIGTERM ends it all the same, at once and
// with the status of an asked end, and the sale that it was posting stays for the next daemon.
TEST_F(Noctar, SigtermEndsItAtOnceWhileTheServerHangs) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server hangs";
    const DocumentKey first = aTillSellsNow();
    QProcess noctar;
    startsTheDaemon(noctar);
    // Between two passes it holds nothing: stopped while its batch held the branch's rows, it kept the till's next
    // sale waiting for them.
    ASSERT_TRUE(isPostedWithin(first, 30s));
    std::optional<StoppedBackend> stopped(std::in_place, db, "Demonio en OFICINA2");
    const DocumentKey waiting = aTillSellsNow();
    ASSERT_TRUE(display.xdotool("key x")); // it wakes, and its next statement waits for the server
    QThread::msleep(500);
    QDeadlineTimer deadline(3s);
    noctar.terminate();
    const bool ended = noctar.waitForFinished(5000);
    const qint64 tookMs = 3000 - deadline.remainingTime();
    stopped->goesOn();
    ASSERT_TRUE(ended) << "SIGTERM does not end it while the server hangs";
    EXPECT_LT(tookMs, 3000);
    EXPECT_EQ(noctar.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(noctar.exitCode(), 0);
    EXPECT_EQ(statusOf(context, waiting), SaleStatus::Confirmed);
}

// On one display with a till, as in a one-machine shop, the daemon that a service manager starts leaves the keyboard
// where it was: the cashier's keys never reach its window.
TEST_F(Noctar, ADaemonStartedBesideATillDoesNotTakeTheKeyboard) {
    QProcess noctar;
    startsTheDaemon(noctar);
    const QString daemonWindow = display.xdotoolSays("search --onlyvisible --name Demonio");
    ASSERT_FALSE(daemonWindow.isEmpty());
    QThread::msleep(500); // any request for the focus has reached the display by then
    EXPECT_NE(display.xdotoolSays("getwindowfocus"), daemonWindow.section('\n', 0, 0));
    noctar.terminate();
    endsWell(noctar);
}

// A second daemon ends at once, and says why where a service manager's journal reads it.
TEST_F(Noctar, ASecondDaemonSaysOnStandardErrorWhereTheFirstRuns) {
    shop.workstation("OTRO").boundTo(daemonUser);
    QProcess noctar;
    EXPECT_THAT(startsAndSaysOnStandardError(noctar, "detectado").toStdString(),
                HasSubstr("Demonio: El demonio ha sido detectado en Puesto OTRO"));
    noctar.terminate();
    endsWell(noctar);
}

// Started on a database that lacks a column, the daemon names it and ends before it posts anything.
TEST_F(Noctar, RefusesToStartOnADatabaseThatLacksAColumnAndNamesIt) {
    const MissingColumn missing(db, KPAGO.kOpFiImpor);
    QProcess noctar;
    EXPECT_THAT(startsAndSaysOnStandardError(noctar, "necesita").toStdString(),
                HasSubstr("falta la columna KPAGO.kOpFiImpor"));
    // The box that says so takes an Enter, which is lost while it is still being shown.
    for (int tries = 0; tries < 100 && !noctar.waitForFinished(200); ++tries)
        static_cast<void>(display.xdotool("key Return"));
    ASSERT_EQ(noctar.state(), QProcess::NotRunning);
    EXPECT_EQ(noctar.exitCode(), 1);
    EXPECT_FALSE(db.from(LOGIN).where(LOGIN.WkstUsua == daemonUser).exists());
}

} // namespace
