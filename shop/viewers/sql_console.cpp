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
    if (connection_->dialect() == db::Dialect::PostgreSql && isSelect(statement))
        return withoutPasswords(selectAsTheRole(statement), statement);
    db::RawResult result = connection_->execSQL(statement);
    return isSelect(statement) ? withoutPasswords(std::move(result), statement) : result;
}

/// The select runs as the role inside a function that only the role may be, where nothing can change who runs it; its
/// rows are all read there, into the cursor, so that none is worked out later as the console's own user. A select that
/// stores its rows (SELECT ... INTO) cannot be a cursor's.
db::RawResult SqlConsole::selectAsTheRole(const QString& statement) {
    if (!rolePrepared_) {
        prepareTheRole();
        rolePrepared_ = true;
    }
    // A select may end in a semicolon, which inside the cursor's statement it may not.
    QString select = statement.trimmed();
    while (select.endsWith(';'))
        select = select.chopped(1).trimmed();
    try {
        db::Transaction transaction(*connection_);
        connection_->execSQL("SELECT pg_temp.consola_abrir(" + dollarQuoted(select) + ")");
        db::RawResult result = connection_->execSQL("FETCH ALL FROM consola_filas");
        transaction.commit();
        return result;
    } catch (const db::Error& error) {
        if (!error.number().startsWith(u"42601"))
            throw;
    }
    // Its rows go to a table, as the console's own user, which is no more than any other statement may do; and it shows
    // none of them.
    connection_->execSQL(statement);
    return {};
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
    connection_->execSQL(QString(R"(CREATE OR REPLACE FUNCTION pg_temp.consola_abrir(statement text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = %1, public AS $$
DECLARE
    result refcursor := 'consola_filas';
BEGIN
    OPEN result SCROLL FOR EXECUTE 'WITH consulta AS MATERIALIZED (' || statement || ') SELECT * FROM consulta';
    MOVE LAST IN result;
    MOVE ABSOLUTE 0 IN result;
END $$)")
                             .arg(consoleRole));
}

} // namespace ui
