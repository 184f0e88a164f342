#include "tests/pos/main/tillor_fixture.hpp"

#include "ground/system/files.hpp"
#include "tests/support/foreign_files.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tillor_tests;

namespace {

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
    identifies(second, "SUPER").press(F4).acknowledges("registrado en el puesto CAJA1.Nota: si el usuario");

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
    startsOn((scratch.harnessSource().settingsLines() + "workstation=CAJA1\nProdCobr=900\nstatefolder=" + state.path() +
              '\n')
                 .toUtf8())
        .acknowledges("superusuario del servidor")
        .sees(login);
    user.press(Esc).isDone();
}

// Whoever else may read the file can log in as the program: the till says so until it is read, as of a superuser.
TEST_F(Tillor, ASettingsFileWithAPasswordThatOthersMayReadIsToldOfAtStartUpUntilItIsRead) {
    ASSERT_TRUE(settingsFile.open());
    ASSERT_TRUE(settingsFile.setPermissions(settingsFile.permissions() | QFile::ReadGroup | QFile::ReadOther));
    startsOnTheServer("Ventas_MailPassword=Secreta9\n")
        .doesNotRead("Secreta9")
        .acknowledges("otros usuarios de la máquina pueden leerlo")
        .sees(login);
    user.press(Esc).isDone();
}

// The shop's file holds every stored password, which the scramble only hides from a glance.
TEST_F(Tillor, AShopsFileThatOthersMayReadIsToldOfAtStartUpUntilItIsRead) {
    if (testEngine() != tools::Engine::Sqlite)
        GTEST_SKIP() << "only SQLite keeps the shop in a file of the machine's";
    const QString shop = scratch.source().name;
    for (const QString& file : {shop, shop + "-reservations"})
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    isToldAtTheStartAndLeaves({"La base de datos " + shop +
                               " guarda las claves de los usuarios y otros usuarios de la máquina pueden leerla: sólo "
                               "el usuario del programa debería, como dice la instalación (chmod 600 " +
                               shop + ' ' + shop + "-reservations)."});
}

// Whoever else may rename in the print folder decides whether a voucher came out, and a link under a passing file's
// name was put there to have a file of the shop's emptied: each is told until it is read, and the link is left alone.
TEST_F(Tillor, APrintFolderThatOthersMayWriteAndALinkInItAreToldOfAtStartUpUntilRead) {
    const QTemporaryDir vouchers;
    ASSERT_TRUE(QFile::setPermissions(vouchers.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                           QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup));
    const QString link = QDir(vouchers.path()).filePath(".CAJA1~20260103-x-1.part");
    QFile shops(QDir(state.path()).filePath("tienda.db"));
    ASSERT_TRUE(shops.open(QIODevice::WriteOnly) && shops.write("las filas") > 0);
    shops.close();
    ASSERT_TRUE(QFile::link(shops.fileName(), link));
    isToldAtTheStartAndLeaves({"Otros usuarios de la máquina pueden escribir en la carpeta de impresos " +
                                   vouchers.path() + ": nada de lo que hay en ella prueba que un comprobante no salió",
                               "En la carpeta de impresos " + vouchers.path() +
                                   " hay enlaces con nombres de archivos a medio imprimir (.CAJA1~20260103-x-1.part)"},
                              "pdffolder=" + vouchers.path() + '\n');
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(shops.fileName()).size(), 9);
}

// Whoever else may write in the folder could leave there a till's file that tells of a sale that never was.
TEST_F(Tillor, AStateFolderThatOthersMayWriteIsToldOfAtStartUpUntilItIsRead) {
    ASSERT_TRUE(QFile::setPermissions(state.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    isToldAtTheStartAndLeaves({"Otros usuarios de la máquina pueden escribir en la carpeta " + state.path()});
}

// Another user who owns the folder, or the shop's file, may put there whatever he likes, read every password and change
// every row, however the modes read: each is told at the start, with what to do.
TEST_F(Tillor, AStateFolderAndAShopThatAnotherUserOwnsAreToldOfAtStartUp) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "only the superuser gives a folder away";
    const auto giveTo = [](const QString& path, uid_t owner) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, static_cast<gid_t>(-1)), 0);
    };
    giveTo(state.path(), nobody->pw_uid);
    const auto given = qScopeGuard([&] { giveTo(state.path(), geteuid()); });
    const QString me = os::userName();
    isToldAtTheStartAndLeaves(
        {"La carpeta " + state.path() +
         ", donde la caja anota lo que debe recordar si se detiene, es de otro usuario de la máquina: podrían dejar "
         "allí una venta que no fue, y nada de lo que hay en ella prueba que algo no se imprimió. Sólo el usuario del "
         "programa debería, como dice la instalación (chown " +
         me + ' ' + state.path() + ")."});

    if (testEngine() != tools::Engine::Sqlite)
        return; // only SQLite keeps the shop in a file of the machine's
    giveTo(state.path(), geteuid());
    const QString shop = scratch.source().name;
    giveTo(shop, nobody->pw_uid);
    const auto shopGiven = qScopeGuard([&] { giveTo(shop, geteuid()); });
    isToldAtTheStartAndLeaves({"La base de datos " + shop +
                               " es de otro usuario de la máquina, que puede leer sus claves y cambiar lo que guarda: "
                               "debería ser del usuario del programa, como dice la instalación (chown " +
                               me + ' ' + shop + ")."});
}

// What another put under the name of a till's file would hold the login (a pipe that nobody writes), end it (a sparse
// file of 64 GiB) or read as a sale that never was (a link to a note of another's, a second name of one): the start
// tells what it found, reads nothing through it, and goes on to the login.
TEST_F(Tillor, WhatIsUnderANotesNameAndIsNotTheTillsFileIsToldAndHoldsNothing) {
    const QDir folder(state.path());
    const QString note = folder.filePath("confirmacion-sin-respuesta-CAJA1.txt");
    const QString forged = folder.filePath("otra.txt");
    {
        QFile file(forged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("venta TICKAA 1 -\ncomprobante TICKAA 2 -\n") > 0);
    }
    for (const auto& [what, put] : foreignFilesAt(note, forged)) {
        SCOPED_TRACE(what);
        put();
        startsOnTheServer()
            .acknowledges("En la carpeta " + state.path() +
                          ", donde la caja anota lo que debe recordar si se detiene, hay lo que el programa no "
                          "escribió: confirmacion-sin-respuesta-CAJA1.txt")
            .sees(login);
        user.press(Esc).isDone();
        EXPECT_TRUE(ranToItsEnd);
        EXPECT_TRUE(printedTexts(paper.path(), "*.pdf").isEmpty());
        QFile::remove(note);
    }
}

// The technician is told which data source ODBC does not know, and in which file, but never a password.
TEST_F(Tillor, ADatabaseThatCannotBeReachedEndsItNamingTheSourceWithoutShowingThePassword) {
    startsOn("datasource=ninguna\ndbuser=caja\ndbpassword=Secreta9\n");
    user.doesNotRead("Secreta9")
        .sees("La conexión con el servidor ha fallado, es imposible continuar")
        .reads("ODBC no conoce el origen de datos «ninguna», que nombra datasource en " + settingsFile.fileName())
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);

    startsOn("datasource=DSN=ninguna;UID=caja;PWD=Secreta9\n");
    user.doesNotRead("Secreta9")
        .sees("La conexión con el servidor ha fallado, es imposible continuar")
        .reads("la cadena de conexión de datasource en " + settingsFile.fileName())
        .press(Enter)
        .isDone();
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
    // Whole, and until it is read.
    startsOnTheServer()
        .acknowledges("A la base de datos le falta un índice de esta versión, sin el que responde más lento. Con las "
                      "cajas y el demonio detenidos, ejecute «setup upgrade» con el archivo de configuración del "
                      "programa: setup upgrade " +
                      settingsFile.fileName())
        .sees(login);
    user.press(Esc).isDone();
    EXPECT_EQ(db::upgradeOf(db, schema::allTables()).indexes.size(), 1);

    if (testEngine() != tools::Engine::Postgres)
        return; // SQLite keeps numbers as text of any length
    db.execSQL("ALTER TABLE kventa1 ALTER COLUMN kvenprecio TYPE numeric(14, 4)");
    startsOnTheServer()
        .sees("La base de datos no tiene lo que el programa necesita")
        .reads("la columna KVENTA1.kvenprecio es de tipo numeric(14, 4), que no guarda un número de 15 dígitos con 5 "
               "decimales.\n\nCon las cajas y el demonio detenidos")
        .reads("setup upgrade")
        .press(Enter)
        .isDone();
    EXPECT_FALSE(ranToItsEnd);
    EXPECT_EQ(db::upgradeOf(db, schema::allTables()).tables.size(), 1);
}

// What the server stopped to break a deadlock was taken back whole: a program that nobody watches starts again from
// what the database holds, and one at which somebody works says plainly that it stopped, and why. Where nobody works
// at it, each warning of its start stays on the strip whole, beside the others, for as long as it runs: a start again,
// and what the strip says of it, take none of them away.
TEST_F(Tillor, AfterADeadlockAnUnattendedProgramStartsAgainKeepingItsWarningsAndAnAttendedOneSaysItStopped) {
    // The database serves other tests afterwards, as it was made.
    auto upgraded = qScopeGuard([this] { db::upgrade(db, schema::allTables(), std::chrono::seconds(1)); });
    db.execSQL("DROP INDEX " + db.quoted("KVENTA_ix1"));
    int starts = 0;
    program.body = [&starts](Context&) {
        if (++starts <= 2)
            throw db::Deadlock("40P01", "deadlock detected");
        return true;
    };
    program.unattended = true;
    ASSERT_TRUE(settingsFile.open());
    ASSERT_TRUE(settingsFile.setPermissions(settingsFile.permissions() | QFile::ReadGroup | QFile::ReadOther));
    startsOn((scratch.settingsLines() + "Ventas_MailPassword=Secreta9\n").toUtf8()).isDone();
    EXPECT_TRUE(ranToItsEnd);
    EXPECT_EQ(starts, 3);
    const QString strip = user.strip();
    EXPECT_THAT(strip, HasText("empezó de nuevo 2 veces")) << "where nobody reads standard error";
    EXPECT_THAT(strip, HasText(QString("El archivo de configuración %1 tiene una clave y otros usuarios de la máquina "
                                       "pueden leerlo: sólo el usuario del programa debería, como dice la instalación "
                                       "(chmod 600 %1).")
                                   .arg(settingsFile.fileName())));
    EXPECT_THAT(strip, HasText("A la base de datos le falta un índice de esta versión, sin el que responde más lento. "
                               "Con las cajas y el demonio detenidos, ejecute «setup upgrade» con el archivo de "
                               "configuración del programa: setup upgrade " +
                               settingsFile.fileName()));
    EXPECT_EQ(strip.count("El archivo de configuración"), 1) << "each once, however often it started";
    upgraded.dismiss();
    // So that the attended start meets no warning.
    db::upgrade(db, schema::allTables(), std::chrono::seconds(1));
    ASSERT_TRUE(settingsFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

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

// The morning is the day before's, stamped before the till's clock, and its sessions were closed with it: ANA opens her
// own at CAJA1, and another after her close.
TEST_F(DemoTillor, TheMorningIsBehindTheClockAndACashierOpensHerOwnSession) {
    EXPECT_LT(db.from(KVENTA).where(db::hasPrefix(KVENTA.kventip, "TICK")).value(db::max(KVENTA.kvenTimeSt)),
              QDateTime(today, QTime(0, 0)));
    EXPECT_FALSE(db.from(KSESION).where(KSESION.ksesfin == QDateTime()).exists());
    const int ana = db.from(USUARI).where(USUARI.UsuaNom == "ANA").value(USUARI.UsuaCod);
    const auto openSessions = [&] {
        return db.from(KSESION).where(KSESION.UsuaCod == ana && KSESION.ksesfin == QDateTime()).all();
    };
    const auto opensHers = [&] {
        cashier.enters("ANA").types("DEMO").press(Enter).sees("Espera por nuevo cliente");
        ASSERT_EQ(openSessions().size(), 1);
        EXPECT_EQ(openSessions().front()[KSESION.SucuCod], seed::mainBranch);
        EXPECT_EQ(openSessions().front()[KSESION.ksesini], clock.now());
    };
    cashier.starts([&] { pos::runTill(counter.till); }).sees(login);
    opensHers();
    const QString first = openSessions().front()[KSESION.ksescod];
    db.from(KSESION).key(first).update({{KSESION.ksesfin, clock.now()}}); // her close
    clock.advance(std::chrono::minutes(5));
    cashier.press(F9).sees(login).press(Up);
    opensHers();
    EXPECT_NE(openSessions().front()[KSESION.ksescod], first);
    cashier.press(F9).sees(login);
}

// The morning was paid in cash and by card, and the sales console shows what each ticket stored: all it was paid, in
// pesos, and nothing on house credit.
TEST_F(DemoTillor, TheMorningsTicketsHoldInPesosWhatTheyWerePaid) {
    EXPECT_EQ(db.from(KVENTA).where(db::hasPrefix(KVENTA.kventip, "TICK") && KVENTA.kvenpagous != 0).count(), 0);
    const Decimal selling = db.findOrBlank(COTIZA, dollarCurrency, today.addDays(-1))[COTIZA.MoneIndice];
    ASSERT_GT(selling, 0);
    EXPECT_EQ(db.findOrBlank(KVENTA, "TICKAA", 1)[KVENTA.kvenpagomn], 538.02_dec);
    EXPECT_EQ(db.findOrBlank(KVENTA, "TICKAA", 3)[KVENTA.kvenpagomn], (14.64_dec * selling).rounded(2))
        << "U$S 14,64 in cash, at its day's selling rate";
}

} // namespace
