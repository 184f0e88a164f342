#include "ground/core/text.hpp"
#include "pos/admin/tools/tools.hpp"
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
             "cannot set parameter \"role\""},
            // The role holds for all that the statement runs, however it is written, and nothing falls back to the
            // program's own user.
            {"SELECT 1 AS uno) SELECT CASE WHEN current_user = 'consola_sql' THEN NULL ELSE query_to_xml('SELECT usua' "
             "|| 'pwd FROM public.usua' || 'ri', true, false, '')::text END AS filas FROM consulta --",
             "syntax error"},
            {"SELECT 1; SELECT CAST(UsuaPwd AS integer) FROM public.usuari WHERE UsuaCod = 1", "multi-query"},
            // A select that stores its rows runs as the program's own user, and the message masks what it quotes.
            {"SELECT CAST(UsuaPwd || 'x' AS integer) AS n INTO robada FROM USUARI WHERE UsuaCod = 1",
             "invalid input syntax for type integer: \"********\""}};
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

TEST_F(Tools, ASelectThatStoresItsRowsShowsNothingOfTheRunBefore) {
    SKIP_UNLESS_ON_SERVER();
    cashier.starts([&] { runStatements(till); }).sees("Consulta de SQL").types("SELECT UsuaNom FROM USUARI").press(F5);
    cashier.sees("Reporte").press(Esc).sees("Consulta de SQL").press(ctrl(character('A')));
    cashier.types("SELECT UsuaNom INTO copia FROM USUARI").press(F5).sees("Consulta de SQL").press(Esc).isDone();
    EXPECT_EQ(db.execSQL("SELECT COUNT(*) FROM copia").rows.at(0).at(0).number(), 3);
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
