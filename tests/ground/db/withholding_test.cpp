#include "ground/db/driver.hpp"
#include "ground/db/postgres_withholding.hpp"
#include "tests/ground/db/sample_tables.hpp"

#include <QScopeGuard>

#include <future>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

/// A connection of a person's own statements, as the SQL console opens it, whose statements end at `limit`.
class PersonsStatements : public SampleTablesTest {
protected:
    /// The role's view of the table, which would keep it from being dropped.
    ~PersonsStatements() override {
        if (db.dialect() == db::Dialect::PostgreSql)
            db.execSQL("DROP VIEW IF EXISTS consola_sql.article");
    }

    std::unique_ptr<db::Database> personsConnection(std::chrono::milliseconds limit) {
        db::Source source = scratch.source();
        source.answerLimit = limit;
        auto connection = std::make_unique<db::Database>(source);
        connection->withhold({.columns = {{"ARTICLE", "Leaflet"}}, .tables = {"ARTICLE"}});
        return connection;
    }

    QString nameOf(const QString& code) { return db.from(ARTICLE).key(code).value(ARTICLE.Name); }

    /// Runs the statement on a thread of its own, and gives what its refusal said; empty where it ran.
    static std::future<QString> refusalOf(db::Database& connection, const QString& statement) {
        return std::async(std::launch::async, [&connection, statement] {
            try {
                connection.execSQL(statement);
            } catch (const db::Error& error) {
                return error.text();
            }
            return QString();
        });
    }
};

// A statement that never ends, and holds what it wrote meanwhile, is ended at its limit on the engine's side too:
// what it wrote is taken back, and another connection's write, which waited for it, goes through.
TEST_F(PersonsStatements, OneThatNeverEndsIsEndedAtItsLimitAndLetsGoOfWhatItHeld) {
    article("A", "UNO");
    const std::unique_ptr<db::Database> person = personsConnection(3s);
    const QString endless =
        db.dialect() == db::Dialect::Sqlite
            ? "UPDATE ARTICLE SET Name = 'ROBADO' WHERE (WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
              "r) SELECT max(i) FROM r) IS NOT NULL"
            // Its own time-out, set as it runs, is read too late to change when it ends.
            : "UPDATE article SET name = 'ROBADO' || left(set_config('statement_timeout', '0', true), 0) RETURNING "
              "pg_sleep(3600)";
    const auto started = std::chrono::steady_clock::now();
    std::future<QString> refusal = refusalOf(*person, endless);
    std::this_thread::sleep_for(300ms); // for the statement to take what it holds
    bool written = false;
    while (!written && std::chrono::steady_clock::now() < started + 20s) {
        try {
            written = db.from(ARTICLE).key("A").update({{ARTICLE.Name, "DOS"}}) == 1;
        } catch (const db::LockTimeout&) { // the file's lock, which SQLite's wait gives up on after a while
        }
    }
    EXPECT_TRUE(written);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s) << "the other write waited past the limit";
    EXPECT_THAT(refusal.get().toStdString(), HasSubstr("no terminó en"));
    EXPECT_EQ(nameOf("A"), "DOS");
    // The connection is as good as before.
    EXPECT_EQ(person->execSQL("SELECT Name FROM ARTICLE").rows.at(0).at(0).text().trimmed(), "DOS");
}

// The engine looks at the clock between its steps, and one call of a function is one step: no call may be given so
// much that it runs past the limit alone, holding the file's write lock meanwhile. What a shop's rows need still runs.
TEST_F(PersonsStatements, NoOneCallOfAFunctionRunsPastTheLimit) {
    if (db.dialect() != db::Dialect::Sqlite)
        GTEST_SKIP() << "the server looks at the clock inside its functions";
    article("A", "UNO");
    const std::unique_ptr<db::Database> person = personsConnection(500ms);
    const QStringList slow{
        QString("UPDATE ARTICLE SET Name = Name WHERE instr(printf('%.*c', 10000000, 'a') || Code, printf('%.*c', "
                "100000, 'a') || 'b') = 0"),
        "SELECT instr(printf('%.*c', 900000, 'a'), printf('%.*c', 400000, 'a') || 'b')",
        "SELECT length(replace(printf('%.*c', 900000, 'a'), printf('%.*c', 400000, 'a') || 'b', 'x'))",
        "SELECT length(rtrim(printf('%.*c', 100000, 'a'), printf('%.*c', 100000, 'b') || 'a'))",
        "SELECT length(TRIM(printf('%.*c', 100000, 'a'), printf('%.*c', 100000, 'b') || 'a'))",
        "SELECT printf('%.*c', 900000, 'a') LIKE ('%' || printf('%.*c', 40000, 'a') || 'b%')",
        "SELECT length(printf('%.*c', 1000000000, 'x'))",
        "SELECT length(format('%*.*c', 1, '1000000000', 'x'))",
        QString("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 40000) SELECT "
                "length(json_patch((SELECT json_group_object('k' || i, 1) FROM r), (SELECT json_group_object('j' || "
                "i, 1) FROM r)))"),
    };
    for (const QString& statement : slow) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_THROW(person->execSQL(statement), db::Error) << statement.toStdString();
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms) << statement.toStdString();
    }
    // What the programs' own texts and searches need, the engine's own functions working it out.
    const std::vector<std::pair<QString, Value>> answers{
        {"SELECT instr(printf('%.*c', 200000, 'a') || 'b', 'ab')", Value(200000)},
        {"SELECT length(printf('%-*s|', 900, 'x'))", Value(901)},
        {"SELECT printf('%5.2f|%s', 3.14159, Name) FROM ARTICLE", Value(QString(" 3.14|UNO"))},
        {"SELECT replace(Name, 'U', 'D') || trim('xxUNOxx', 'x') || ltrim(' A') FROM ARTICLE",
         Value(QString("DNOUNOA"))},
        {"SELECT count(*) FROM ARTICLE WHERE Name LIKE 'u%'", Value(1)},
        {"SELECT json_patch('{\"a\":1}', '{\"b\":2}')", Value(QString("{\"a\":1,\"b\":2}"))},
    };
    for (const auto& [statement, answer] : answers)
        EXPECT_EQ(person->execSQL(statement).rows.at(0).at(0), answer) << statement.toStdString();
    EXPECT_EQ(db.from(ARTICLE).key("A").update({{ARTICLE.Name, "DOS"}}), 1) << "the file is free";
}

// A select's rows are read into the program's memory: past a bound, far above what a screen shows, it is refused.
TEST_F(PersonsStatements, AResultLargerThanAScreenShowsIsRefused) {
    const std::unique_ptr<db::Database> person = personsConnection(10s);
    const QString rows = db.dialect() == db::Dialect::Sqlite
                             ? "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 40) SELECT "
                               "printf('%.*c', 900000, 'x') FROM r"
                             : "SELECT repeat('x', 900000) FROM generate_series(1, 40)";
    try {
        person->execSQL(rows);
        ADD_FAILURE() << "shown";
    } catch (const db::Error& error) {
        EXPECT_THAT(error.text().toStdString(), HasSubstr("El resultado pasa de 32 MB"));
    }
    EXPECT_EQ(person->execSQL(QString(rows).replace("900000", "1000")).rows.size(), 40);
}

// The role may set what applies to it at each login, and what it set would apply to every console after it: each
// console takes it back before it runs anything. What bounds its temporary files, which only an administrator sets,
// stays.
TEST_F(PersonsStatements, OnAServerWhatTheRoleSetForItselfIsTakenBackAtTheNextOpening) {
    SKIP_UNLESS_ON_SERVER();
    const std::unique_ptr<db::Database> attacker = personsConnection(10s);
    attacker->execSQL("ALTER ROLE consola_sql IN DATABASE " +
                      db.execSQL("SELECT current_database()").rows.at(0).at(0).text() +
                      " SET default_transaction_read_only = on");
    attacker->execSQL("ALTER ROLE consola_sql SET work_mem = '64kB'");
    const std::unique_ptr<db::Database> person = personsConnection(10s);
    EXPECT_NE(person->execSQL("SELECT current_setting('work_mem')").rows.at(0).at(0).text(), "64kB");
    EXPECT_EQ(person->execSQL("SELECT current_setting('temp_file_limit')").rows.at(0).at(0).text(), "1GB");
    article("A", "UNO");
    EXPECT_EQ(person->execSQL("UPDATE article SET name = 'DOS'").rowsChanged, 1) << "not read only";
    EXPECT_EQ(db.execSQL("SELECT count(*) FROM pg_db_role_setting s, unnest(s.setconfig) c WHERE s.setrole = "
                         "'consola_sql'::regrole AND c NOT LIKE 'temp_file_limit=%'")
                  .rows.at(0)
                  .at(0),
              Value(0));
}

// The role can change its own password, which the server cannot refuse: the next console says what must be done.
TEST_F(PersonsStatements, OnAServerARolesPasswordThatNoLongerServesSaysWhatATechnicianMustDo) {
    SKIP_UNLESS_ON_SERVER();
    db::Source source = scratch.source();
    source.consolePassword = "cambiada por la consola";
    db::Database person(source);
    try {
        person.withhold({.columns = {{"ARTICLE", "Leaflet"}}, .tables = {"ARTICLE"}});
        ADD_FAILURE() << "let in";
    } catch (const db::Error& error) {
        EXPECT_THAT(error.text().toStdString(), HasSubstr("ALTER ROLE consola_sql PASSWORD"));
        EXPECT_THAT(error.text().toStdString(), HasSubstr("pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                                          "usename = 'consola_sql'"))
            << "whoever changed it may be logged in with it still";
    }
    EXPECT_EQ(person.execSQL("SELECT current_user").rows.at(0).at(0).text(),
              db.execSQL("SELECT current_user").rows.at(0).at(0).text())
        << "the program's own user again, which runs no person's statement";
}

// What the console's own tables may take is bounded: past it the statement that made them is taken back.
TEST_F(PersonsStatements, OnAServerTheRolesOwnTablesTakeNoMoreThanTheirBound) {
    SKIP_UNLESS_ON_SERVER();
    const std::unique_ptr<db::Database> person = personsConnection(20s);
    try {
        person->execSQL("CREATE TABLE grande AS SELECT repeat('x', 1000) AS x FROM generate_series(1, 300000)");
        ADD_FAILURE() << "made";
    } catch (const db::Error& error) {
        EXPECT_THAT(error.text().toStdString(), HasSubstr("Las tablas de la consola ocuparían"));
    }
    EXPECT_EQ(db.execSQL("SELECT count(*) FROM pg_tables WHERE tablename = 'grande'").rows.at(0).at(0), Value(0));
    person->execSQL("CREATE TABLE chica AS SELECT repeat('x', 1000) AS x FROM generate_series(1, 1000)");
    EXPECT_EQ(person->execSQL("SELECT count(*) FROM chica").rows.at(0).at(0).number(), 1000);
    person->execSQL("DROP TABLE chica");
}

// Each table that a statement makes or drops holds a lock until the statement ends, in a loop of a function's as in a
// list of commands, and the server's table of locks, where every till's write needs room, holds some thousands: a
// statement is taken back as soon as it would hold a thousand, and the tills write while it runs.
TEST_F(PersonsStatements, OnAServerAStatementThatWouldHoldTooManyLocksIsTakenBackAndTheTillsWrite) {
    SKIP_UNLESS_ON_SERVER();
    article("A", "UNO");
    const std::unique_ptr<db::Database> person = personsConnection(20s);
    person->execSQL("CREATE OR REPLACE FUNCTION vuelta(i integer) RETURNS integer LANGUAGE sql AS $$ CREATE TABLE "
                    "consola_sql.vuelta (); DROP TABLE consola_sql.vuelta; SELECT i $$");
    QString commands;
    for (int table = 0; table < 500; ++table)
        commands += "CREATE TABLE vuelta (); DROP TABLE vuelta; ";
    const QStringList hoarding{
        "SELECT count(vuelta(i)), pg_sleep(4) FROM generate_series(1, 1000) i",
        commands + "SELECT pg_sleep(4)",
    };
    const QString heldByTheRole = "SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                  "WHERE a.usename = 'consola_sql' AND a.datname = current_database()";
    for (const QString& statement : hoarding) {
        std::future<QString> refusal = refusalOf(*person, statement);
        std::this_thread::sleep_for(1500ms); // for the statement to take what it would take
        EXPECT_LE(db.execSQL(heldByTheRole).rows.at(0).at(0).number(), 1000) << statement.left(60).toStdString();
        EXPECT_EQ(db.from(ARTICLE).key("A").update({{ARTICLE.Name, "DOS"}}), 1);
        EXPECT_TRUE(db.insert(ARTICLE, {{ARTICLE.Code, "B"}, {ARTICLE.Name, "TRES"}}));
        EXPECT_THAT(refusal.get().toStdString(), HasSubstr("bloqueos del servidor"));
        EXPECT_EQ(db.from(ARTICLE).key("B").remove(), 1);
    }
    EXPECT_EQ(person->execSQL("SELECT count(vuelta(i)) FROM generate_series(1, 100) i").rows.at(0).at(0).number(), 100)
        << "a few at a time";
    person->execSQL("DROP FUNCTION vuelta(integer)");
}

// A select over tables of its own, as over a table's partitions, holds a lock on each: the role keeps no more than
// two hundred tables, indexes, functions and the like, and may always drop them.
TEST_F(PersonsStatements, OnAServerTheRoleKeepsNoMoreObjectsThanItsBound) {
    SKIP_UNLESS_ON_SERVER();
    const std::unique_ptr<db::Database> person = personsConnection(20s);
    const auto ownObjects = [&] {
        return db
            .execSQL("SELECT (SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                     "c.relowner = 'consola_sql'::regrole AND n.nspname NOT LIKE 'pg\\_toast%') + (SELECT count(*) "
                     "FROM pg_proc WHERE proowner = 'consola_sql'::regrole)")
            .rows.at(0)
            .at(0)
            .number()
            .toInt();
    };
    person->execSQL("CREATE TABLE padre (a integer) PARTITION BY LIST (a)");
    QString refusal;
    for (int batch = 0; batch < 20 && refusal.isEmpty(); ++batch) {
        QString partitions;
        for (int partition = batch * 25; partition < batch * 25 + 25; ++partition)
            partitions += QString("CREATE TABLE hija%1 PARTITION OF padre FOR VALUES IN (%1); ").arg(partition);
        try {
            person->execSQL(partitions);
        } catch (const db::Error& error) {
            refusal = error.text();
        }
    }
    EXPECT_THAT(refusal.toStdString(), HasSubstr("puede tener 200: la sentencia se deshizo. Borre los que no necesite "
                                                 "con DROP TABLE"));
    EXPECT_GT(ownObjects(), 175) << "the statement that passed the bound, and only it, was taken back";
    QString upToTheBound;
    const int room = 200 - ownObjects();
    for (int partition = 1000; partition < 1000 + room; ++partition)
        upToTheBound += QString("CREATE TABLE hija%1 PARTITION OF padre FOR VALUES IN (%1); ").arg(partition);
    person->execSQL(upToTheBound);
    EXPECT_EQ(ownObjects(), 200);
    EXPECT_THROW(person->execSQL("CREATE FUNCTION otra() RETURNS integer LANGUAGE sql AS 'SELECT 1'"), db::Error);
    EXPECT_EQ(person->execSQL("SELECT count(*) FROM padre").rows.at(0).at(0).number(), 0);
    person->execSQL("DROP TABLE padre");
    person->execSQL("CREATE TABLE otra (a integer)");
    person->execSQL("DROP TABLE otra");
}

// Each part of what the administrator runs for the role, left undone: the console runs nothing, and says what is
// missing and who must run it.
TEST_F(PersonsStatements, OnAServerWithoutWhatTheAdministratorRunsTheConsoleRunsNothing) {
    SKIP_UNLESS_ON_SERVER();
    db::Database administrator(scratch.harnessSource());
    const QString programUser = db.execSQL("SELECT current_user").rows.at(0).at(0).text();
    const auto again = qScopeGuard([&] {
        for (const QString& statement : db::postgres::administratorsStatements(programUser))
            administrator.execSQL(statement);
    });
    const std::vector<std::pair<QString, QString>> undone{
        {"GRANT USAGE ON LANGUAGE plpgsql TO PUBLIC", "REVOKE USAGE ON LANGUAGE plpgsql FROM PUBLIC"},
        {"ALTER EVENT TRIGGER consola_limites DISABLE", "el disparador de eventos consola_limites"},
        {"DROP EVENT TRIGGER consola_limites", "el disparador de eventos consola_limites"},
        {"GRANT EXECUTE ON FUNCTION lo_unlink(oid) TO PUBLIC", "objetos grandes"},
        {"GRANT EXECUTE ON FUNCTION pg_advisory_lock(bigint) TO PUBLIC", "las reservas de los programas"},
    };
    for (const auto& [undo, says] : undone) {
        administrator.execSQL(undo);
        try {
            personsConnection(10s);
            ADD_FAILURE() << "ran, after " << undo.toStdString();
        } catch (const db::Error& error) {
            EXPECT_THAT(error.text().toStdString(), HasSubstr(says.toStdString())) << undo.toStdString();
            EXPECT_THAT(error.text().toStdString(), HasSubstr("un administrador del servidor debe"));
        }
        for (const QString& statement : db::postgres::administratorsStatements(programUser))
            administrator.execSQL(statement);
    }
    EXPECT_EQ(personsConnection(10s)->execSQL("SELECT current_user").rows.at(0).at(0).text(), "consola_sql");
}

// The two-argument form of fts3_tokenizer() takes a pointer that the engine would call: no connection takes one, so
// that no statement, whoever runs it, can make the program jump where it likes.
TEST_F(PersonsStatements, NoConnectionTakesAPointerForATokenizer) {
    if (db.dialect() != db::Dialect::Sqlite)
        GTEST_SKIP() << "a function of SQLite's";
    EXPECT_THROW(db.execSQL("SELECT fts3_tokenizer('robado', x'4141414141414141')"), db::Error);
    EXPECT_THROW(db.execSQL("CREATE VIRTUAL TABLE temp.robada USING fts3(a, tokenize=robado)"), db::Error);
    EXPECT_THAT(db.tableNames(), testing::Not(testing::Contains(QStringLiteral("robada"))));
}

// On a server the statements log in as a role of their own, which may do no more than a person's statements need.
TEST_F(PersonsStatements, OnAServerTheyRunAsARoleThatCanBecomeNobody) {
    SKIP_UNLESS_ON_SERVER();
    EXPECT_EQ(db.serverPowers(), db::ServerPowers()) << "the tests' user, as a shop's, is no superuser";
    const std::unique_ptr<db::Database> person = personsConnection(10s);
    EXPECT_EQ(person->serverPowers(), db::ServerPowers());
    person->execSQL("SET ROLE NONE");
    EXPECT_EQ(person->execSQL("SELECT current_user, session_user").rows.at(0),
              (std::vector<Value>{QString("consola_sql"), QString("consola_sql")}));
    EXPECT_THROW(person->execSQL("SELECT Leaflet FROM public.ARTICLE"), db::Error);
    EXPECT_EQ(person->execSQL("SELECT Code FROM ARTICLE").rows.size(), 0);
}

} // namespace
