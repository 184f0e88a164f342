#include "ground/db/postgres_withholding.hpp"

#include "ground/db/error.hpp"

#include <QRegularExpression>
#include <QUuid>

namespace db::postgres {
namespace {

const QString role = consoleRole;

/// The text as a literal of the server's that nothing in it can end.
QString dollarQuoted(const QString& text) {
    QString tag;
    do
        tag = "$t" + QUuid::createUuid().toString(QUuid::Id128) + '$';
    while (text.contains(tag));
    return tag + text + tag;
}

bool isSelect(const QString& statement) {
    return statement.trimmed().left(4).toUpper().startsWith(u"SELE");
}

/// Each statement commits at once, so there is no transaction for one of these to begin or end.
bool controlsATransaction(const QString& statement) {
    static const QRegularExpression control(
        R"(^\s*(BEGIN|COMMIT|END|ROLLBACK|ABORT|START\s+TRANSACTION)(\s+(WORK|TRANSACTION))?\s*;?\s*$)",
        QRegularExpression::CaseInsensitiveOption);
    return statement.contains(control);
}

/// Where the user may make roles, as a server's administrator may; otherwise the installation has made it. A role
/// that an earlier version made, which did not log in, is let in.
void makeTheRole(const Run& run, const QString& password) {
    const QString withPassword = password.isEmpty() ? " PASSWORD NULL" : " PASSWORD " + dollarQuoted(password);
    run("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + role + "') THEN CREATE ROLE " + role +
        " LOGIN" + withPassword + "; ELSIF NOT (SELECT rolcanlogin FROM pg_roles WHERE rolname = '" + role +
        "') THEN ALTER ROLE " + role + " LOGIN" + withPassword +
        "; END IF; EXCEPTION WHEN insufficient_privilege OR duplicate_object OR unique_violation THEN NULL; END $$");
}

/// The role may become nobody, the program's user least of all, and make nothing where the program's user would find
/// it and run it as its own.
void checkTheRole(const Run& run) {
    const RawResult found = run("SELECT (r.rolname = session_user OR r.rolsuper OR r.rolcreaterole OR r.rolbypassrls"
                                " OR EXISTS (SELECT 1 FROM pg_auth_members m WHERE m.member = r.oid)"
                                " OR EXISTS (SELECT 1 FROM unnest(current_schemas(false)) AS s(name)"
                                "            WHERE has_schema_privilege(r.oid, s.name, 'CREATE')))::int"
                                " FROM pg_roles r WHERE r.rolname = '" +
                                role + "'");
    if (found.rows.empty())
        throw Error("42501", "Falta el rol " + role + " en el servidor, y el usuario del programa no puede crearlo");
    if (found.rows.at(0).at(0).number() != 0)
        throw Error("42501", "El rol " + role +
                                 " puede hacerse de otro rol, o crear en un esquema que lee el usuario del programa "
                                 "(REVOKE CREATE ON SCHEMA public FROM PUBLIC): la consola no ejecuta nada");
}

/// The role reads every table of the shop, and of those that hold secrets every other column, and writes them all; it
/// makes tables of its own in its schema. A statement that it runs finds first the views of that schema, where the
/// secrets are asterisks, so that "SELECT *" shows the rest.
void grantTheShop(const Run& run, std::span<const ColumnName> columns) {
    QStringList secretTables;
    QStringList secretColumns;
    for (const ColumnName& secret : columns) {
        const QString table = "'" + secret.table.toLower() + "'";
        if (!secretTables.contains(table))
            secretTables << table;
        secretColumns << "(" + table + ", '" + secret.column.toLower() + "')";
    }
    run(QString(R"(DO $$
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
            .arg(role, secretTables.join(", "), secretColumns.join(", ")));
}

/// Owned by the program's user, in the role's schema, which the program's user never searches: the role may call it,
/// and neither change it nor put another in its place; it runs as whoever calls it, the role. A select's rows are all
/// read inside it, into the cursor. The server's own parser first tells whether the text is one select whose rows a
/// cursor can hold: only then does it go inside the cursor's statement, where, its parentheses balanced, nothing in it
/// can end the subquery and write the outer query. Any other statement runs as it stands, and gives no rows. Inside
/// a function, no statement begins or ends a transaction.
void makeTheFunction(const Run& run) {
    run(QString(R"(CREATE OR REPLACE FUNCTION %1.consola_ejecutar(statement text, shows boolean)
RETURNS bigint LANGUAGE plpgsql SECURITY INVOKER SET search_path = %1, public AS $$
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
            .arg(role));
    run(QString("REVOKE ALL ON FUNCTION %1.consola_ejecutar(text, boolean) FROM PUBLIC; "
                "GRANT EXECUTE ON FUNCTION %1.consola_ejecutar(text, boolean) TO %1")
            .arg(role));
}

} // namespace

void prepareTheRole(const Run& run, std::span<const ColumnName> columns, const QString& password) {
    // Two tills that open their consoles at once would otherwise change the same rights together, which the server
    // refuses to the second.
    run("SELECT pg_advisory_xact_lock(0, hashtext('" + role + "'))");
    makeTheRole(run, password);
    checkTheRole(run);
    grantTheShop(run, columns);
    makeTheFunction(run);
}

QString roleConnection(const Source& source) {
    // With no password of its own, the role is let in by the server's rules for its machine, if at all.
    return source.odbcConnection(role, source.consolePassword);
}

std::optional<Call> callOf(const QString& statement, std::chrono::milliseconds limit) {
    if (controlsATransaction(statement))
        return std::nullopt;
    const bool shows = isSelect(statement);
    // A select may end in a semicolon, which inside the cursor's statement it may not.
    QString text = statement.trimmed();
    while (shows && text.endsWith(';'))
        text = text.chopped(1).trimmed();
    return Call{
        .limit = QString("SET LOCAL statement_timeout = %1").arg(limit.count()),
        .call = "SELECT " + role + ".consola_ejecutar(" + dollarQuoted(text) + "::text, " + (shows ? "true" : "false") +
                ")",
        .fetch = shows ? QString("FETCH ALL FROM consola_filas") : QString(),
    };
}

} // namespace db::postgres
