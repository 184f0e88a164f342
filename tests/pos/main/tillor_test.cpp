#include "pos/main/tillor.hpp"

#include "ground/report/output/workstation_printer.hpp"
#include "pos/sale/completion/confirmation.hpp"
#include "pos/sale/completion/remembered_confirmation.hpp"
#include "pos/sale/document/unfinished_sale.hpp"
#include "pos/till/wording.hpp"
#include "ground/db/ddl.hpp"
#include "schema/all_tables.hpp"
#include "schema/company.hpp"
#include "schema/money.hpp"
#include "schema/numbering.hpp"
#include "schema/sales.hpp"
#include "tests/pos/main/losing_proxy.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/recorders.hpp"
#include "tests/support/stopped_backend.hpp"
#include "tests/support/till/counter_test.hpp"
#include "tools/demo/demo.hpp"
#include "tools/harness/counter/titles.hpp"
#include "tools/sales/stored_sale.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <future>
#include <memory>
#include <sys/mount.h>
#include <thread>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

const char* const login = "Abrir sesión de Caja";

class Tillor : public ShopTest {
protected:
    Tillor() {
        settings.setLocals("statefolder", state.path());
        shop.setting("ProdCobr", "900");
        shop.salesPreferences().set(PREFVE.PrefProdDi, 901);
        shop.menu(supervisorMenu, "Principal").option("Prueba", "").openTo(staff::supervisor);
    }

    /// The disk fills as the program is to store its first payment.
    void fillsTheDiskAtTheFirstPayment() {
        program.body = [body = program.body](Context& context) {
            context.db.observe([](std::string_view sql) {
                const QString statement = QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size())).toLower();
                if (statement.startsWith("insert into") && statement.contains("kpago"))
                    throw db::DiskFull("13", "database or disk is full");
            });
            return body(context);
        };
    }

    ScriptedOperator& starts(Counter& at) {
        return at.person.starts([this, &at] { ranToItsEnd = pos::runTill(at.till); });
    }

    static ScriptedOperator& identifies(Counter& at, const QString& name, const QString& password = staff::password) {
        if (at.person.sees(login).focus() != "Nombre de Usuario")
            at.person.press(Up);
        return at.person.enters(name).types(password);
    }

    int boundAt(const QString& workstation) { return db.findOrBlank(LOGIN, workstation)[LOGIN.WkstUsua]; }

    /// The program as a shop starts it, on a settings file of these lines.
    ScriptedOperator& startsOn(const QByteArray& settings) {
        if (!settingsFile.open() || !settingsFile.resize(0) || settingsFile.write(settings) != settings.size() ||
            !settingsFile.flush())
            throw std::runtime_error("the settings cannot be written");
        settingsFile.close();
        ranToItsEnd = true;
        return user.starts([this] { ranToItsEnd = program::runAt(counter.desk, program, settingsFile.fileName()); });
    }

    /// The program on the test's server at CAJA1, its own files kept in `state`, with `more` lines of settings of the
    /// test's own.
    ScriptedOperator& startsOnTheServer(const QString& more = {}) {
        return startsOn((scratch.settingsLines() + "workstation=CAJA1\nProdCobr=900\nstatefolder=" + state.path() + '\n' +
                         more)
                            .toUtf8());
    }

    /// The same, and a cashier who has opened her session there.
    ScriptedOperator& opensASessionOnTheServer(const QString& more = {}) {
        startsOnTheServer(more);
        return opensHerSession();
    }

    ScriptedOperator& opensHerSession() {
        return identifies(counter, "CAJERA").press(F5).sees("Creación de sesión de caja").types("200").press(Esc);
    }

    /// Ends the till's backend, from a connection of the caller's own. The server serves the other tests' databases
    /// too, whose tills introduce themselves alike.
    static void terminateTheTill(db::Database& from) {
        from.execSQL("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
                     "application_name = 'Tillor en CAJA1'");
    }

    /// Until a box that the printer's thread asks for stands in front, for five seconds at most.
    void waitsForABox() {
        for (int look = 0; look < 1000 && !user.isAtBox(); ++look) {
            std::this_thread::sleep_for(5ms);
            QCoreApplication::processEvents();
            user.looksAgain();
        }
    }

    /// The text of each voucher printed into the folder.
    static QStringList voucherTexts(const QString& folder) {
        QStringList texts;
        for (const QString& name : QDir(folder).entryList({"*Comprobante*.pdf"})) {
            QProcess text;
            text.start("pdftotext", {QDir(folder).filePath(name), "-"});
            texts << (text.waitForFinished() ? QString::fromUtf8(text.readAllStandardOutput()).trimmed() : QString());
        }
        return texts;
    }

    /// The rest of a login that tells of TICKAA 1 as confirmed and paid: it goes on to the next customer, and has
    /// printed the sale's voucher once, as the original.
    static void toldKeptAndPrintedOnce(ScriptedOperator& told, const QString& folder) {
        told.reads("La venta TICKAA 1 quedó confirmada y cobrada: no la cobre otra vez. Se imprimen sus comprobantes.")
            .press(Enter)
            .sees("Espera por nuevo cliente")
            .press(Esc)
            .sees(login)
            .press(Esc)
            .isDone();
        const QStringList printed = voucherTexts(folder);
        ASSERT_EQ(printed.size(), 1);
        EXPECT_FALSE(printed[0].startsWith("COPIA")) << "the first never came out: this one is the original";
    }

    bool ranToItsEnd = false;
    program::Definition program = pos::tillor(); ///< what startsOn() runs
    QTemporaryDir state;                         ///< the till's own files
    Counter counter{context, clock, "CAJA1"};
    ScriptedOperator& user = counter.person;
    QTemporaryFile settingsFile;
};

TEST_F(Tillor, ASupervisorLogsInGivesTheFloatOnceAndLeaves) {
    starts(counter);
    identifies(counter, "super", "clave").doesNotRead("CLAVE").press(Enter);
    user.sees("Creación de sesión de supervisor").enters("0").enters("1500,50").sees("Principal").reads("SUPER");
    EXPECT_EQ(boundAt("CAJA1"), staff::supervisor);
    EXPECT_EQ(db.findOrBlank(KSESION, "202603160010")[KSESION.ksesmntini], 1500.50_dec);

    user.press(Esc).sees(login);
    EXPECT_EQ(boundAt("CAJA1"), 0);
    EXPECT_EQ(user.focus(), "Clave de Usuario");
    EXPECT_EQ(user.field("Clave de Usuario"), "");
    user.types("clave")
        .press(alt('A'))
        .sees("Acciones")
        .picks("Supervisor")
        .sees("Principal")
        .press({Esc, Esc})
        .isDone();
    EXPECT_TRUE(ranToItsEnd);
}

TEST_F(Tillor, OnlyThoseWhoKeepCashAreAskedForAFloat) {
    starts(counter);
    identifies(counter, "VENDEDOR").press(Enter).sees("Espera por nuevo cliente").reads("Modo vendedor").press(Esc);
    opensHerSession();
    user.sees("Espera por nuevo cliente").reads("Modo caja").press(Esc);
    EXPECT_EQ(db.find(KSESION, "202603160020").value()[KSESION.ksesmntini], 0);

    shop.setting("cajaSupervisor", "C");
    identifies(counter, "SUPER").press(F5).sees("Espera por nuevo cliente");
}

TEST_F(Tillor, ARefusedLoginSaysWhyAndBindsNobody) {
    shop.user(7, "NADIE").password(staff::password);
    shop.user(8, "RARO").password(staff::password).right(tillModesMenu, 9);
    starts(counter);
    identifies(counter, "OTRO").press(F5).acknowledges("Usuario desconocido");
    identifies(counter, "CAJERA", "MAL").press(F5).acknowledges("Clave incorrecta");
    identifies(counter, "CAJERA").press(F4).acknowledges("No tiene permiso para trabajar en el modo indicado");
    identifies(counter, "NADIE").press(Enter).acknowledges("No tiene permiso para trabajar en el puesto de ventas");
    EXPECT_FALSE(db.from(KSESION).exists());
    identifies(counter, "RARO").press(Enter).acknowledges("Modo desconocido");
    EXPECT_EQ(boundAt("CAJA1"), 0);
}

TEST_F(Tillor, AUserWorksAtOneTillAtATimeAndMayTakeOverOneLeftBound) {
    shop.workstation("CAJA2").boundTo(staff::cashier);
    Counter second(context, clock, "CAJA2");
    starts(counter);
    starts(second);
    identifies(counter, "SUPER").press(F4).sees("Creación de sesión de supervisor").press(Esc).sees("Principal");
    identifies(second, "SUPER").press(F4).acknowledges("registrado en el puesto CAJA1. Nota");

    user.press(Esc);
    second.person.press(F4).acknowledges("Hay un usuario registrado en este puesto"); // Enter cancels
    EXPECT_EQ(boundAt("CAJA2"), staff::cashier);
    second.person.press(F4).answers("Hay un usuario registrado", Answer::Ok).sees("Principal");
    EXPECT_EQ(boundAt("CAJA2"), staff::supervisor);
}

TEST_F(Tillor, ANewWorkstationIsRegisteredOnlyOnceItsBranchIsChosen) {
    shop.branch(2, "Costa");
    Counter fresh(context, clock, "NUEVA");
    starts(fresh).sees("Selección de sucursal").reads("Reconociendo nuevo puesto...").press(Esc);
    identifies(fresh, "SUPER").press(F4).acknowledges("Puesto de trabajo no detectado").press(Esc).isDone();
    EXPECT_FALSE(db.find(LOGIN, "NUEVA"));

    starts(fresh).sees("Selección de sucursal").picks("COSTA").sees(login).reads("Costa").doesNotRead("Reconociendo");
    EXPECT_EQ(db.findOrBlank(LOGIN, "NUEVA")[LOGIN.SucuCod], 2);
}

TEST_F(Tillor, TheHeaderShowsTheFirstFifteenCharactersOfTheBranchName) {
    shop.branch(seed::mainBranch).set(SUCU.SucuNom, "Centro de Montevideo Sur");
    starts(counter).sees(login).reads("Centro de Monte").doesNotRead("Montevideo");
}

TEST_F(Tillor, AMissingCardTerminalOnlyWarnsButAWrongClockEndsIt) {
    shop.setting("Transact", "S");
    clock.set({QDate(2002, 12, 31), QTime(23, 0)});
    starts(counter).acknowledges("No se pudo Cargar el Componente Transact").acknowledges("Falta cotización");
    user.acknowledges("Verifique la fecha del puesto").isDone();
    EXPECT_FALSE(ranToItsEnd);
}

TEST_F(Tillor, AKeyWhosePasswordAnybodyCouldGuessIsToldOfAtStartUp) {
    QTemporaryFile certificate(QDir::temp().filePath("empresa-XXXXXX.pem"));
    ASSERT_TRUE(certificate.open());
    shop.company().set(EMPRES.EmprCertif, certificate.fileName()).set(EMPRES.EmprCertPw, "");
    starts(counter).sees(login);
    EXPECT_THAT(user.strip(), HasText("se abre con una contraseña que cualquiera puede deducir"));
    user.press(Esc);
}

// Whatever went around the console's role would run with every right on the server: the warning stands in a box
// until the cashier has read it, in front of whatever the start shows next.
TEST_F(Tillor, AUserThatIsTheServersSuperuserIsToldOfAtStartUpUntilItIsRead) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server has superusers";
    EXPECT_EQ(db.serverPowers(), db::ServerPowers()) << "the tests' user is one that a shop may have";
    startsOn((scratch.harnessSource().settingsLines() + "workstation=CAJA1\nProdCobr=900\nstatefolder=" +
              state.path() + '\n')
                 .toUtf8())
        .acknowledges("superusuario del servidor")
        .sees(login);
    user.press(Esc).isDone();
}

TEST_F(Tillor, ADatabaseThatCannotBeReachedEndsItWithoutShowingThePassword) {
    startsOn("datasource=ninguna\ndbuser=caja\ndbpassword=Secreta9\n");
    user.doesNotRead("Secreta9")
        .acknowledges("La conexión con el servidor ha fallado, es imposible continuar")
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
}

TEST_F(Tillor, RefusesToStartOnADatabaseThatLacksAColumnAndNamesIt) {
    const MissingColumn missing(db, KPAGO.kOpFiImpor);
    startsOn(scratch.settingsLines().toUtf8());
    user.sees("La base de datos no tiene lo que el programa necesita")
        .reads("falta la columna KPAGO.kOpFiImpor")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
}

// A start changes no table: it names what a technician must run, and refuses only what it cannot sell without.
TEST_F(Tillor, NamesTheUpgradeThatAnEarlierVersionsTablesNeedAndMakesNone) {
    // The database serves other tests afterwards, as it was made.
    const auto upgraded = qScopeGuard([this] { db::upgrade(db, schema::allTables(), std::chrono::seconds(1)); });
    db.execSQL("DROP INDEX " + db.quoted("KVENTA_ix1"));
    startsOnTheServer().sees(login);
    EXPECT_THAT(user.strip(), HasText("setup upgrade"));
    user.press(Esc).isDone();
    EXPECT_EQ(db::upgradeOf(db, schema::allTables()).indexes.size(), 1);

    if (testEngine() != tools::Engine::Postgres)
        return; // SQLite keeps numbers as text of any length
    db.execSQL("ALTER TABLE kventa1 ALTER COLUMN kvenprecio TYPE numeric(14, 4)");
    startsOnTheServer()
        .sees("La base de datos no tiene lo que el programa necesita")
        .reads("la columna KVENTA1.kvenprecio")
        .reads("setup upgrade")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
    EXPECT_EQ(db::upgradeOf(db, schema::allTables()).tables.size(), 1);
}

// What the server stopped to break a deadlock was taken back whole: a program that nobody watches starts again from
// what the database holds, and one at which somebody works says plainly that it stopped, and why.
TEST_F(Tillor, AfterADeadlockAnUnattendedProgramStartsAgainAndAnAttendedOneSaysItStopped) {
    int starts = 0;
    program.body = [&starts](Context&) {
        if (++starts == 1)
            throw db::Deadlock("40P01", "deadlock detected");
        return true;
    };
    program.unattended = true;
    startsOn(scratch.settingsLines().toUtf8()).isDone();
    EXPECT_TRUE(ranToItsEnd);
    EXPECT_EQ(starts, 2);

    starts = 0;
    program.unattended = false;
    startsOn(scratch.settingsLines().toUtf8())
        .sees("Otro programa tomó a la vez las mismas filas")
        .reads("inicie el programa de nuevo")
        .reads("40P01")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
    EXPECT_EQ(starts, 1);
}

// The server drops the till's connection while a sale is in hand: the cashier reads in Spanish what became of the sale
// and what to do, with the server's text beneath for the technician, and the till ends as after any error of the
// database, without a destructor that throws on the dead connection.
TEST_F(Tillor, ADroppedConnectionSaysWhatBecameOfTheSaleAndEndsWithoutACrash) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server's connection drops";
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100");
    terminateTheTill(db);
    user.scans("100")
        .sees("Se perdió la conexión con la base de datos")
        .reads("La venta en curso no quedó terminada: al volver, pase sus artículos de nuevo")
        .reads("Para el técnico: error")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
}

// A drop while the cashier scans leaves the lines stored so far with no header. Once she has logged in again, the till
// voids that sale, as its console's void does, and tells her: none of its lines counts anywhere, and none is lost.
TEST_F(Tillor, TheLinesThatADropLeftWithNoHeaderAreVoidedAtTheNextLogin) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server's connection drops";
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100").scans("100").scans("100");
    terminateTheTill(db);
    user.scans("100").sees("Se perdió la conexión con la base de datos").reads("La venta TICKAA 1 no quedó terminada");
    user.press(Enter).isDone();
    ASSERT_EQ(lineKindsOf(context, {"TICKAA", 1}), "VV");
    ASSERT_FALSE(db.find(KVENTA, QString("TICKAA"), 1));

    startsOnTheServer();
    identifies(counter, "CAJERA").press(F5).answers("Hay un usuario registrado en este puesto", Answer::Ok);
    user.sees("El programa se cerró mientras se pasaban los artículos de una venta")
        .reads("La venta TICKAA 1 quedó sin terminar y se anuló: pase sus artículos de nuevo");
    const pos::SaleHeader voided = storedHeader(context, {"TICKAA", 1});
    EXPECT_EQ(voided.status, SaleStatus::Voided);
    EXPECT_EQ(voided.observation, "ANULADO");
    EXPECT_EQ(voided.session, db.from(KSESION).value(KSESION.ksescod));
    EXPECT_EQ(lineKindsOf(context, {"TICKAA", 1}), "VV");
    // Killed before she read it, the till tells it again at its next start, and then no more.
    user.walksAway();
    startsOnTheServer();
    identifies(counter, "CAJERA").press(F5).answers("Hay un usuario registrado en este puesto", Answer::Ok);
    user.acknowledges("La venta TICKAA 1 quedó sin terminar y se anuló").sees("Espera por nuevo cliente").press(Esc);
    identifies(counter, "CAJERA").press(F5).sees("Espera por nuevo cliente").press(Esc);
    user.walksAway();
    startsOnTheServer();
    identifies(counter, "CAJERA").press(F5).sees("Espera por nuevo cliente").press(Esc).sees(login).press(Esc).isDone();
}

TEST_F(Tillor, ADropAtThePaymentSaysTheSaleIsPendingForF7) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server's connection drops";
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja");
    terminateTheTill(db);
    user.enters("50")
        .sees("Se perdió la conexión con la base de datos")
        .reads("La venta TICKAA 1 quedó pendiente: al volver, levántela con F7 y cobre lo que falte.")
        .reads("Para el técnico")
        .press(Enter)
        .isDone();
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Pending);
}

TEST_F(Tillor, AFullDiskAtThePaymentSaysSoAndThatTheSaleIsPendingForF7) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    fillsTheDiskAtTheFirstPayment();
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja");
    user.enters("50")
        .sees("El disco de la base de datos está lleno: avise al técnico y, cuando haya lugar, inicie el programa")
        .reads("La venta TICKAA 1 quedó pendiente, sin ningún pago guardado: al volver, levántela con F7 y cóbrela.")
        .reads("Para el técnico: error 13 de la base de datos")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Pending);
}

// A supervisor allows the sale at its payment to be voided. The trail names the void in its own transaction: after the
// permission, before each number that it gives up; and a void that stops half-way, as on a full disk or a kill, is
// taken back whole, the trail with it.
TEST_F(Tillor, TheTrailNamesAVoidWithTheVoidOrNotAtAll) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    auto stops = std::make_shared<bool>(true);
    program.body = [body = program.body, stops](Context& context) {
        auto granted = std::make_shared<bool>(false);
        context.db.observe([stops, granted](std::string_view sql) {
            const QString statement = QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size())).toLower();
            *granted = *granted || statement.startsWith("insert into \"kaudto\""); // the permission's row
            if (*stops && *granted && statement.startsWith("update \"kventa1\""))  // the void's lines
                throw db::DiskFull("13", "database or disk is full");
        });
        return body(context);
    };
    const auto trail = [this] {
        QStringList texts;
        for (const QString& text : db.from(KAUDTO).orderBy(KAUDTO.kAudId).values(KAUDTO.kAudTexto))
            texts << text.trimmed();
        return texts;
    };

    SCOPED_TRACE("stopped inside the void");
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").press(F3);
    counter.authorise(pos::Permission::VoidSale, "SUPER", staff::password)
        .sees("El disco de la base de datos está lleno")
        .press(Enter)
        .isDone();
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Pending);
    EXPECT_EQ(trail(), QStringList{"Anulación de venta"}) << "the permission was granted, and nothing was voided";

    SCOPED_TRACE("voided");
    *stops = false;
    db.from(KAUDTO).remove();
    db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}});
    startsOnTheServer();
    identifies(counter, "CAJERA")
        .press(F5)
        .sees("El programa se cerró sin terminar una venta")
        .reads("La venta TICKAA 1 no quedó confirmada: queda pendiente")
        .press(Enter);
    user.sees("Espera por nuevo cliente").press(F7).sees("Pago en caja");
    user.press(F3);
    counter.authorise(pos::Permission::VoidSale, "SUPER", staff::password).sees("Espera por nuevo cliente");
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Voided);
    const QStringList texts = trail();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.mid(0, 2), (QStringList{"Anulación de venta", "Anula venta TICKAA       1"}));
    EXPECT_TRUE(texts[2].startsWith("Nro. anulado FCDOTAA")) << texts[2].toStdString();
    EXPECT_EQ(db.from(KAUDTO).where(KAUDTO.kAudTexto == "Anula venta TICKAA       1").value(KAUDTO.UsuaCod),
              staff::supervisor);
    user.press(Esc).sees(login).press(Esc).isDone();
}

// The same at a pending ticket picked up with F7: the box names the sale, which stays pending.
TEST_F(Tillor, AFullDiskAtAPickedUpSaleNamesTheSaleThatStaysPending) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    fillsTheDiskAtTheFirstPayment();
    opensASessionOnTheServer();
    const DocumentKey ticket =
        StoredSale(context, db.from(KSESION).value(KSESION.ksescod)).sells(100, 1, 100).pending();
    user.sees("Espera por nuevo cliente").press(F7);
    if (user.isAt("Levanta tickets pendientes"))
        user.press(Enter);
    user.sees("Pago en caja")
        .enters("50")
        .sees("El disco de la base de datos está lleno")
        .reads(QString("La venta %1 %2 queda pendiente").arg(ticket.type).arg(ticket.number))
        .doesNotRead("Lo que estaba a medio guardar se deshizo")
        .press(Enter)
        .isDone();
    EXPECT_EQ(db.findOrBlank(KVENTA, ticket.type, ticket.number)[KVENTA.kvenstatus], SaleStatus::Pending);
}

// Esc in the products does what F10 does, as the keys' sheet says: the sale goes on to its payment, with what was
// passed, and F3 is the key that sells nothing.
TEST_F(Tillor, EscInTheProductsGoesOnToThePaymentAsF10) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer();
    counter.startQuickSale().scans("100").press(Esc).sees("Pago en caja").reads("122,00");
    EXPECT_TRUE(db.from(KVENTA1).key(QString("TICKAA"), 1).exists());
    user.walksAway();
}

// Another program holds the number range as the sale that the cashier leaves with Esc stores its only line, whose
// number it draws: she gives the wait up, and the wait screen that the sale has gone back to says what it always says
// behind the box that tells her so, and offers its keys.
TEST_F(Tillor, ALineGivenUpAtAWaitLeavesTheWaitScreenAsItIs) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer().sees("Espera por nuevo cliente");
    db::Database other(scratch.source());
    other.introduce("Noctar en SERVIDOR");
    std::optional<db::Transaction> held(std::in_place, other);
    std::ignore = other.from(VTIPSUC).forUpdate().all();
    counter.startQuickSale().scans("100").press(Esc);
    EXPECT_TRUE(user.strip().endsWith("Esc abandona la espera.")) << user.strip().toStdString();
    user.press(Esc).sees("Se dejó de esperar").reads("YERBA 1KG no se guardó y no está en la venta");
    const QStringList beneath = user.sight().beneath;
    EXPECT_THAT(beneath, Contains("Siguiente cliente..."));
    EXPECT_THAT(beneath, Not(Contains("Venta en proceso...")));
    EXPECT_THAT(beneath, Contains("F10 Nueva venta"));
    held.reset();
    user.press(Enter);
    EXPECT_THAT(user.sight().texts, Contains("Enter para comenzar una venta, F9 o Esc para salir"));
    EXPECT_THAT(user.sight().keys, Contains("Enter Nueva venta"));
    user.press(F9).sees(login).press(Esc).isDone();
}

// The till cannot write down in its folder what it is about to do, as on a full disk of its own: a sale whose number it
// cannot write down takes no line, and a confirmation that it cannot write down does not go ahead. It ends as on a full
// disk of the database, saying why and what became of the sale: pending, with its payment, for F7.
TEST_F(Tillor, WhatTheTillCannotWriteDownDoesNotGoAhead) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    const QString folder = QDir(state.path()).filePath("carpeta"); // a link to where the till writes, while it can
    ASSERT_TRUE(QDir(state.path()).mkdir("escrita") && QFile::link(QDir(state.path()).filePath("escrita"), folder));
    const auto fills = [folder] { return QFile::remove(folder) && QFile::link("/dev/null/caja", folder); };
    const QString refused = "No se puede escribir en la carpeta en que el programa anota lo que hace: avise al técnico";

    SCOPED_TRACE("at the confirmation");
    opensASessionOnTheServer("statefolder=" + folder + '\n');
    counter.startQuickSale().scans("100").scans("100").sees(titles::console); // the first line is stored
    ASSERT_TRUE(fills());
    user.press(F10)
        .sees("Pago en caja")
        .enters("244")
        .sees(refused)
        .reads("La venta TICKAA 1 quedó pendiente, con los pagos ya tomados: al volver, levántela con F7 y termine de "
               "cobrarla.")
        .reads("Para el técnico: no se puede escribir")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Pending);
    EXPECT_TRUE(db.from(KPAGO).key(QString("TICKAA"), 1).exists());
    EXPECT_TRUE(db.from(KVENTA).where(KVENTA.KvenDigest != QString()).values(KVENTA.kvennro).empty())
        << "nothing was signed and stored";
    EXPECT_TRUE(printer.documents.empty());

    SCOPED_TRACE("at the first line");
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QFile::link("/dev/null/caja", folder));
    db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}}); // as the technician leaves it
    startsOnTheServer("statefolder=" + folder + '\n');
    if (testEngine() == tools::Engine::Postgres) // nor can it take the lock of its connection
        user.sees("El programa no puede saber si otro igual a él usa esta conexión")
            .reads("conexion-CAJA1.lock: no existe")
            .press(Enter);
    identifies(counter, "CAJERA").press(F5).sees("Espera por nuevo cliente");
    counter.startQuickSale().scans("100").scans("100").sees(refused).reads("no quedó terminada").press(Enter).isDone();
    EXPECT_FALSE(db.from(KVENTA1).key(QString("TICKAA"), 2).exists())
        << "no line was stored for a sale that the till could not take back";
}

// A withdrawal that the till cannot write down before it records it, as on a full disk of its own, does not go ahead:
// the session holds nothing withdrawn, no slip comes out, and the till ends saying so, as it does for a sale.
TEST_F(Tillor, AWithdrawalThatCannotBeWrittenDownIsRefusedWithNothingStored) {
    const QString folder = QDir(state.path()).filePath("carpeta"); // a link to where the till writes, while it can
    ASSERT_TRUE(QDir(state.path()).mkdir("escrita") && QFile::link(QDir(state.path()).filePath("escrita"), folder));
    opensASessionOnTheServer("statefolder=" + folder + '\n');
    user.sees("Espera por nuevo cliente");
    ASSERT_TRUE(QFile::remove(folder) && QFile::link("/dev/null/caja", folder));
    user.press(F8);
    counter.authorise(pos::Permission::CashWithdrawal, "SUPER", staff::password)
        .sees("Retiro de efectivo")
        .press(Enter)
        .enters("50")
        .sees("No se puede escribir en la carpeta en que el programa anota lo que hace: avise al técnico")
        .reads("El retiro de $ 50,00 no quedó registrado: no retire el efectivo.")
        .reads("Para el técnico: no se puede escribir")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
    const std::vector<db::Row> sessions = db.from(KSESION).where(KSESION.UsuaCod == staff::cashier).all();
    ASSERT_EQ(sessions.size(), 1U);
    EXPECT_EQ(sessions[0][KSESION.kSesRetMN], 0);
    EXPECT_TRUE(printer.documents.empty());
}

// The till's folder can no longer be written once the confirmation is remembered and sent: the till cannot note the
// voucher as handed to the printer, and holds it back rather than print one that its next start would print again as
// a second original. It says so over the sale's thanks, and the next start prints the voucher, once, as the original.
TEST_F(Tillor, AVoucherThatCannotBeNotedAsHandedOverIsPrintedAtTheNextStart) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    const QString folder = QDir(state.path()).filePath("carpeta"); // a link to where the till writes, while it can
    const QString written = QDir(state.path()).filePath("escrita");
    ASSERT_TRUE(QDir(state.path()).mkdir("escrita") && QFile::link(written, folder));
    program.body = [body = program.body, folder](Context& context) {
        context.db.observe([folder](std::string_view sql) {
            const QString statement = QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size())).toLower();
            // The confirmation's commit, which stores the signatures.
            if (statement.contains("\"kvendigest\" = ?") && QFile::remove(folder))
                QFile::link("/dev/null/caja", folder);
        });
        return body(context);
    };
    const QTemporaryDir vouchers;
    const QString settings = "statefolder=" + folder + "\npdffolder=" + vouchers.path() + '\n';
    opensASessionOnTheServer(settings);
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");
    waitsForABox();
    user.sees("No se pudo imprimir el comprobante FCDOTAA 1 (se imprimirá cuando el programa se inicie de nuevo): no "
              "se puede escribir en la carpeta en que el programa anota lo que hace. La venta quedó cobrada: no la "
              "cobre otra vez, y avise al técnico.")
        .reads("Para el técnico: no se puede escribir")
        .press(Enter)
        .sees("Espera por nuevo cliente")
        .waits(2s)
        .reads("Siguiente cliente")
        .press(Esc)
        .sees(login)
        .press(Esc)
        .isDone();
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Confirmed);
    EXPECT_TRUE(QDir(vouchers.path()).entryList({"*Comprobante*.pdf"}).isEmpty());

    program.body = pos::tillor().body;
    ASSERT_TRUE(QFile::remove(folder) && QFile::link(written, folder));
    db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}}); // as the technician leaves it
    startsOnTheServer(settings);
    toldKeptAndPrintedOnce(identifies(counter, "CAJERA").press(F5).sees("El programa se cerró sin terminar una venta."),
                           vouchers.path());
}

// The printer tells from its own thread that a voucher could not be written, by a call that waits among the program's
// events for whoever runs them next: a command that paints its status, a statement that waits for the server, or, as
// here, the day's and the bench's cashiers between two steps. Wherever it arrives, the box waits until the till waits
// for the cashier, and stands over the thanks of the sale that was paid, not over its payment screen, which go on to
// the next customer in their time.
TEST_F(Tillor, AVoucherThatCannotBePrintedIsToldOverTheThanksOfItsSale) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer("pdffolder=/dev/null/impresos\n");
    user.display({1024, 768}); // so that the payment screen stays in sight as it closes
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");
    waitsForABox();
    user.sees("No se pudo imprimir el comprobante ")
        .reads("(se imprimirá cuando el programa se inicie de nuevo)")
        .reads("no se puede escribir en la carpeta /dev/null/impresos: no existe");
    EXPECT_EQ(user.sight().behind, "");
    user.press(Enter)
        .sees("Espera por nuevo cliente")
        .reads("Gracias por su compra")
        .waits(2s)
        .reads("Siguiente cliente");
    EXPECT_EQ(db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus], SaleStatus::Confirmed);
    user.press(Esc).sees(login).press(Esc).isDone();
}

// The voucher's folder could not be written: the till, ended as the cashier ends it, tells at its next start that the
// printer failed, not that it closed in the middle of a sale, and prints the voucher then, as the original that never
// came out.
TEST_F(Tillor, AVoucherThatThePrinterFailedOnIsToldAsSuchAtTheNextStart) {
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    opensASessionOnTheServer("pdffolder=/dev/null/impresos\n");
    counter.startQuickSale().scans("100").press(F10).sees("Pago en caja").enters("122");
    waitsForABox();
    user.sees("No se pudo imprimir el comprobante ").press(Enter).sees("Espera por nuevo cliente");
    user.waits(2s).reads("Siguiente cliente").press(Esc).sees(login).press(Esc).isDone();

    const QTemporaryDir vouchers;
    startsOnTheServer("pdffolder=" + vouchers.path() + '\n');
    toldKeptAndPrintedOnce(identifies(counter, "CAJERA")
                               .press(F5)
                               .sees("La impresora no pudo imprimir los comprobantes de una venta.")
                               .doesNotRead("El programa se cerró"),
                           vouchers.path());
}

/// A till on the server, whose vouchers go to a folder, with a cashier who has opened her session and sold a product
/// of 100 and VAT 22 %: 122 to pay.
class LostConfirmation : public Tillor {
protected:
    void SetUp() override {
        if (testEngine() != tools::Engine::Postgres)
            GTEST_SKIP() << "only a server's connection is lost";
        shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    }

    /// `more` are lines of settings of the test's own.
    ScriptedOperator& sellsOn(const QString& source, const QString& more = {}) {
        startsOn(onServer(source) + more.toUtf8());
        opensHerSession();
        return counter.startQuickSale().scans("100").press(F10).sees("Pago en caja");
    }

    /// The settings of the till on the data source `source`, as the test's own database's user.
    QByteArray onServer(const QString& source) const {
        db::Source named = scratch.source();
        named.name = source;
        return (named.settingsLines() + "workstation=CAJA1\nProdCobr=900\npdffolder=" + vouchers.path() +
                "\nstatefolder=" + state.path() + '\n')
            .toUtf8();
    }

    [[nodiscard]] SaleStatus ticketStatus() { return db.findOrBlank(KVENTA, QString("TICKAA"), 1)[KVENTA.kvenstatus]; }
    [[nodiscard]] qsizetype vouchersPrinted() const { return QDir(vouchers.path()).entryList(QDir::Files).size(); }

    /// Has the till sell through a proxy that loses the answer to the confirmation's commit and then ends the till's
    /// backend.
    /// `more` as for sellsOn().
    /// `more` as for sellsOn(); `meanwhile` runs as the answer is lost.
    std::unique_ptr<CommitAnswerLosing> sellsThroughALosingProxy(
        const QString& more = {}, std::function<void()> meanwhile = [] {}) {
        const QString source = scratch.source().name;
        auto proxy = std::make_unique<CommitAnswerLosing>(serverPort());
        sellsOn(onPort(source, proxy->port()), more);
        proxy->loseCommitAfter("\"kventimest\" = ", [this, meanwhile = std::move(meanwhile)] {
            meanwhile();
            db::Database other(scratch.source());
            terminateTheTill(other);
        });
        return proxy;
    }

    QTemporaryDir vouchers;
};

// The commit of the confirmation reaches the server, which keeps it, and the till's backend is terminated before its
// answer comes back: the till asks a new connection, tells the cashier that the sale was kept, prints its voucher and
// goes on to the next customer, so that nobody charges the customer twice.
TEST_F(LostConfirmation, ACommitWhoseAnswerWasLostIsFoundKeptAndItsVoucherPrinted) {
    const std::unique_ptr<CommitAnswerLosing> proxy = sellsThroughALosingProxy();
    user.enters("122")
        .sees("La venta TICKAA 1 quedó confirmada y cobrada")
        .reads("Para el técnico")
        .reads("57P01")
        .press(Enter);
    user.sees("Espera por nuevo cliente");
    user.walksAway(); // its printer has printed what it was handed by then
    EXPECT_TRUE(proxy->lostOne());
    EXPECT_EQ(ticketStatus(), SaleStatus::Confirmed);
    EXPECT_EQ(vouchersPrinted(), 1);
}

// The same, and the server cannot be reached again: the till ends saying that the sale may have been kept, and that it
// will find out. At its next start, once the cashier has logged in, it tells her that the sale was kept and prints the
// voucher that was never printed, once.
TEST_F(LostConfirmation, ACommitWhoseAnswerWasLostWithNoServerToAskIsFoundOutAtTheNextStart) {
    const std::unique_ptr<CommitAnswerLosing> proxy = sellsThroughALosingProxy();
    proxy->refuseAfterTheLoss();
    user.enters("122")
        .sees("Se perdió la conexión con la base de datos")
        .reads("La venta TICKAA 1 quizás quedó confirmada: sin conexión no se puede saber. No la cobre otra vez")
        .reads("al volver, en cuanto alguien ingrese, el programa averigua si quedó confirmada")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
    EXPECT_EQ(ticketStatus(), SaleStatus::Confirmed);
    EXPECT_EQ(vouchersPrinted(), 0);

    startsOn(onServer(scratch.source().name));
    identifies(counter, "CAJERA")
        .press(F5)
        .answers("Hay un usuario registrado en este puesto", Answer::Ok) // the one that it left bound
        .sees("El programa terminó sin saber si una venta quedó confirmada")
        .reads("La venta TICKAA 1 quedó confirmada y cobrada: no la cobre otra vez. Se imprimen sus comprobantes.")
        .press(Enter)
        .sees("Espera por nuevo cliente")
        .press(Esc);
    identifies(counter, "CAJERA").press(F5).sees("Espera por nuevo cliente").press(Esc); // once
    user.press(Esc).isDone();
    EXPECT_EQ(vouchersPrinted(), 1);
    EXPECT_EQ(ticketStatus(), SaleStatus::Confirmed);
}

// The same, where the till's folder can no longer be written once the commit is sent, so that the till cannot write
// down that it went unanswered: it leaves it to the cashier's F7, and says so.
TEST_F(LostConfirmation, ACommitWhoseAnswerWasLostAndCannotBeRememberedIsLeftToF7) {
    const QString folder = QDir(state.path()).filePath("carpeta"); // a link to where the till writes, while it can
    ASSERT_TRUE(QDir(state.path()).mkdir("escrita") && QFile::link(QDir(state.path()).filePath("escrita"), folder));
    const std::unique_ptr<CommitAnswerLosing> proxy =
        sellsThroughALosingProxy("statefolder=" + folder + '\n', [folder] {
            QFile::remove(folder);
            QFile::link("/dev/null/caja", folder);
        });
    proxy->refuseAfterTheLoss();
    user.enters("122")
        .sees("Se perdió la conexión con la base de datos")
        .reads("La venta TICKAA 1 quizás quedó confirmada, sin imprimir sus comprobantes: no la cobre otra vez sin "
               "buscarla antes con F7")
        .press(Enter)
        .isDone();
    EXPECT_EQ(ticketStatus(), SaleStatus::Confirmed);
}

// The backend is terminated while the confirmation waits for the ticket's row, which another holds: nothing was
// kept, and the cashier reads that the sale stays pending, to be picked up with F7 and paid.
TEST_F(LostConfirmation, AConfirmationLostBeforeItsCommitLeavesTheSalePendingAndSaysSo) {
    sellsOn(scratch.source().name);
    db::Database holder(scratch.source());
    db::Transaction holding(holder);
    ASSERT_TRUE(holder.findForUpdate(KVENTA, QString("TICKAA"), 1));
    // Once the till waits for the row, its backend is ended and the row let go.
    auto terminating = std::async(std::launch::async, [&] {
        db::Database watcher(scratch.source());
        for (int tries = 0; tries < 500; ++tries) {
            if (!watcher
                     .execSQL("SELECT 1 FROM pg_stat_activity WHERE datname = current_database() AND "
                              "application_name = 'Tillor en CAJA1' AND wait_event_type = 'Lock'")
                     .rows.empty())
                break;
            std::this_thread::sleep_for(10ms);
        }
        terminateTheTill(watcher);
    });
    user.enters("122");
    terminating.wait();
    user.sees("La venta TICKAA 1 no quedó confirmada").reads("F7").reads("Para el técnico").press(Enter);
    holding.commit();
    EXPECT_EQ(ticketStatus(), SaleStatus::Pending);
    EXPECT_EQ(vouchersPrinted(), 0);
}

/// A ticket of 122 in today's session of the supervisor, whose confirmation this till remembers as unanswered.
class UnansweredAtTheLastStart : public Tillor {
protected:
    UnansweredAtTheLastStart() { shop.product(100, "YERBA 1KG").price("100.00").vat(22); }

    /// The ticket, pending with its payment, and its one fiscal document.
    void sellsPending() {
        ticket = StoredSale(counter.till, shop.session(staff::supervisor, today).key())
                     .sells(100, 1, 100)
                     .paid(paper::cash, 122)
                     .pending();
        documents = fiscalDocumentsOf(context, ticket);
        ASSERT_EQ(documents.size(), 1U);
    }

    void remembersItConfirmedAt(const QDateTime& stamp) {
        std::vector<pos::VoucherToPrint> vouchers;
        for (const DocumentKey& document : documents)
            vouchers.push_back({document, {}});
        ASSERT_TRUE(pos::rememberConfirmation(pos::confirmationsFile(context), {ticket, stamp, vouchers}));
    }

    [[nodiscard]] bool remembersAny() const {
        return !pos::recallConfirmations(pos::confirmationsFile(context)).empty();
    }

    /// The cashier logs in and reads what became of the sale.
    ScriptedOperator&
    logsInAndIsTold(const QString& heading = "El programa terminó sin saber si una venta quedó confirmada") {
        starts(counter);
        return identifies(counter, "CAJERA")
            .press(F5)
            .sees(heading)
            .reads(QString("La venta %1 %2").arg(ticket.type).arg(ticket.number));
    }

    /// Past what the login told, on to the next customer, and out of the program.
    void goesOnAndLeaves() {
        if (user.isAt("Creación de sesión de caja"))
            user.sees("Creación de sesión de caja").press(Esc);
        user.sees("Espera por nuevo cliente").press(Esc).sees(login).press(Esc).isDone();
    }

    DocumentKey ticket;
    std::vector<DocumentKey> documents;
};

// The confirmation that the till could not find out about was kept: the cashier who logs in is told so, its voucher
// is printed, and the till forgets it.
TEST_F(UnansweredAtTheLastStart, AConfirmationThatWasKeptIsToldAndItsVoucherPrintedOnce) {
    sellsPending();
    pos::handOver(context, ticket);
    remembersItConfirmedAt(clock.now());
    logsInAndIsTold().reads("quedó confirmada y cobrada: no la cobre otra vez").press(Enter);
    user.sees("Creación de sesión de caja");
    EXPECT_EQ(printer.documents.size(), 1U);
    EXPECT_FALSE(remembersAny());
    user.walksAway();
}

// What else may have become of the sale: each is said, and nothing is printed.
TEST_F(UnansweredAtTheLastStart, ASaleThatWasNotKeptSaysWhatToDoAndPrintsNothing) {
    struct Case {
        const char* became;
        std::function<void()> happened;
        QString told;
    };
    const std::vector<Case> cases{
        {"pending", [] {}, "no quedó confirmada: queda pendiente con los pagos ya tomados. Levántela con F7"},
        {"paid at another till later", [&] { pos::handOver(context, ticket); },
         "no quedó confirmada entonces, pero se cobró después: no la cobre otra vez"},
        {"voided",
         [&] {
             db.from(KVENTA).key(ticket.type, ticket.number).update({{KVENTA.kvenstatus, SaleStatus::Voided}});
         },
         "no quedó confirmada, y ya no está pendiente: si el cliente no la pagó, pase sus artículos de nuevo"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.became);
        sellsPending();
        remembersItConfirmedAt(clock.now().addSecs(-60));
        test.happened();
        logsInAndIsTold().reads(test.told).press(Enter);
        goesOnAndLeaves();
        EXPECT_TRUE(printer.documents.empty());
        EXPECT_FALSE(remembersAny());
    }
}

// What the till wrote of a confirmation was cut short in the middle of a voucher's digest, as a power cut may leave the
// file: the sale is confirmed, and the line that would say by which confirmation cannot be read. The cashier is told
// that it is paid and that it is not known whether its vouchers came out, and copies of what was signed are printed.
// A voucher that the till had handed to the printer before it stopped is printed again as a copy, never as a second
// original. A file written again after it was read cut short still says so, for a till stopped again as it prints.
TEST_F(UnansweredAtTheLastStart, AVoucherThatMayHaveComeOutIsPrintedAgainAsACopy) {
    struct Case {
        const char* written;
        const char* sale;    ///< what the sale's line says after its stamp
        const char* voucher; ///< what the voucher's line says after its name, to its end or where it was cut
        QString told;
    };
    const QString unknown = "está cobrada: no la cobre otra vez. Lo que el programa anotó de ella quedó cortado, y no "
                            "se sabe si sus comprobantes se imprimieron: se imprimen copias de los que se firmaron.";
    const std::vector<Case> cases{
        {"cut in a digest", "", " 5mP0cX", unknown},
        {"handed to the printer", "", " - enviado\n",
         "quedó confirmada y cobrada: no la cobre otra vez. Se imprimen sus comprobantes."},
        {"written again after it was read cut short, and stopped while it printed", " cortada", " - enviado\n",
         unknown},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.written);
        sellsPending();
        printer.documents.clear();
        pos::handOver(context, ticket);
        db.from(KVENTA).key(documents[0].type, documents[0].number).update({{KVENTA.KvenDigest, "5mP0cXq9"}});
        QFile file(QDir(state.path()).filePath("confirmacion-sin-respuesta-CAJA1.txt"));
        const QString written = "venta " + pos::documentName(ticket) + " -" + test.sale + "\ncomprobante " +
                                pos::documentName(documents[0]) + test.voucher;
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(written.toUtf8()) > 0);
        file.close();
        logsInAndIsTold("El programa se cerró sin terminar una venta").reads(test.told).press(Enter);
        goesOnAndLeaves();
        ASSERT_EQ(printer.documents.size(), 1U);
        EXPECT_THAT(printer.documents[0].lines().mid(0, 2),
                    ElementsAre("COPIA", "El original pudo haberse impreso antes"));
        EXPECT_FALSE(remembersAny());
    }
}

/// A view of a folder that nobody can write, not even the system's administrator, as a disk mounted read-only is.
class ReadOnlyView {
public:
    explicit ReadOnlyView(const QString& folder) : path_(view_.path()) {
        const QByteArray from = QFile::encodeName(folder);
        const QByteArray to = QFile::encodeName(path_);
        mounted_ = ::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) == 0;
        readOnly_ =
            mounted_ && ::mount(nullptr, to.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ReadOnlyView(const ReadOnlyView&) = delete;
    ReadOnlyView& operator=(const ReadOnlyView&) = delete;
    ~ReadOnlyView() {
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    /// False where this process may not mount.
    [[nodiscard]] bool isReadOnly() const { return readOnly_; }
    [[nodiscard]] const QString& path() const { return path_; }

private:
    QTemporaryDir view_;
    QString path_;
    bool mounted_ = false;
    bool readOnly_ = false;
};

// The login prints again the voucher of a kept sale that the till had handed to the printer when it stopped, but its
// folder is read-only: the till cannot note that it prints it, nor forget it once printed, so it prints nothing and
// says why, rather than print a copy at every start. Once the folder can be written, the next start prints the copy,
// once.
TEST_F(UnansweredAtTheLastStart, AReprintThatCouldNotBeForgottenIsNotPrintedAtEveryStart) {
    const ReadOnlyView readOnly(state.path());
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "a read-only folder takes a mount, which this user may not make";
    sellsPending();
    pos::handOver(context, ticket);
    ASSERT_TRUE(pos::rememberConfirmation(pos::confirmationsFile(context), {ticket, {}, {{documents[0], {}, true}}}));
    const QTemporaryDir vouchers;
    const auto logsIn = [&](const QString& folder) -> ScriptedOperator& {
        db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}});
        startsOnTheServer("statefolder=" + folder + "\npdffolder=" + vouchers.path() + '\n');
        if (folder == readOnly.path() && testEngine() == tools::Engine::Postgres) // nor can it lock its connection
            user.sees("El programa no puede saber si otro igual a él usa esta conexión")
                .reads("conexion-CAJA1.lock: es de sólo lectura")
                .press(Enter);
        return identifies(counter, "CAJERA").press(F5);
    };

    ScriptedOperator& told = logsIn(readOnly.path())
                                 .sees("El programa se cerró sin terminar una venta")
                                 .reads("quedó confirmada y cobrada: no la cobre otra vez")
                                 .press(Enter);
    waitsForABox();
    told.sees("No se pudo imprimir el comprobante " + pos::documentName(documents[0]))
        .reads("no se puede escribir en la carpeta en que el programa anota lo que hace")
        .press(Enter);
    goesOnAndLeaves();
    EXPECT_TRUE(voucherTexts(vouchers.path()).isEmpty());
    EXPECT_TRUE(remembersAny());

    logsIn(state.path()).sees("El programa se cerró sin terminar una venta").press(Enter);
    goesOnAndLeaves();
    ASSERT_EQ(voucherTexts(vouchers.path()).size(), 1);
    EXPECT_TRUE(voucherTexts(vouchers.path())[0].startsWith("COPIA"));
    EXPECT_FALSE(remembersAny());
    logsIn(state.path());
    goesOnAndLeaves();
    EXPECT_EQ(voucherTexts(vouchers.path()).size(), 1) << "once";
}

// What the till wrote of the confirmation of a sale that it kept was cut short before anything of it was whole, in the
// name of its ticket or before its first word, or the file was left empty: the file is there, so a confirmation was
// under way. The sale that this till confirmed last, of a name that begins as what is left, is told as paid with
// vouchers that may or may not have come out, and copies of what was signed are printed.
TEST_F(UnansweredAtTheLastStart, AFileWithNothingWholeInItIsToldAsUnknownAndPrintsCopies) {
    struct Case {
        const char* written;
        std::function<QString()> content;
    };
    const std::vector<Case> cases{
        {"cut after the ticket's name", [&] { return "venta " + pos::documentName(ticket); }},
        {"cut in the ticket's name", [&] { return "venta " + pos::documentName(ticket).chopped(1); }},
        {"cut in its first word", [] { return QString("ven"); }},
        {"left empty", [] { return QString(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.written);
        clock.set(clock.now().addSecs(60)); // each confirmed after the last
        sellsPending();
        printer.documents.clear();
        pos::handOver(context, ticket);
        db.from(KVENTA).key(documents[0].type, documents[0].number).update({{KVENTA.KvenDigest, "5mP0cXq9"}});
        QFile file(QDir(state.path()).filePath("confirmacion-sin-respuesta-CAJA1.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(test.content().toUtf8()), test.content().toUtf8().size());
        file.close();
        logsInAndIsTold("El programa se cerró sin terminar una venta")
            .reads("está cobrada: no la cobre otra vez. Lo que el programa anotó de ella quedó cortado")
            .press(Enter);
        goesOnAndLeaves();
        ASSERT_EQ(printer.documents.size(), 1U);
        EXPECT_THAT(printer.documents[0].lines().mid(0, 2),
                    ElementsAre("COPIA", "El original pudo haberse impreso antes"));
        EXPECT_FALSE(remembersAny());
        EXPECT_FALSE(file.exists());
    }
}

// The file was cut short in the line of a second confirmation: the first one, written whole, is told as what it was,
// and its voucher printed as the original; the second, whose name was cut, is told as paid with vouchers that may
// have come out, and copies of what it signed are printed.
TEST_F(UnansweredAtTheLastStart, ACutInTheSecondSaleLeavesTheFirstWholeAndTellsOfBoth) {
    sellsPending();
    const DocumentKey first = ticket;
    const DocumentKey firstVoucher = documents[0];
    pos::handOver(context, first);
    sellsPending();
    pos::handOver(context, ticket);
    db.from(KVENTA).key(documents[0].type, documents[0].number).update({{KVENTA.KvenDigest, "5mP0cXq9"}});
    QFile file(QDir(state.path()).filePath("confirmacion-sin-respuesta-CAJA1.txt"));
    const QString written = "venta " + pos::documentName(first) + " -\ncomprobante " + pos::documentName(firstVoucher) +
                            " -\nventa " + pos::documentName(ticket);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(written.toUtf8()) > 0);
    file.close();
    starts(counter);
    identifies(counter, "CAJERA")
        .press(F5)
        .sees("El programa se cerró sin terminar una venta")
        .reads(pos::documentName(ticket) + " está cobrada: no la cobre otra vez. Lo que el programa anotó de ella "
                                           "quedó cortado")
        .press(Enter)
        .sees("El programa se cerró sin terminar una venta")
        .reads(pos::documentName(first) +
               " quedó confirmada y cobrada: no la cobre otra vez. Se imprimen sus comprobantes.")
        .press(Enter);
    goesOnAndLeaves();
    ASSERT_EQ(printer.documents.size(), 2U);
    EXPECT_THAT(printer.documents[0].lines().mid(0, 2), ElementsAre("COPIA", "El original pudo haberse impreso antes"));
    EXPECT_THAT(printer.documents[1].lines(), Not(Contains("COPIA")));
    EXPECT_FALSE(remembersAny());
}

// The server ends the till's connection as the login finds out what became of the sale that the till remembers: the
// till ends naming that sale, which it still remembers for its next start.
TEST_F(UnansweredAtTheLastStart, AConnectionLostAsTheLoginFindsOutNamesTheSale) {
    if (testEngine() != tools::Engine::Postgres)
        GTEST_SKIP() << "only a server's connection is lost";
    sellsPending();
    pos::handOver(context, ticket);
    remembersItConfirmedAt(clock.now());
    program.body = [this, body = program.body](Context& running) {
        auto signedIn = std::make_shared<bool>(false);
        running.db.observe([this, signedIn](std::string_view sql) {
            const QString statement = QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size())).toLower();
            // The first read of a sale once the cashier is signed in is the login's, of the sale that it remembers.
            *signedIn = *signedIn || statement.startsWith("update \"login\"");
            if (*signedIn && statement.startsWith("select \"kventa\"")) {
                *signedIn = false;
                db::Database other(scratch.source());
                terminateTheTill(other);
            }
        });
        return body(running);
    };
    startsOnTheServer();
    identifies(counter, "CAJERA")
        .press(F5)
        .sees("Se perdió la conexión con la base de datos")
        .reads("La venta TICKAA 1, que el programa dejó sin terminar la última vez, sigue anotada: cuando se inicie de "
               "nuevo dirá qué fue de ella.")
        .doesNotRead("Lo que estaba a medio guardar se deshizo")
        .press(Enter)
        .isDone();
    EXPECT_TRUE(remembersAny());
}

/// A printer that hears of the first voucher and never prints it, as a till killed once its confirmation has committed.
class StoppedAtThePrinter final : public report::Printer {
public:
    explicit StoppedAtThePrinter(const Channel& test) : test_(test) {}
    std::optional<QString> print(const report::Document& /*document*/, const QString& /*printerName*/) override {
        return std::nullopt;
    }
    void printLater(const report::Document& /*document*/, const Failed& /*failed*/, const Watch& /*watch*/) override {
        test_.send("committed");
        test_.receive(); // until the test kills it
    }

private:
    const Channel& test_;
};

// The till is killed once the commit that confirms the sale is on the disk, as it hands the voucher to the printer,
// which has not yet taken it: the sale was remembered before that commit, so the next login tells the cashier that it
// was paid, not to charge it again, and prints its voucher, once, as the original that never came out. Killed while
// the payment screen waits for the key, the sale is pending, and the login says so, with its payments, whether the
// till had signed its documents and remembered its confirmation by then or not.
TEST_F(UnansweredAtTheLastStart, ATillKilledAroundItsConfirmationIsToldOfItAndPrintsWhatItDidNot) {
    struct Case {
        const char* killed;
        pos::PaymentResult paid;
        bool signedFirst;
        QString heading;
        QString told;
        qsizetype printed;
        SaleStatus status;
    };
    const std::vector<Case> cases{
        {"as it hands the voucher to the printer", pos::PaymentResult::Paid, true,
         "El programa se cerró sin terminar una venta",
         "quedó confirmada y cobrada: no la cobre otra vez. Se imprimen sus comprobantes.", 1, SaleStatus::Confirmed},
        {"at the payment screen", pos::PaymentResult::LeftPending, true, "El programa se cerró sin terminar una venta",
         "no quedó confirmada: queda pendiente con los pagos ya tomados. Levántela con F7", 0, SaleStatus::Pending},
        {"at the payment screen, before it signed", pos::PaymentResult::LeftPending, false,
         "El programa se cerró sin terminar una venta",
         "no quedó confirmada: queda pendiente con los pagos ya tomados. Levántela con F7", 0, SaleStatus::Pending},
    };
    const QString session = shop.session(staff::supervisor, today).key();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.killed);
        sellsPending();
        printer.documents.clear();
        ChildProcess till([&](const Channel& channel) {
            db::Database own(scratch.source());
            RecordingOperator nobody(own);
            StoppedAtThePrinter stopped(channel);
            pos::Till mine(Context{own, clock, settings, nobody, stopped, random, "CAJA1"});
            mine.branch = seed::mainBranch;
            mine.user = staff::supervisor;
            mine.mode = TillMode::Cashier;
            mine.session = session;
            std::ignore = pos::rememberUnfinished(mine, {ticket, session}); // as the entry of its lines left it
            pos::settlePayment(mine, ticket, session, pos::Printing::VouchersAndAcknowledgment,
                               [&](const std::function<void()>& meanwhile) {
                                   if (test.signedFirst)
                                       meanwhile();
                                   if (test.paid != pos::PaymentResult::Paid) {
                                       channel.send("paying");
                                       channel.receive();
                                   }
                                   return test.paid;
                               });
        });
        EXPECT_EQ(till.receive(), test.paid == pos::PaymentResult::Paid ? "committed" : "paying");
        till.kill();
        EXPECT_EQ(db.findOrBlank(KVENTA, ticket.type, ticket.number)[KVENTA.kvenstatus], test.status);
        EXPECT_TRUE(printer.documents.empty());

        logsInAndIsTold(test.heading).reads(test.told).press(Enter);
        if (user.isAt("Creación de sesión de caja"))
            user.sees("Creación de sesión de caja").press(Esc);
        user.sees("Espera por nuevo cliente").press(Esc).sees(login);
        ASSERT_EQ(printer.documents.size(), test.printed);
        for (const report::Document& printed : printer.documents)
            EXPECT_THAT(printed.lines(), Not(Contains("COPIA"))) << "nothing came out before";
        EXPECT_FALSE(remembersAny());
        identifies(counter, "CAJERA").press(F5).sees("Espera por nuevo cliente").press(Esc).sees(login).press(Esc);
        user.isDone();
        EXPECT_EQ(printer.documents.size(), test.printed) << "once";
    }
}

/// The printer of the workstation, which stops where the test says, until the test kills the till: as it is about to
/// name the voucher's file, once the till has noted it as handed over, or once the file is named, before the till has
/// forgotten the voucher.
class PrinterStoppedAt final : public report::Printer {
public:
    enum class Moment { Naming, Printed };

    PrinterStoppedAt(const Channel& test, const Settings& settings, const Clock& clock, Moment moment)
        : test_(test), printer_(settings, clock), moment_(moment) {}
    std::optional<QString> print(const report::Document& document, const QString& printerName) override {
        return printer_.print(document, printerName);
    }
    void printLater(const report::Document& document, const Failed& failed, const Watch& watch) override {
        printer_.printLater(document, failed,
                            {.handing =
                                 [this, watch](const QString& job) {
                                     std::optional<QString> refused = watch.handing(job);
                                     stopsAt(Moment::Naming);
                                     return refused;
                                 },
                             .printed =
                                 [this, watch] {
                                     stopsAt(Moment::Printed);
                                     watch.printed();
                                 }});
    }

private:
    void stopsAt(Moment moment) const {
        if (moment != moment_)
            return;
        test_.send("stopped");
        test_.receive(); // until the test kills it
    }

    const Channel& test_;
    report::WorkstationPrinter printer_;
    Moment moment_;
};

// The till is killed as its printer writes the voucher into the print folder: just before the file takes its name,
// once the till has noted the voucher as handed over, and just after, before the till has forgotten it. The next
// login looks in the folder for the file that the note names: it prints the original when the file never came out,
// and a copy when it did, so that the customer holds one original and never only a copy.
TEST_F(UnansweredAtTheLastStart, TheLoginLooksInThePrintFolderBeforeItPrintsACopy) {
    struct Case {
        const char* killed;
        PrinterStoppedAt::Moment moment;
        bool cameOut;
    };
    const std::vector<Case> cases{
        {"as its file is about to be named", PrinterStoppedAt::Moment::Naming, false},
        {"once its file is named", PrinterStoppedAt::Moment::Printed, true},
    };
    const QString session = shop.session(staff::supervisor, today).key();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.killed);
        sellsPending();
        const QTemporaryDir vouchers;
        settings.setLocals("pdffolder", vouchers.path());
        ChildProcess till([&](const Channel& channel) {
            db::Database own(scratch.source());
            RecordingOperator nobody(own);
            PrinterStoppedAt stopped(channel, settings, clock, test.moment);
            pos::Till mine(Context{own, clock, settings, nobody, stopped, random, "CAJA1"});
            mine.branch = seed::mainBranch;
            mine.user = staff::supervisor;
            mine.mode = TillMode::Cashier;
            mine.session = session;
            pos::settlePayment(mine, ticket, session, pos::Printing::VouchersAndAcknowledgment,
                               [&](const std::function<void()>& meanwhile) {
                                   meanwhile();
                                   return pos::PaymentResult::Paid;
                               });
            channel.receive();
        });
        EXPECT_EQ(till.receive(), "stopped");
        till.kill();
        settings.setLocals("pdffolder", "");
        ASSERT_EQ(voucherTexts(vouchers.path()).size(), test.cameOut ? 1 : 0);

        db.from(LOGIN).key(QString("CAJA1")).update({{LOGIN.WkstUsua, 0}});
        startsOnTheServer("pdffolder=" + vouchers.path() + '\n');
        identifies(counter, "CAJERA")
            .press(F5)
            .sees("El programa se cerró sin terminar una venta.")
            .reads(pos::documentName(ticket) +
                   " quedó confirmada y cobrada: no la cobre otra vez. Se imprimen sus comprobantes.")
            .press(Enter);
        goesOnAndLeaves();
        const QStringList printed = voucherTexts(vouchers.path());
        ASSERT_EQ(printed.size(), test.cameOut ? 2 : 1);
        EXPECT_EQ(printed.filter(QRegularExpression("^COPIA")).size(), test.cameOut ? 1 : 0);
        EXPECT_FALSE(remembersAny());
    }
}

/// A till on the server that gives it 20 seconds to answer, with a cashier who has sold a product of 100 and VAT 22 %:
/// the server stops answering as she scans it again.
class HungServer : public Tillor {
protected:
    void SetUp() override {
        if (testEngine() != tools::Engine::Postgres)
            GTEST_SKIP() << "only a server hangs";
        shop.product(100, "YERBA 1KG").price("100.00").vat(22);
        opensASessionOnTheServer("dbtimeout=20\n");
        counter.startQuickSale().scans("100");
        stopped.emplace(db, "Tillor en CAJA1");
        user.scans("100");
    }

    std::optional<StoppedBackend> stopped;
};

// Once the till has waited for a second or two, the strip over the screen says so, from when the call began, which was
// a second and a half or more before the till's clock, which stands still here, heard of it; what the cashier scans
// meanwhile waits its turn, and is taken, whole and in order, once the server answers again.
TEST_F(HungServer, TheCashierSeesThatTheTillWaitsAndWhatSheScansMeanwhileIsTakenOnceItAnswers) {
    user.waits(2s).reads("Esperando a la base de datos desde las 09:59:5").reads("(hasta 20 s)");
    user.scans("100").reads("Sub Total").doesNotRead("$ 366,00");
    stopped->goesOn();
    for (int look = 0; look < 100 && user.strip().contains("Esperando a la base de datos"); ++look)
        user.looksAgain();
    user.doesNotRead("Esperando a la base de datos").sees(titles::console).reads("$ 366,00");
}

// Meanwhile the screen shows what is true: the product scanned before, counted in the sub total, and the code that
// waits to be taken.
TEST_F(HungServer, MeanwhileTheScreenShowsWhatWasScannedAndTheCodeThatWaits) {
    user.waits(2s).reads("Esperando a la base de datos").reads("YERBA 1KG").reads("$ 122,00").reads("Código 100");
    user.doesNotRead("Siguiente Producto").doesNotRead("$ 0,00");
    stopped->goesOn();
    for (int look = 0; look < 100 && user.strip().contains("Esperando a la base de datos"); ++look)
        user.looksAgain();
    user.sees(titles::console).reads("$ 244,00");
}

// At the limit the till gives the connection up, as a lost one, and says what became of the sale and what to do next.
// The limit is the call's: the second and a half that it waited before the till heard of it, by the world's time, is
// part of it, and 18.5 s more by the till's clock reach it.
TEST_F(HungServer, AtTheLimitTheTillGivesTheServerUpAndSaysWhatBecameOfTheSale) {
    user.waits(2s).reads("Esperando a la base de datos").waits(16500ms);
    user.sees("Se perdió la conexión con la base de datos")
        .reads("La venta en curso no quedó terminada: al volver, pase sus artículos de nuevo")
        .reads("El servidor no respondió en 20 segundos")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
}

// What the cashier types while the till waits is for the screen that waited: at the limit, the box that says that the
// till gives the server up and ends stays until she answers it, and promises no code scanned meanwhile.
TEST_F(HungServer, WhatIsTypedDuringTheWaitDoesNotAnswerTheBoxThatEndsTheTill) {
    user.waits(2s).reads("Esperando a la base de datos").press(Enter).scans("100").press(Esc).waits(16500ms);
    user.sees("Se perdió la conexión con la base de datos")
        .reads("El servidor no respondió en 20 segundos")
        .doesNotRead("lectura en espera")
        .waits(1s)
        .sees("Se perdió la conexión con la base de datos")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
}

// The server stops answering the till as the cashier pays: at the limit the till gives the connection up, says that the
// sale stays pending with what was paid, for F7, and ends; once the server goes on, nothing was confirmed or printed.
TEST_F(LostConfirmation, AServerThatStopsAnsweringAtThePayKeyLeavesTheSalePendingForF7) {
    sellsOn(scratch.source().name, "dbtimeout=20\n");
    std::optional<StoppedBackend> stopped(std::in_place, db, "Tillor en CAJA1");
    user.enters("122").waits(2s).reads("Esperando a la base de datos").waits(19s);
    user.sees("Se perdió la conexión con la base de datos")
        .reads("La venta TICKAA 1 quedó pendiente: al volver, levántela con F7 y cobre lo que falte.")
        .reads("El servidor no respondió en 20 segundos")
        .press(Enter)
        .isDone();
    stopped->goesOn();
    EXPECT_EQ(ticketStatus(), SaleStatus::Pending);
    EXPECT_EQ(vouchersPrinted(), 0);
    // The next login tells it, as the sale was remembered once the payment screen opened.
    startsOn(onServer(scratch.source().name));
    identifies(counter, "CAJERA")
        .press(F5)
        .answers("Hay un usuario registrado en este puesto", Answer::Ok)
        .sees("El programa se cerró sin terminar una venta")
        .reads("La venta TICKAA 1 no quedó confirmada: queda pendiente")
        .press(Enter)
        .sees("Espera por nuevo cliente")
        .press(Esc);
    user.press(Esc).isDone();
    EXPECT_EQ(vouchersPrinted(), 0);
}

TEST_F(Tillor, YesterdaysOpenSessionIsSettledAndDeclaredBeforeTheCashierWorks) {
    const QString yesterdays = shop.session(staff::cashier, today.addDays(-1)).key();
    shop.product(100, "YERBA 1KG").price("100.00").vat(22);
    StoredSale(counter.till, yesterdays).sells(100, 1, 100).pending();
    starts(counter);
    identifies(counter, "CAJERA").press(Enter).acknowledges("una sesión abierta del día de ayer");
    user.acknowledges("Existen ventas pendientes").sees("Levanta tickets pendientes").press(Enter);
    user.sees("Pago en caja").enters("122").sees("Declaración del cierre de caja").press(F10).sees(login);
    EXPECT_EQ(db.from(KPAGO).key("260315", 20).value(KPAGO.kOpFiImpor), 122);
    EXPECT_EQ(db.findOrBlank(KSESION, yesterdays)[KSESION.ksesfin], clock.now());
    identifies(counter, "CAJERA").press(Enter).sees("Creación de sesión de caja");
}

/// The demo shop with its morning, as a newcomer meets it at CAJA1.
class DemoTillor : public DatabaseTest {
protected:
    DemoTillor() {
        demo::create(shop, folder.path());
        demo::addSalesHistory(shop);
    }
    ~DemoTillor() override { cashier.walksAway(); }

    const QTemporaryDir folder;
    const seed::Shop shop{context};
    Counter counter{context, clock, "CAJA1"};
    ScriptedOperator& cashier = counter.person;
};

// Each cashier's session at the main branch is still open, and those of the other branch were closed with its
// morning, so that after her close ANA opens another here.
TEST_F(DemoTillor, AfterHerCloseACashierOpensANewSessionAtTheSameTill) {
    cashier.starts([&] { pos::runTill(counter.till); }).sees(login);
    cashier.enters("ANA").types("DEMO").press(Enter).sees("Espera por nuevo cliente");
    const int ana = db.from(USUARI).where(USUARI.UsuaNom == "ANA").value(USUARI.UsuaCod);
    const auto openSessions = [&] {
        return db.from(KSESION).where(KSESION.UsuaCod == ana && KSESION.ksesfin == QDateTime()).all();
    };
    ASSERT_EQ(openSessions().size(), 1);
    const db::Row morning = openSessions().front();
    EXPECT_EQ(morning[KSESION.SucuCod], seed::mainBranch);

    db.from(KSESION).key(morning[KSESION.ksescod]).update({{KSESION.ksesfin, clock.now()}}); // her close
    cashier.press(F9).sees(login).press(Up).enters("ANA").types("DEMO").press(Enter).sees("Espera por nuevo cliente");
    ASSERT_EQ(openSessions().size(), 1);
    EXPECT_NE(openSessions().front()[KSESION.ksescod], morning[KSESION.ksescod]);
    EXPECT_EQ(openSessions().front()[KSESION.SucuCod], seed::mainBranch);
    cashier.press(F9).sees(login);
}

// The morning was paid in cash and by card, and the sales console shows what each ticket stored: all it was paid, in
// pesos, and nothing on house credit.
TEST_F(DemoTillor, TheMorningsTicketsHoldInPesosWhatTheyWerePaid) {
    EXPECT_EQ(db.from(KVENTA).where(db::hasPrefix(KVENTA.kventip, "TICK") && KVENTA.kvenpagous != 0).count(), 0);
    const Decimal selling = db.findOrBlank(COTIZA, dollarCurrency, today)[COTIZA.MoneIndice];
    ASSERT_GT(selling, 0);
    EXPECT_EQ(db.findOrBlank(KVENTA, "TICKAA", 1)[KVENTA.kvenpagomn], 538.02_dec);
    EXPECT_EQ(db.findOrBlank(KVENTA, "TICKAA", 3)[KVENTA.kvenpagomn], (14.64_dec * selling).rounded(2))
        << "U$S 14,64 in cash, at the day's selling rate";
}

} // namespace
