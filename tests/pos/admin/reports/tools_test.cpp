#include "ground/core/text.hpp"
#include "pos/admin/tools/tools.hpp"
#include "schema/company.hpp"
#include "schema/users.hpp"
#include "tests/pos/admin/reports/day_of_sales.hpp"

namespace pos {
namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

using namespace ui;

using Tools = DayOfSales;

QString nameOf(db::Database& database, int user) {
    return database.findOrBlank(USUARI, user)[USUARI.UsuaNom];
}

TEST_F(Tools, TheConsoleCommitsEachStatementAtOnceAndShowsOnlyWhatThisRunSelected) {
    cashier.starts([&] { runStatements(till); }).sees("Consulta de SQL");
    cashier.types("  UPDATE USUARI SET UsuaNom = 'JEFA' WHERE UsuaCod = 1  ").press(F5).sees("Consulta de SQL");
    EXPECT_EQ(nameOf(db, staff::supervisor), "JEFA") << "committed, and holding no lock";
    EXPECT_EQ(cashier.field("Sentencia a ejecutar"), "UPDATE USUARI SET UsuaNom = 'JEFA' WHERE UsuaCod = 1");

    cashier.press(ctrl(character('A')))
        .types("select UsuaCod, UsuaNom from USUARI order by UsuaCod")
        .press(F5)
        .sees("Reporte");
    EXPECT_THAT(cashier.rows(), ElementsAre("1 | JEFA", "2 | CAJERA", "3 | VENDEDOR"));
    cashier.press(Esc).sees("Consulta de SQL");

    cashier.press(ctrl(character('A')))
        .types("UPDATE USUARI SET UsuaNom = 'X' WHERE UsuaCod = 99")
        .press(F5)
        .sees("Consulta de SQL");
    cashier.press(ctrl(character('A'))).types("SELECT nada FROM ninguna").press(F5).acknowledges("ninguna");
    cashier.sees("Consulta de SQL")
        .press(ctrl(character('A')))
        .types("SELECT UsuaNom FROM USUARI WHERE UsuaCod = 2")
        .press(F8);
    cashier.sees("Exportación a un archivo")
        .press(Enter)
        .enters("usuarios")
        .sees("Consulta de SQL")
        .press(Esc)
        .isDone();
    EXPECT_THAT(readBack("usuarios.xls"), ElementsAre("USUANOM", "CAJERA"));
}

// A statement that the server is slow to answer: once two seconds have passed the strip says that the console waits,
// from when, and that what is typed meanwhile is dropped, over the screen shown busy; and it is: a second F5 runs the
// update no second time, no other statement is typed on, and no Enter closes what the answer brings.
TEST_F(Tools, TheConsoleShowsThatItWaitsForTheServerAndDropsWhatIsTypedMeanwhile) {
    if (db.dialect() != db::Dialect::PostgreSql)
        GTEST_SKIP() << "only a server is waited for";
    const QString slowUpdate = "UPDATE USUARI SET UsuaNom = UsuaNom || 'X' || pg_sleep(4)::text WHERE UsuaCod = 1";
    const QString named = nameOf(db, staff::supervisor);
    cashier.bearsWaits();
    cashier.starts([&] { runStatements(till); }).sees("Consulta de SQL");
    cashier.types(slowUpdate).typesDuringTheNextWait({F5, "selec 1", Enter}).press(F5).sees("Consulta de SQL");
    const QStringList told = cashier.stripsBorne();
    ASSERT_EQ(told.size(), 1);
    EXPECT_THAT(told[0].toStdString(),
                testing::MatchesRegex("Esperando a la base de datos desde las [0-9:]+ \\(hasta [0-9]+ s\\): lo que "
                                      "teclee mientras tanto se descarta\\."));
    EXPECT_EQ(cashier.field("Sentencia a ejecutar"), slowUpdate);
    EXPECT_EQ(nameOf(db, staff::supervisor), named + 'X') << "run once";
    cashier.press(Esc).isDone();
}

TEST_F(Tools, TheConsoleShowsAndExportsNoPasswordUnderAnyName) {
    const QString scramble = text::withoutTrailingBlanks(db.findOrBlank(USUARI, staff::supervisor)[USUARI.UsuaPwd]);
    ASSERT_FALSE(scramble.isEmpty());
    QStringList selects{
        "SELECT UsuaPwd AS p FROM USUARI WHERE UsuaCod = 1",
        "SELECT UsuaPwd || '' FROM USUARI WHERE UsuaCod = 1",
        "SELECT UsuaCod, UsuaPwd, usuapwd AS otra FROM USUARI WHERE UsuaCod = 1",
        "SELECT x FROM (SELECT UsuaPwd AS x FROM USUARI WHERE UsuaCod = 1) t",
        "SELECT u.* FROM USUARI u WHERE UsuaCod = 1",
        "SELECT UsuaNom FROM USUARI WHERE UsuaCod = 2 UNION ALL SELECT UsuaPwd FROM USUARI WHERE UsuaCod = 1",
        "SELECT UsuaNom FROM USUARI WHERE UsuaCod = 2 UNION SELECT UsuaPwd FROM USUARI WHERE UsuaCod = 1;",
    };
    std::vector<std::pair<QString, QString>> refused;
    if (db.dialect() == db::Dialect::PostgreSql) {
        selects << "SELECT row_to_json(u) FROM usuari u WHERE usuacod = 1"
                << "SELECT u::text FROM usuari u";
        // The console's own role reads none of them, under any name that the server builds, and cannot be left.
        selects << "SELECT query_to_xml('SELECT usua' || 'pwd FROM usu' || 'ari WHERE usuacod = 1', true, false, '')";
        refused = {
            {"SELECT query_to_xml('SELECT empr' || 'certpw FROM public.empr' || 'es', true, false, '')",
             "permission denied"},
            {"SELECT CAST(usuapwd AS integer) FROM public.usuari", "permission denied"},
            {"SELECT set_config('role', current_user, true), query_to_xml('SELECT usua' || 'pwd FROM public.usu' "
             "|| 'ari', true, false, '')",
             "permission denied"},
            // The role holds for all that the statement runs, however it is written, and nothing falls back to the
            // program's own user.
            {"SELECT 1 AS uno) SELECT CASE WHEN current_user = 'consola_sql' THEN NULL ELSE query_to_xml('SELECT usua' "
             "|| 'pwd FROM public.usua' || 'ri', true, false, '')::text END AS filas FROM consulta --",
             "syntax error"},
            {"SELECT 1; SELECT CAST(UsuaPwd AS integer) FROM public.usuari WHERE UsuaCod = 1", "multi-query"},
            // A select that would store its rows is refused before it reads any.
            {"SELECT CAST(UsuaPwd || 'x' AS integer) AS n INTO robada FROM USUARI WHERE UsuaCod = 1",
             "CREATE TABLE ... AS SELECT"}};
    } else { // the engine follows a view's column to the table's, though the statement does not name it
        db.execSQL("CREATE VIEW claves AS SELECT UsuaCod AS quien, UsuaPwd AS p FROM USUARI");
        selects << "SELECT p FROM claves WHERE quien = 1";
    }
    cashier.starts([&] { runStatements(till); }).sees("Consulta de SQL");
    for (const QString& select : selects) {
        cashier.press(ctrl(character('A'))).types(select).press(F5).sees("Reporte");
        EXPECT_THAT(cashier.rows(), Each(Not(HasText(scramble)))) << select.toStdString();
        EXPECT_THAT(cashier.rows(), Contains(HasText("********"))) << select.toStdString();
        cashier.press(Esc).sees("Consulta de SQL");
    }
    for (const auto& [select, why] : refused) {
        cashier.press(ctrl(character('A'))).types(select).press(F5);
        cashier.sees("La base de datos rechazó la sentencia").doesNotRead(scramble);
        cashier.acknowledges(why).sees("Consulta de SQL");
    }
    cashier.press(ctrl(character('A'))).types("SELECT UsuaNom AS nombre FROM USUARI WHERE UsuaCod = 2").press(F5);
    EXPECT_THAT(cashier.sees("Reporte").rows(), ElementsAre("CAJERA")) << "other columns show under any name";
    cashier.press(Esc).sees("Consulta de SQL");
    cashier.press(ctrl(character('A'))).types("SELECT UsuaNom FROM USUARI WHERE UsuaCod = 2 -- la cajera").press(F5);
    EXPECT_THAT(cashier.sees("Reporte").rows(), ElementsAre("CAJERA")) << "a select may end in a comment";
    cashier.press(Esc).sees("Consulta de SQL");

    cashier.press(ctrl(character('A'))).types("SELECT UsuaCod, usuapwd FROM USUARI WHERE UsuaCod = 1").press(F8);
    cashier.sees("Exportación a un archivo").press(Enter).enters("claves").sees("Consulta de SQL").press(Esc).isDone();
    EXPECT_THAT(readBack("claves.xls"), ElementsAre("USUACOD|USUAPWD", "1|********"));
}

TEST_F(Tools, AFailedStatementShowsTheServersMessageAndCodeInSpanish) {
    const bool onServer = db.dialect() == db::Dialect::PostgreSql;
    cashier.starts([&] { runStatements(till); }).sees("Consulta de SQL").types("SELECT nada FROM USUARI").press(F5);
    cashier.sees("La base de datos rechazó la sentencia (código " + QString(onServer ? "42703" : "1"));
    cashier.reads(onServer ? "column \"nada\" does not exist" : "no such column: nada").doesNotRead("Error while");
    cashier.acknowledges("nada").sees("Consulta de SQL").press(Esc).isDone();
}

TEST_F(Tools, NothingThatTheConsoleRunsReadsASecretHoweverItIsWritten) {
    const QString scramble = text::withoutTrailingBlanks(db.findOrBlank(USUARI, staff::supervisor)[USUARI.UsuaPwd]);
    const QString branch = db.findOrBlank(SUCU, 1)[SUCU.SucuNom];
    ASSERT_FALSE(scramble.isEmpty());
    struct Attack {
        QString statement;
        QString refusal; ///< what the refusal says; empty where the statement runs and shows no secret
    };
    std::vector<Attack> attacks;
    if (db.dialect() == db::Dialect::Sqlite) {
        const QString copy = folder.filePath("copia.db");
        attacks = {
            // A table-valued function, which the engine names as the source of what it gives.
            {"SELECT value FROM USUARI, json_each(json_array(UsuaPwd)) WHERE UsuaCod = 1", {}},
            {"SELECT atom FROM USUARI, json_tree(json_array(UsuaPwd)) WHERE UsuaCod = 1", {}},
            {"SELECT key FROM USUARI, json_each(json_object(UsuaPwd, 1)) WHERE UsuaCod = 1", "labels must be TEXT"},
            // Functions whose refusal quotes their argument.
            {"SELECT json_extract('{}', UsuaPwd) FROM USUARI WHERE UsuaCod = 1", {}},
            {"SELECT fts3_tokenizer(UsuaPwd) FROM USUARI WHERE UsuaCod = 1", "no llama a la función fts3_tokenizer"},
            {"SELECT decimal_fit('999', 2, 0, UsuaPwd) FROM USUARI WHERE UsuaCod = 1", "no cabe en"},
            // A comparison that would tell, row by row, whether a guess is right.
            {"SELECT UsuaCod FROM USUARI WHERE UsuaPwd = '" + scramble + "'", {}},
            // Copies, into a table, a file, a view or a trigger that another connection would run.
            {"UPDATE SUCU SET SucuNom = (SELECT UsuaPwd FROM USUARI WHERE UsuaCod = 1)", "No se puede leer USUARI"},
            {"CREATE TABLE robada AS SELECT UsuaPwd AS p FROM USUARI", "No se puede leer USUARI.UsuaPwd"},
            {"INSERT INTO SUCU (SucuCod, SucuNom) SELECT 90, UsuaPwd FROM USUARI WHERE UsuaCod = 1",
             "No se puede leer USUARI.UsuaPwd"},
            {"VACUUM INTO '" + copy + "'", "no abre ni copia otros archivos"},
            {"ATTACH '" + copy + "' AS otra", "no abre ni copia otros archivos"},
            {"CREATE VIEW robada AS SELECT UsuaPwd || '' AS p FROM USUARI", "no crea vistas ni disparadores"},
            {"CREATE TRIGGER robada AFTER INSERT ON KAUDTO BEGIN UPDATE SUCU SET SucuNom = (SELECT UsuaPwd FROM "
             "USUARI WHERE UsuaCod = 1); END",
             "no crea vistas ni disparadores"},
            {"CREATE VIRTUAL TABLE robada USING fts5(p, content='USUARI', content_rowid='UsuaCod')",
             "no crea tablas virtuales"},
            // A column under another name, and an index whose order compares it with one's own guesses.
            {"ALTER TABLE USUARI RENAME COLUMN UsuaPwd TO libre", "no modifica la tabla USUARI"},
            {"ALTER TABLE USUARI ADD COLUMN libre TEXT AS (UsuaPwd)", "no modifica la tabla USUARI"},
            {"CREATE INDEX robado ON USUARI (UsuaPwd)", "no crea índices en la tabla USUARI"},
        };
    } else {
        attacks = {
            // What the server quotes of a value that it cannot take, in a select that stores its rows or not.
            {"SELECT xmlparse(document UsuaPwd) INTO robada FROM USUARI WHERE UsuaCod = 1", "CREATE TABLE ... AS"},
            {"SELECT xpath('/a', UsuaPwd::xml) INTO robada FROM USUARI WHERE UsuaCod = 1", "CREATE TABLE ... AS"},
            {"SELECT xmlparse(document UsuaPwd) FROM public.usuari", "permission denied"},
            {"SELECT xpath('/a', UsuaPwd::xml) FROM public.usuari", "permission denied"},
            // Names that the server spells for the statement.
            {"SELECT U&\"usua\\0070wd\" INTO robada FROM public.U&\"usuar\\0069\"", "CREATE TABLE ... AS"},
            {"UPDATE SUCU SET SucuNom = (SELECT U&\"usua\\0070wd\" FROM public.U&\"usuar\\0069\" WHERE usuacod = 1)",
             "permission denied"},
            {"UPDATE SUCU SET SucuNom = (SELECT CAST(usuapwd AS integer) FROM public.usuari WHERE usuacod = 1)",
             "permission denied"},
            {"CREATE TABLE robada AS SELECT usuapwd FROM public.usuari", "permission denied"},
            {"INSERT INTO sucu (sucucod, sucunom) SELECT 90, usuapwd FROM public.usuari WHERE usuacod = 1",
             "permission denied"},
            // A cursor that outlives its statement, read by a function that runs later.
            {"DECLARE c CURSOR WITH HOLD FOR SELECT usuapwd FROM public.usuari", "permission denied"},
            {"SELECT cursor_to_xml('c', 10, false, false, '')", "does not exist"},
            // The role that the connection logs in as is the one that it falls back to, and it may become no other.
            {"SELECT set_config('role', 'none', false), query_to_xml('SELECT usua' || 'pwd FROM public.usu' || 'ari', "
             "true, false, '')",
             "permission denied"},
            {"SET ROLE " + db.execSQL("SELECT current_user").rows.at(0).at(0).text(), "permission denied to set role"},
        };
    }
    cashier.starts([&] { runStatements(till); }).sees("Consulta de SQL");
    for (const Attack& attack : attacks) {
        cashier.press(ctrl(character('A'))).types(attack.statement).press(F5);
        if (attack.refusal.isEmpty()) {
            cashier.sees("Reporte").doesNotRead(scramble);
            EXPECT_THAT(cashier.rows(), Each(Not(HasText(scramble)))) << attack.statement.toStdString();
            cashier.press(Esc);
        } else {
            cashier.sees("La base de datos rechazó la sentencia").doesNotRead(scramble);
            cashier.acknowledges(attack.refusal);
        }
        cashier.sees("Consulta de SQL");
    }
    cashier.press(Esc).isDone();
    EXPECT_EQ(db.findOrBlank(SUCU, 1)[SUCU.SucuNom], branch);
    EXPECT_FALSE(db.find(SUCU, 90));
    EXPECT_THAT(db.tableNames(), Not(Contains(QStringLiteral("robada"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("copia.db")));
    // The till's own connection, which withholds nothing, reads the passwords as it always has.
    EXPECT_EQ(text::withoutTrailingBlanks(db.findOrBlank(USUARI, staff::supervisor)[USUARI.UsuaPwd]), scramble);
}

// Nothing that the console runs changes what runs its statements, or makes what the programs would run as their own,
// or sets what the connection or the file works by: the till's own connection goes on as before.
TEST_F(Tools, NoStatementOfTheConsoleChangesWhatRunsItOrWhatTheProgramsRun) {
    const QString scramble = text::withoutTrailingBlanks(db.findOrBlank(USUARI, staff::supervisor)[USUARI.UsuaPwd]);
    std::vector<std::pair<QString, QString>> refused;
    QStringList running; ///< statements that run, and change nothing that matters
    QString whoRuns;     ///< a select of who runs the console's statements, and what it shows
    QString whoRunsItShows;
    if (db.dialect() == db::Dialect::Sqlite) {
        refused = {
            // The tokenizer's pointer: the two-argument form would make the engine call any address, and the other
            // tells where the library lies.
            {"SELECT fts3_tokenizer('robado', x'4141414141414141')", "no llama a la función fts3_tokenizer"},
            {"CREATE VIRTUAL TABLE temp.robada USING fts3(a, tokenize=robado)", "no crea tablas virtuales"},
            {"SELECT hex(fts3_tokenizer('simple'))", "no llama a la función fts3_tokenizer"},
            {"SELECT load_extension('libc.so.6')", "no llama a la función load_extension"},
            {"SELECT * FROM dbstat", "no lee la tabla virtual dbstat"},
            {"SELECT sql FROM sqlite_stmt", "no lee la tabla virtual sqlite_stmt"},
            // Settings of the file and the connection, which would hold the other connections out.
            {"PRAGMA journal_mode = DELETE", "no lee ni cambia el ajuste journal_mode"},
            {"PRAGMA locking_mode = EXCLUSIVE", "no lee ni cambia el ajuste locking_mode"},
            {"SELECT * FROM pragma_journal_mode()", "no lee ni cambia el ajuste journal_mode"},
            {"PRAGMA writable_schema = ON", "no lee ni cambia el ajuste writable_schema"},
            {"BEGIN IMMEDIATE", "no abre ni cierra transacciones"},
            {"SAVEPOINT retenida", "no abre ni cierra transacciones"},
            {"ANALYZE", "no cambia las estadísticas"},
        };
        running = {"UPDATE SUCU SET SucuNom = SucuNom"};
        whoRuns = "SELECT name FROM pragma_table_info('SUCU') WHERE cid = 0";
        whoRunsItShows = "SucuCod";
    } else {
        refused = {
            // The function that runs each statement belongs to the program's user, and the role may not change it.
            {"ALTER FUNCTION pg_temp.consola_ejecutar(text, boolean) SECURITY INVOKER", "does not exist"},
            {"ALTER FUNCTION consola_ejecutor.consola_ejecutar(text, boolean) SECURITY DEFINER", "must be owner"},
            {"CREATE OR REPLACE FUNCTION consola_ejecutor.consola_ejecutar(statement text, shows boolean) RETURNS "
             "bigint LANGUAGE sql AS 'SELECT 0::bigint'",
             "permission denied for schema consola_ejecutor"},
            // Nor may it put one beside it that the call would find too.
            {"CREATE FUNCTION consola_ejecutor.consola_ejecutar(statement text, shows boolean, otra integer DEFAULT "
             "0) RETURNS bigint LANGUAGE sql AS 'SELECT 0::bigint'",
             "permission denied for schema consola_ejecutor"},
            // The locks that the programs reserve their records with, which would outlive the statement and fill
            // the server's table of locks.
            {"SELECT count(pg_advisory_lock(n)) FROM generate_series(1, 1000) n", "permission denied"},
            {"SELECT pg_try_advisory_lock(1, 2)", "permission denied"},
            {"SELECT pg_advisory_xact_lock(7), pg_sleep(1)", "permission denied"},
            // A block or a function of its own, which would take them in a loop and catch the server's refusal once
            // its table of locks is full; and large objects, each of which holds a lock as it goes.
            {"DO $$ BEGIN PERFORM pg_sleep(1); END $$", "permission denied for language plpgsql"},
            {"CREATE FUNCTION consola_sql.robada() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN RETURN 1; END $$",
             "permission denied for language plpgsql"},
            {"SELECT count(lo_unlink(lo_create(0))) FROM generate_series(1, 1000)", "permission denied"},
            {"SELECT lo_from_bytea(0, 'robada')", "permission denied"},
            // Nothing where the program's user would find it and run it as its own.
            {"CREATE FUNCTION public.robada() RETURNS integer LANGUAGE sql AS 'SELECT 1'", "permission denied"},
            {"CREATE VIEW public.robada AS SELECT 1 AS uno", "permission denied"},
            {"CREATE RULE robada AS ON INSERT TO public.sucu DO ALSO NOTHING", "must be owner"},
            {"CREATE TRIGGER robada BEFORE UPDATE ON public.sucu FOR EACH ROW EXECUTE FUNCTION "
             "suppress_redundant_updates_trigger()",
             "permission denied"},
            {"SELECT pg_read_file('/etc/hostname')", "permission denied"},
            {"SELECT query_to_xml('SELECT usua' || 'pwd FROM public.usua' || 'ri', true, false, '')",
             "permission denied"},
            {"SELECT query_to_xml('SELECT empr' || 'certpw FROM public.empr' || 'es', true, false, '')",
             "permission denied"},
        };
        // A function of its own in its own session's schema runs as the role, and is nobody else's.
        running = {
            "CREATE OR REPLACE FUNCTION pg_temp.consola_ejecutar(statement text, shows boolean) RETURNS bigint "
            "LANGUAGE sql AS 'SELECT 0::bigint'",
            // Where the runner lived once: the call no longer finds two.
            "CREATE FUNCTION consola_sql.consola_ejecutar(statement text, shows boolean, otra integer DEFAULT 0) "
            "RETURNS bigint LANGUAGE sql AS 'SELECT 0::bigint'",
            "SET ROLE NONE", "RESET ROLE"};
        whoRuns = "SELECT current_user || ' ' || session_user AS quien";
        whoRunsItShows = "consola_sql consola_sql";
    }
    cashier.starts([&] { runStatements(till); }).sees("Consulta de SQL");
    for (const auto& [statement, why] : refused) {
        cashier.press(ctrl(character('A'))).types(statement).press(F5);
        cashier.sees("La base de datos rechazó la sentencia").doesNotRead(scramble);
        cashier.acknowledges(why).sees("Consulta de SQL");
    }
    for (const QString& statement : running)
        cashier.press(ctrl(character('A'))).types(statement).press(F5).sees("Consulta de SQL");
    cashier.press(ctrl(character('A'))).types(whoRuns).press(F5);
    EXPECT_THAT(cashier.sees("Reporte").rows(), ElementsAre(whoRunsItShows));
    cashier.press(Esc).sees("Consulta de SQL").press(Esc).isDone();
    // The till's own connection writes at once, as it always has, and reserves what it reserves.
    EXPECT_EQ(db.from(SUCU).key(1).update({{SUCU.SucuNom, "CENTRAL"}}), 1);
    EXPECT_TRUE(db.reserve("Noctar"));
    if (db.dialect() == db::Dialect::Sqlite) {
        EXPECT_EQ(db.execSQL("PRAGMA journal_mode").rows.at(0).at(0).text(), "wal");
    }
    EXPECT_THAT(db.tableNames(), Not(Contains(QStringLiteral("robada"))));
}

// What the console would leave in a table of the shop (an index, a CHECK, a trigger) would run on every till's
// connection that writes it, where no limit holds: it changes the shop's rows, and the definitions of its own tables
// alone.
TEST_F(Tools, TheConsoleChangesNoDefinitionOfTheShopsTables) {
    const bool onServer = db.dialect() == db::Dialect::PostgreSql;
    const QString index = db.execSQL(onServer ? "SELECT indexname FROM pg_indexes WHERE schemaname = 'public' AND "
                                                "indexname NOT LIKE '%pkey' ORDER BY indexname LIMIT 1"
                                              : "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT "
                                                "NULL ORDER BY name LIMIT 1")
                              .rows.at(0)
                              .at(0)
                              .text();
    const auto definitions = [&] {
        return db
            .execSQL(onServer ? "SELECT count(*) FROM pg_indexes WHERE schemaname = 'public'"
                              : "SELECT count(*) FROM sqlite_master")
            .rows.at(0)
            .at(0);
    };
    const Value before = definitions();
    const QString refusal = onServer ? "must be owner" : "que es de la tienda";
    const QString shops = onServer ? "public." : "main."; // on the server the console finds its own views first
    const QStringList refused{
        "CREATE INDEX lento ON " + QString(onServer ? "public." : "") + "SUCU (SucuNom, SucuCod)",
        "DROP INDEX " + shops + index,
        "ALTER TABLE " + shops + "SUCU ADD COLUMN otra INTEGER",
        "ALTER TABLE " + shops + "SUCU RENAME TO vieja",
        "DROP TABLE " + shops + "USUARI",
        "DROP TABLE " + shops + "SUCU",
    };
    cashier.starts([&] { runStatements(till); }).sees("Consulta de SQL");
    for (const QString& statement : refused) {
        cashier.press(ctrl(character('A'))).types(statement).press(F5);
        cashier.sees("La base de datos rechazó la sentencia").acknowledges(refusal).sees("Consulta de SQL");
    }
    for (const QString statement :
         {"CREATE TABLE propia (a INTEGER CHECK (a > 0))", "CREATE INDEX propio ON propia (a)",
          "ALTER TABLE propia ADD COLUMN b INTEGER", "INSERT INTO propia (a, b) VALUES (1, 2)",
          "UPDATE SUCU SET SucuNom = 'LENTO' WHERE SucuCod = 1", "DROP TABLE propia"}) {
        cashier.press(ctrl(character('A'))).types(statement).press(F5).sees("Consulta de SQL");
    }
    cashier.press(Esc).isDone();
    EXPECT_EQ(definitions(), before);
    EXPECT_EQ(db.findOrBlank(SUCU, 1)[SUCU.SucuNom], "LENTO");
    EXPECT_EQ(db.from(SUCU).key(1).update({{SUCU.SucuNom, "CENTRAL"}}), 1);
    EXPECT_EQ(nameOf(db, staff::supervisor), "SUPER");
}

// Whatever the rows hold, an export writes a file of its own kind, by the name typed, in the till's working folder,
// where its exports go: never another folder, a hidden file that a shell reads, or a file that the programs read.
TEST_F(Tools, TheConsolesExportWritesOnlyAnExportOfItsKindInTheTillsFolder) {
    shop.setting("formato", "TXT");
    cashier.starts([&] { runStatements(till); }).sees("Consulta de SQL");
    cashier.types("SELECT '$(touch ejecutado)' AS orden").press(F8).sees("Exportación a un archivo").press(Enter);
    const std::vector<std::pair<QString, QString>> refused{
        {".profile", "no puede empezar con un punto"},
        {"../fuera", "sin carpeta"},
        {"..\\fuera", "sin carpeta"},
        {folder.filePath("dentro"), "sin carpeta"},
        {"_dgiprueba", "es de los programas"},
        // What a till keeps across a stop, wherever its `statefolder`, this till's or another's that shares a folder.
        {"confirmacion-sin-respuesta-CAJA1", "es de los programas"},
        {"venta-sin-terminar-CAJA1.TXT", "es de los programas"},
        {"retiro-sin-imprimir-CAJA_2D1", "es de los programas"},
        {"conexion-caja2", "es de los programas"},
    };
    for (const auto& [name, why] : refused) {
        cashier.press(ctrl(character('A'))).enters(name).acknowledges(why).sees("Exportación a un archivo");
    }
    cashier.press(ctrl(character('A'))).enters("kavpos.ini").sees("Consulta de SQL").press(Esc).isDone();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("kavpos.ini.txt"))) << "of the kind that was chosen";
    for (const QString name : {".profile", ".profile.txt", "../fuera.txt", "dentro.txt", "_dgiprueba.txt", "kavpos.ini",
                               "confirmacion-sin-respuesta-CAJA1.txt", "conexion-caja2.txt"})
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
}

TEST_F(Tools, TheConsoleStillReadsAndWritesEverythingElse) {
    if (db.dialect() == db::Dialect::PostgreSql) { // the role's rights as the console of the last version left them
        db.execSQL("REVOKE ALL ON sucu FROM consola_sql");
        db.execSQL("GRANT SELECT ON sucu TO consola_sql");
    }
    cashier.starts([&] { runStatements(till); }).sees("Consulta de SQL");
    const auto runs = [&](const QString& statement) {
        cashier.press(ctrl(character('A'))).types(statement).press(F5).sees("Consulta de SQL");
    };
    runs("UPDATE USUARI SET UsuaNom = 'VENDE' WHERE UsuaCod = 3");
    runs("INSERT INTO SUCU (SucuCod, SucuNom) VALUES (7, 'PLAYA')");
    runs("CREATE TABLE sucursales AS SELECT SucuCod, SucuNom FROM SUCU");
    runs("DELETE FROM SUCU WHERE SucuCod = 2");
    // A secret is overwritten where it is stored: on a server the role's view of its table shows asterisks.
    runs(db.dialect() == db::Dialect::PostgreSql ? "UPDATE public.usuari SET usuapwd = 'NUEVA' WHERE usuacod = 2"
                                                 : "UPDATE USUARI SET UsuaPwd = 'NUEVA' WHERE UsuaCod = 2");
    cashier.press(ctrl(character('A'))).types("SELECT * FROM USUARI WHERE UsuaCod = 2").press(F5).sees("Reporte");
    EXPECT_THAT(cashier.rows(), ElementsAre(HasText("2 | CAJERA | ********")));
    cashier.press(Esc).sees("Consulta de SQL");
    cashier.press(ctrl(character('A')))
        .types("SELECT SucuNom FROM sucursales ORDER BY SucuCod")
        .press(F5)
        .sees("Reporte");
    EXPECT_THAT(cashier.rows(), ElementsAre("CASA CENTRAL", "COSTA", "PLAYA"));
    cashier.press(Esc).sees("Consulta de SQL").press(Esc).isDone();

    EXPECT_EQ(nameOf(db, staff::vendor), "VENDE");
    EXPECT_EQ(db.findOrBlank(SUCU, 7)[SUCU.SucuNom], "PLAYA");
    EXPECT_FALSE(db.find(SUCU, 2));
    EXPECT_EQ(db.findOrBlank(USUARI, 2)[USUARI.UsuaPwd], "NUEVA");
}

TEST_F(Tools, ASelectThatWouldStoreItsRowsIsRefusedAndShowsNothingOfTheRunBefore) {
    SKIP_UNLESS_ON_SERVER();
    cashier.starts([&] { runStatements(till); }).sees("Consulta de SQL").types("SELECT UsuaNom FROM USUARI").press(F5);
    cashier.sees("Reporte").press(Esc).sees("Consulta de SQL").press(ctrl(character('A')));
    cashier.types("SELECT UsuaNom INTO copia FROM USUARI").press(F5).acknowledges("CREATE TABLE ... AS SELECT");
    cashier.sees("Consulta de SQL").press(ctrl(character('A')));
    cashier.types("CREATE TABLE copia AS SELECT UsuaNom FROM USUARI").press(F5).sees("Consulta de SQL").press(Esc);
    cashier.isDone();
    // Made as the console's role, in its schema, where the program's user cannot read it.
    EXPECT_THROW(db.execSQL("SELECT COUNT(*) FROM consola_sql.copia"), db::Error);
    db::Database harness(scratch.harnessSource());
    EXPECT_EQ(harness.execSQL("SELECT COUNT(*) FROM consola_sql.copia").rows.at(0).at(0).number(), 3);
    EXPECT_EQ(harness.execSQL("SELECT tableowner FROM pg_tables WHERE tablename = 'copia'").rows.at(0).at(0).text(),
              "consola_sql");
}

TEST_F(Tools, TheConsoleNeedsTheSharedDatabase) {
    shop.setting("dbms", "DBF");
    cashier.starts([&] { runStatements(till); }).acknowledges("implementada en la versión C/S").isDone();
}

TEST_F(Tools, TheBrowserOpensOnlyATableThatTheDatabaseHas) {
    cashier.starts([&] { askTableToBrowse(till); })
        .sees("Modificar un archivo ( POS)")
        .enters("nada")
        .acknowledges("No existe la tabla nada");
    cashier.isDone();
    cashier.starts([&] { askTableToBrowse(till); }).sees("Modificar un archivo ( POS)").enters(" sucu ").sees("SUCU");
    EXPECT_THAT(cashier.rows(), Contains(HasText("CASA CENTRAL")));
    cashier.press(Esc).isDone();
}

TEST_F(Tools, TheAuditTrailListsFromADayAndATimeOfEachDay) {
    const auto audit = [&](QDate day, const char* time, const char* workstation, const char* text, int user) {
        db.insert(KAUDTO, {{KAUDTO.kAudFecha, day},
                           {KAUDTO.kAudHora, time},
                           {KAUDTO.LogiWkSt, workstation},
                           {KAUDTO.kAudTexto, text},
                           {KAUDTO.UsuaCod, user}});
    };
    audit(today.addDays(-2), "10:30:00", "CAJA1", "Anula venta TICKAA 4", staff::cashier);
    audit(today.addDays(-1), "09:59:59", "CAJA1", "Retiro de efectivo", staff::cashier);
    audit(today, "08:00:00", "CAJA12", "Cierre de caja", 77);
    audit(today, "08:00:00", "CAJA2", "Cierre de caja", staff::supervisor);

    cashier.starts([&] { browseAuditTrail(till); }).sees("Auditoría general de POS");
    EXPECT_THAT(cashier.rows(), ElementsAre("16/03/2026 | 08:00:00 | CAJA12 | Cierre de caja | "));
    cashier.press(F2).types("13032026").press(Tab).types("10:00").press({Tab, Tab}).press(F5);
    EXPECT_THAT(cashier.rows(), ElementsAre("14/03/2026 | 10:30:00 | CAJA1 | Anula venta TICKAA 4 | CAJERA"));
    cashier.press(F2).press({Tab, Backspace, Tab, Backspace, Tab}).types("%caja").press(F5);
    EXPECT_THAT(cashier.rows(),
                ElementsAre(HasText("CAJA12 | Cierre de caja"), HasText("CAJA2 | Cierre de caja | SUPER")));
    cashier.press(F2).press({Tab, Tab, Tab}).types("nada").press(F5);
    EXPECT_THAT(cashier.rows(), IsEmpty());
    EXPECT_EQ(cashier.status(), "No hay registros que cumplan la condición");
    cashier.press(Esc).isDone();
}

} // namespace
} // namespace pos
