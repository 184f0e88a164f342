#include "shop/viewers/sql_console.hpp"

#include "schema/secrets.hpp"
#include "shop/viewers/tables.hpp"

#include <QScopeGuard>
#include <QUuid>

namespace ui {
namespace {

const QString consoleRole = "consola_sql";

bool isSelect(const QString& statement) {
    return statement.trimmed().left(4).toUpper().startsWith(u"SELE");
}

/// The text as a literal of the server's that nothing in it can end.
QString dollarQuoted(const QString& text) {
    QString tag;
    do
        tag = "$t" + QUuid::createUuid().toString(QUuid::Id128) + '$';
    while (text.contains(tag));
    return tag + text + tag;
}

} // namespace

db::RawResult SqlConsole::run(const QString& statement) {
    try {
        if (connection_->dialect() == db::Dialect::PostgreSql && isSelect(statement))
            return withoutPasswords(selectAsTheRole(statement), statement);
        db::RawResult result = connection_->execSQL(statement);
        return isSelect(statement) ? withoutPasswords(std::move(result), statement) : result;
    } catch (const db::Error& error) {
        // The server quotes in its message what it could not take, which may be what a password column held.
        throw withoutPasswords(error, statement);
    }
}

/// The select runs as the role inside a function that only the role may be, where nothing can change who runs it; its
/// rows are all read there, into the cursor, so that none is worked out later as the console's own user. The server's
/// own parser first tells whether the text is one select whose rows a cursor can hold: only then does it go inside the
/// cursor's statement, where, its parentheses balanced, nothing in it can end the subquery and write the outer query.
/// What is anything else is refused there, as the role, except one select that stores its rows (SELECT ... INTO),
/// which no cursor can hold and which runs as the console's own user, like any statement that is not a select.
db::RawResult SqlConsole::selectAsTheRole(const QString& statement) {
    if (!rolePrepared_) {
        prepareTheRole();
        rolePrepared_ = true;
    }
    // A select may end in a semicolon, which inside the cursor's statement it may not.
    QString select = statement.trimmed();
    while (select.endsWith(';'))
        select = select.chopped(1).trimmed();
    db::Transaction transaction(*connection_);
    const bool opened =
        connection_->execSQL("SELECT pg_temp.consola_abrir(" + dollarQuoted(select) + ")").rows.at(0).at(0).number() ==
        1;
    if (!opened) {
        transaction.commit();
        // Its rows go to a table, which is no more than any other statement may do; and it shows none of them.
        connection_->execSQL(statement);
        return {};
    }
    db::RawResult result = connection_->execSQL("FETCH ALL FROM consola_filas");
    transaction.commit();
    return result;
}

/// The role reads every table of the shop, and of those that hold passwords every other column. A select that it runs
/// finds first the views of its own schema, where the passwords are asterisks, so that "SELECT *" shows the rest.
void SqlConsole::prepareTheRole() {
    try {
        connection_->execSQL("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + consoleRole +
                             "') THEN CREATE ROLE " + consoleRole +
                             " NOLOGIN; END IF; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
    } catch (const db::Error&) {
        // Only a server's administrator may make a role: the installation has, or the console cannot select.
    }
    const QString isMember =
        "SELECT COUNT(*) FROM pg_roles WHERE rolname = '" + consoleRole + "' AND pg_has_role(oid, 'MEMBER')";
    if (connection_->execSQL(isMember).rows.at(0).at(0).number() != 1)
        throw db::Error("42501", "falta el rol " + consoleRole + " en el servidor, o el usuario no es miembro de él");
    QStringList secretTables;
    QStringList secretColumns;
    for (const db::Column* secret : schema::secretColumns()) {
        const QString table = "'" + QString(secret->table().tableName()).toLower() + "'";
        if (!secretTables.contains(table))
            secretTables << table;
        secretColumns << "(" + table + ", '" + QString(secret->name()).toLower() + "')";
    }
    connection_->execSQL(QString(R"(DO $$
DECLARE
    t record;
BEGIN
    CREATE SCHEMA IF NOT EXISTS %1;
    GRANT USAGE ON SCHEMA %1 TO %1;
    FOR t IN SELECT c.oid::regclass AS name FROM pg_class c
             WHERE c.relkind IN ('r', 'p') AND c.relnamespace = 'public'::regnamespace
               AND pg_has_role(c.relowner, 'USAGE') AND c.relname NOT IN (%2)
               AND NOT has_table_privilege('%1', c.oid, 'SELECT') LOOP
        EXECUTE format('GRANT SELECT ON %s TO %1', t.name);
    END LOOP;
    FOR t IN SELECT table_name AS name,
                    string_agg(CASE WHEN (table_name, column_name) IN (%3)
                                    THEN '''********''::text AS ' || quote_ident(column_name)
                                    ELSE quote_ident(column_name) END, ', ' ORDER BY ordinal_position) AS shown,
                    string_agg(quote_ident(column_name), ', ') FILTER (WHERE (table_name, column_name) NOT IN (%3))
                        AS readable
             FROM information_schema.columns WHERE table_schema = 'public' AND table_name IN (%2)
             GROUP BY table_name LOOP
        EXECUTE format('REVOKE ALL ON public.%I FROM %1', t.name);
        EXECUTE format('GRANT SELECT (%s) ON public.%I TO %1', t.readable, t.name);
        EXECUTE format('CREATE OR REPLACE VIEW %1.%I AS SELECT %s FROM public.%I', t.name, t.shown, t.name);
        EXECUTE format('GRANT SELECT ON %1.%I TO %1', t.name);
    END LOOP;
END $$)")
                             .arg(consoleRole, secretTables.join(", "), secretColumns.join(", ")));
    // Made by the role, so that they run as the role: a function that runs as its owner may not change who runs it.
    connection_->execSQL("SET ROLE " + consoleRole);
    const auto asThemselves = qScopeGuard([&] { connection_->execSQL("RESET ROLE"); });
    connection_->execSQL(QString(R"(CREATE OR REPLACE FUNCTION pg_temp.consola_abrir(statement text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = %1, public AS $$
DECLARE
    alone refcursor := 'consola_sola';
    result refcursor := 'consola_filas';
BEGIN
    BEGIN
        OPEN alone FOR EXECUTE statement;
    EXCEPTION WHEN invalid_cursor_definition THEN
        IF SQLERRM LIKE '%SELECT INTO%' THEN
            RETURN 0;
        END IF;
        RAISE;
    END;
    CLOSE alone;
    OPEN result SCROLL FOR EXECUTE 'WITH consulta AS MATERIALIZED (' || statement || E'\n) SELECT * FROM consulta';
    MOVE LAST IN result;
    MOVE ABSOLUTE 0 IN result;
    RETURN 1;
END $$)")
                             .arg(consoleRole));
}

} // namespace ui
