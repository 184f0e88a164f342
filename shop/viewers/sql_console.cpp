#include "shop/viewers/sql_console.hpp"

#include "schema/secrets.hpp"
#include "shop/viewers/tables.hpp"

#include <QRegularExpression>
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

/// Each statement commits at once, so there is no transaction for one of these to begin or end.
bool controlsATransaction(const QString& statement) {
    static const QRegularExpression control(
        R"(^\s*(BEGIN|COMMIT|END|ROLLBACK|ABORT|START\s+TRANSACTION)(\s+(WORK|TRANSACTION))?\s*;?\s*$)",
        QRegularExpression::CaseInsensitiveOption);
    return statement.contains(control);
}

} // namespace

SqlConsole::SqlConsole(const db::Database& shared) : connection_(shared.openAnother()) {
    std::vector<db::ColumnName> secrets;
    for (const db::Column* secret : schema::secretColumns())
        secrets.push_back({secret->table().tableName(), secret->name()});
    withheldByTheFile_ = connection_->withhold(std::move(secrets));
}

db::RawResult SqlConsole::run(const QString& statement) {
    try {
        if (!withheldByTheFile_ && connection_->dialect() == db::Dialect::PostgreSql)
            return withoutPasswords(runAsTheRole(statement), statement);
        db::RawResult result = connection_->execSQL(statement);
        return isSelect(statement) ? withoutPasswords(std::move(result), statement) : result;
    } catch (const db::Error& error) {
        // Nothing that runs here reads a secret, so that no refusal can quote one: the mask is a second guard.
        throw withoutPasswords(error, statement);
    }
}

/// Every statement runs as the role inside a function that only the role may be, where nothing can change who runs it.
/// A select's rows are all read there, into the cursor, so that none is worked out later as the console's own user. The
/// server's own parser first tells whether the text is one select whose rows a cursor can hold: only then does it go
/// inside the cursor's statement, where, its parentheses balanced, nothing in it can end the subquery and write the
/// outer query. Any other statement runs there as it stands, and gives no rows.
db::RawResult SqlConsole::runAsTheRole(const QString& statement) {
    if (controlsATransaction(statement))
        return {};
    if (!rolePrepared_) {
        prepareTheRole();
        rolePrepared_ = true;
    }
    const bool shows = isSelect(statement);
    // A select may end in a semicolon, which inside the cursor's statement it may not.
    QString text = statement.trimmed();
    while (shows && text.endsWith(';'))
        text = text.chopped(1).trimmed();
    db::Transaction transaction(*connection_);
    const QString call =
        "SELECT pg_temp.consola_ejecutar(" + dollarQuoted(text) + ", " + (shows ? "true" : "false") + ")";
    const Value changed = connection_->execSQL(call).rows.at(0).at(0);
    db::RawResult result;
    if (shows)
        result = connection_->execSQL("FETCH ALL FROM consola_filas");
    else
        result.rowsChanged = changed.number().toInt64();
    transaction.commit();
    return result;
}

/// The role reads every table of the shop, and of those that hold secrets every other column, and writes them all; it
/// makes tables of its own in its schema. A statement that it runs finds first the views of that schema, where the
/// secrets are asterisks, so that "SELECT *" shows the rest.
void SqlConsole::prepareTheRole() {
    try {
        connection_->execSQL("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + consoleRole +
                             "') THEN CREATE ROLE " + consoleRole +
                             " NOLOGIN; END IF; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
    } catch (const db::Error&) {
        // Only a server's administrator may make a role: the installation has, or the console runs nothing.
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
    GRANT USAGE, CREATE ON SCHEMA %1 TO %1;
    GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1;
    FOR t IN SELECT c.oid::regclass AS name FROM pg_class c
             WHERE c.relkind IN ('r', 'p') AND c.relnamespace = 'public'::regnamespace
               AND pg_has_role(c.relowner, 'USAGE') AND c.relname NOT IN (%2)
               AND NOT (has_table_privilege('%1', c.oid, 'SELECT') AND has_table_privilege('%1', c.oid, 'INSERT')
                        AND has_table_privilege('%1', c.oid, 'UPDATE') AND has_table_privilege('%1', c.oid, 'DELETE'))
             LOOP
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %s TO %1', t.name);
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
        EXECUTE format('GRANT INSERT, UPDATE, DELETE ON public.%I TO %1', t.name);
        EXECUTE format('CREATE OR REPLACE VIEW %1.%I AS SELECT %s FROM public.%I', t.name, t.shown, t.name);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %1.%I TO %1', t.name);
    END LOOP;
END $$)")
                             .arg(consoleRole, secretTables.join(", "), secretColumns.join(", ")));
    // Made by the role, so that it runs as the role: a function that runs as its owner may not change who runs it.
    connection_->execSQL("SET ROLE " + consoleRole);
    const auto asThemselves = qScopeGuard([&] { connection_->execSQL("RESET ROLE"); });
    connection_->execSQL(QString(R"(CREATE OR REPLACE FUNCTION pg_temp.consola_ejecutar(statement text, shows boolean)
RETURNS bigint LANGUAGE plpgsql SECURITY DEFINER SET search_path = %1, public AS $$
DECLARE
    alone refcursor := 'consola_sola';
    result refcursor := 'consola_filas';
    changed bigint;
BEGIN
    IF NOT shows THEN
        EXECUTE statement;
        GET DIAGNOSTICS changed = ROW_COUNT;
        RETURN changed;
    END IF;
    BEGIN
        OPEN alone FOR EXECUTE statement;
    EXCEPTION WHEN invalid_cursor_definition THEN
        IF SQLERRM LIKE '%SELECT INTO%' THEN
            RAISE EXCEPTION USING ERRCODE = 'feature_not_supported',
                MESSAGE = 'La consola no guarda filas con SELECT ... INTO: escriba CREATE TABLE ... AS SELECT ...';
        END IF;
        RAISE;
    END;
    CLOSE alone;
    OPEN result SCROLL FOR EXECUTE 'WITH consulta AS MATERIALIZED (' || statement || E'\n) SELECT * FROM consulta';
    MOVE LAST IN result;
    MOVE ABSOLUTE 0 IN result;
    RETURN 0;
END $$)")
                             .arg(consoleRole));
}

} // namespace ui
