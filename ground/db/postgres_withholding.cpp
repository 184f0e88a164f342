#include "ground/db/postgres_withholding.hpp"

#include "ground/db/error.hpp"

#include <QRegularExpression>
#include <QUuid>

namespace db::postgres {
namespace {

const QString role = consoleRole;

/// Where the function that runs each statement lives: the program's user owns it, and the role may use what is in it
/// but make nothing there, so that no function of the role's can stand beside it under its name.
const QString runnerSchema = "consola_ejecutor";

/// The role may take none of the locks that the programs reserve their records with: they stop nobody else, and so the
/// server lets everyone take them, and keep them past a statement, as many as its table of locks holds.
const QString advisoryFunctions = "SELECT p.oid::regprocedure AS f FROM pg_proc p WHERE p.pronamespace = "
                                  "'pg_catalog'::regnamespace AND p.proname ~ '^pg_(try_)?advisory_'";

/// Nor may it keep large objects, which nobody's statements need: what they take on disk is no table's, and each one
/// that a statement removes holds a lock until the statement ends, as many as the server's table holds.
const QString largeObjectFunctions = "SELECT p.oid::regprocedure AS f FROM pg_proc p WHERE p.pronamespace = "
                                     "'pg_catalog'::regnamespace AND p.proname ~ '^lo(_|read$|write$)'";

/// Where the administrator keeps what bounds the role's objects and the locks of its statements: the role can make
/// nothing there, nor change what is there.
const QString boundsSchema = "consola_limites";

/// What a statement of the role's may hold: each table, index or function that it makes or drops holds a lock until it
/// ends, and the server's table of locks, which every till's write needs a place in, has some thousands in all.
constexpr int mostLocksHeld = 1000;

/// The tables, indexes, views, functions and the like that the role may keep: a select over all of them, as over a
/// table with that many partitions, holds a lock on each, and one DROP of them all as many.
constexpr int mostOwnObjects = 200;

/// What the role's own tables may take on disk, their indexes and long values included.
constexpr qint64 mostOwnTableBytes = 256LL << 20;

/// The size that the administrator gives the role's temporary files: the sorts and hashes of a statement, and the
/// rows of a select, which the cursor keeps on the server until they are read.
constexpr auto temporaryFilesLimit = "1GB";

/// The text as a literal of the server's between single quotes.
QString quoted(const QString& text) {
    return "'" + QString(text).replace('\'', "''") + "'";
}

/// The plpgsql that takes back what a statement of the role did once `counted` passes `bound`, and says `message`, in
/// which `%s` stands for `shown` (by default what was counted): one rule for each of the role's bounds.
QString takenBackPast(const QString& counted, qint64 bound, const QString& message, const QString& shown = {}) {
    return QString("IF %1 > %2 THEN\n"
                   "    RAISE EXCEPTION USING ERRCODE = 'program_limit_exceeded', MESSAGE = format(%3, %4);\n"
                   "END IF;")
        .arg(counted, QString::number(bound), quoted(message), shown.isEmpty() ? counted : shown);
}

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

/// What the administrator runs for the role, in each database, that the role could otherwise take or do: `undone` holds
/// while it is missing, and the console then says `refusal` and runs nothing.
struct AdministratorsPart {
    QString undone;
    QString refusal;
};

std::vector<AdministratorsPart> administratorsParts() {
    const auto mayCall = [](const QString& functions) {
        return "EXISTS (SELECT 1 FROM (" + functions + ") a WHERE has_function_privilege('" + role +
               "', a.f, 'EXECUTE'))";
    };
    const QString asTheInstallationSays = ", como dice la instalación; la consola no ejecuta nada";
    return {
        {mayCall(advisoryFunctions),
         "El rol " + role +
             " puede tomar las reservas de los programas (pg_advisory_lock y las demás): un administrador del servidor "
             "debe quitárselas en esta base de datos" +
             asTheInstallationSays},
        {mayCall(largeObjectFunctions),
         "El rol " + role +
             " puede guardar y borrar objetos grandes (lo_create, lo_unlink y los demás): un administrador del "
             "servidor debe quitárselos en esta base de datos" +
             asTheInstallationSays},
        // A block or a function of its own would loop over what holds a lock each time, and catch the server's
        // refusal once its table of locks is full, holding the rest.
        {"EXISTS (SELECT 1 FROM pg_language l WHERE l.lanispl AND has_language_privilege('" + role +
             "', l.oid, 'USAGE'))",
         "El rol " + role +
             " puede escribir bloques y funciones en plpgsql (DO, CREATE FUNCTION ... LANGUAGE plpgsql): un "
             "administrador del servidor debe quitarle el lenguaje en esta base de datos (REVOKE USAGE ON LANGUAGE "
             "plpgsql FROM PUBLIC)" +
             asTheInstallationSays},
        {"NOT EXISTS (SELECT 1 FROM pg_event_trigger t WHERE t.evtname = '" + boundsSchema +
             "' AND t.evtevent = 'ddl_command_end' AND t.evtenabled IN ('O', 'A') AND t.evttags IS NULL AND "
             "t.evtfoid IN (SELECT p.oid FROM pg_proc p WHERE p.proname = 'acotar' AND p.pronamespace = "
             "(SELECT oid FROM pg_namespace WHERE nspname = '" +
             boundsSchema + "')))",
         "Falta en esta base de datos, o está deshabilitado, el disparador de eventos " + boundsSchema +
             ", que acota los objetos del rol " + role +
             " y los bloqueos de sus sentencias: un administrador del servidor debe crearlo" + asTheInstallationSays},
    };
}

/// The role may become nobody, the program's user least of all, and make nothing where the program's user would find
/// it and run it as its own; nor may it hold, in one statement, what the tills' writes need.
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
    const std::vector<AdministratorsPart> parts = administratorsParts();
    QStringList undone;
    for (const AdministratorsPart& part : parts)
        undone << "(" + part.undone + ")::int";
    const std::vector<Value> missing = run("SELECT " + undone.join(", ")).rows.at(0);
    for (std::size_t part = 0; part < parts.size(); ++part) {
        if (missing.at(part).number() != 0)
            throw Error("42501", parts[part].refusal);
    }
}

/// Where the program's user may, as a server's administrator may, it does what the administrator would; otherwise the
/// installation has done it, and checkTheRole() and checkTheSession() find whether it has.
void limitTheRole(const Run& run) {
    QString anyUndone = "NOT EXISTS (SELECT 1 FROM pg_db_role_setting s CROSS JOIN unnest(s.setconfig) AS c(setting) "
                        "WHERE s.setrole = (SELECT oid FROM pg_roles WHERE rolname = '" +
                        role + "') AND s.setdatabase = 0 AND c.setting LIKE 'temp_file_limit=%')";
    for (const AdministratorsPart& part : administratorsParts())
        anyUndone += " OR " + part.undone;
    const RawResult done = run("SELECT (current_setting('is_superuser') <> 'on' OR NOT (" + anyUndone + "))::int");
    if (done.rows.at(0).at(0).number() != 0)
        return;
    for (const QString& statement : administratorsStatements(run("SELECT session_user").rows.at(0).at(0).text()))
        run(statement);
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

/// Owned by the program's user, in a schema of its own, which the program's user never searches and where the role
/// makes nothing: the role may call it, and neither change it nor put another in its place, nor one beside it that
/// the call would find as well; it runs as whoever calls it, the role. Once the statement has run, the role's own
/// tables may take no more than mostOwnTableBytes, or the statement is taken back. A select's rows are all
/// read inside it, into the cursor. The server's own parser first tells whether the text is one select whose rows a
/// cursor can hold: only then does it go inside the cursor's statement, where, its parentheses balanced, nothing in it
/// can end the subquery and write the outer query. Any other statement runs as it stands, and gives no rows. Inside
/// a function, no statement begins or ends a transaction.
void makeTheFunction(const Run& run) {
    // Where an earlier version kept it, the role could make another of the same name with one more argument.
    run(QString("DROP FUNCTION IF EXISTS %1.consola_ejecutar(text, boolean); CREATE SCHEMA IF NOT EXISTS %2; "
                "REVOKE ALL ON SCHEMA %2 FROM PUBLIC; GRANT USAGE ON SCHEMA %2 TO %1")
            .arg(role, runnerSchema));
    run(QString(R"(CREATE OR REPLACE FUNCTION %2.consola_ejecutar(statement text, shows boolean)
RETURNS bigint LANGUAGE plpgsql SECURITY INVOKER SET search_path = %1, public AS $$
DECLARE
    alone refcursor := 'consola_sola';
    result refcursor := 'consola_filas';
    changed bigint;
    own bigint;
BEGIN
    IF NOT shows THEN
        EXECUTE statement;
        GET DIAGNOSTICS changed = ROW_COUNT;
    END IF;
    -- What the role's tables take, its temporary ones included, once the statement has made or filled them.
    SELECT coalesce(sum(pg_total_relation_size(c.oid)), 0) INTO own FROM pg_class c
    WHERE c.relowner = (SELECT oid FROM pg_roles WHERE rolname = current_user) AND c.relkind IN ('r', 'm');
    %3
    IF NOT shows THEN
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
            .arg(role, runnerSchema,
                 takenBackPast("own", mostOwnTableBytes,
                               QString("Las tablas de la consola ocuparían %s MB, y pueden ocupar %1 MB: la sentencia "
                                       "se deshizo. Borre las que no necesite con DROP TABLE")
                                   .arg(mostOwnTableBytes >> 20),
                               "own >> 20")));
    run(QString("REVOKE ALL ON FUNCTION %2.consola_ejecutar(text, boolean) FROM PUBLIC; "
                "GRANT EXECUTE ON FUNCTION %2.consola_ejecutar(text, boolean) TO %1")
            .arg(role, runnerSchema));
}

/// What the administrator makes so that the role keeps no more than mostOwnObjects, nor holds more than mostLocksHeld:
/// its function runs as whoever ran a command, at the end of each one, and takes the role's back as soon as it passes
/// either bound. A drop leaves fewer objects, and is never refused for their number.
QString boundsTrigger() {
    return QString(R"(CREATE SCHEMA IF NOT EXISTS %2;
REVOKE ALL ON SCHEMA %2 FROM PUBLIC;
CREATE OR REPLACE FUNCTION %2.acotar() RETURNS event_trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    own bigint;
    held bigint;
BEGIN
    IF session_user <> '%1' THEN
        RETURN;
    END IF;
    IF TG_TAG NOT LIKE 'DROP%' THEN
        SELECT count(*) INTO own FROM (
            SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
            WHERE c.relowner = session_user::regrole AND n.nspname NOT LIKE 'pg\_toast%'
            UNION ALL
            SELECT d.objid FROM pg_shdepend d
            WHERE d.refobjid = session_user::regrole AND d.deptype = 'o' AND d.classid <> 'pg_class'::regclass
              AND d.dbid = (SELECT oid FROM pg_database WHERE datname = current_database())) o;
        %3
    END IF;
    SELECT count(*) INTO held FROM pg_locks WHERE pid = pg_backend_pid();
    %4
END $$;
DROP EVENT TRIGGER IF EXISTS %2;
CREATE EVENT TRIGGER %2 ON ddl_command_end EXECUTE FUNCTION %2.acotar();
ALTER EVENT TRIGGER %2 ENABLE ALWAYS)")
        .arg(role, boundsSchema,
             takenBackPast("own", mostOwnObjects,
                           QString("La consola tendría %s tablas, índices, funciones y demás objetos propios, y puede "
                                   "tener %1: la sentencia se deshizo. Borre los que no necesite con DROP TABLE o "
                                   "DROP FUNCTION")
                               .arg(mostOwnObjects)),
             takenBackPast("held", mostLocksHeld,
                           QString("La sentencia retendría %s bloqueos del servidor a la vez, y una de la consola "
                                   "puede retener %1, para que no les falten a las cajas: se deshizo. Cree o borre "
                                   "menos objetos en cada sentencia")
                               .arg(mostLocksHeld)));
}

} // namespace

void prepareTheRole(const Run& run, std::span<const ColumnName> columns, const QString& password) {
    // Two tills that open their consoles at once would otherwise change the same rights together, which the server
    // refuses to the second.
    run("SELECT pg_advisory_xact_lock(0, hashtext('" + role + "'))");
    makeTheRole(run, password);
    limitTheRole(run);
    checkTheRole(run);
    grantTheShop(run, columns);
    makeTheFunction(run);
}

QStringList administratorsStatements(const QString& programUser) {
    return {
        // Where two programs set it at once, the server may refuse the second, and the first has set it.
        QString("DO $$ BEGIN ALTER ROLE %1 SET temp_file_limit = '%2'; EXCEPTION WHEN internal_error THEN NULL; END $$")
            .arg(role, temporaryFilesLimit),
        QString(R"(DO $$
DECLARE
    a record;
BEGIN
    FOR a IN %1 LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', a.f);
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %I', a.f, %2);
    END LOOP;
    FOR a IN %3 LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', a.f);
    END LOOP;
END $$)")
            .arg(advisoryFunctions, dollarQuoted(programUser), largeObjectFunctions),
        // Running a function needs no right on its language: the program's user makes the one that runs each
        // statement, and the role runs it.
        QString(R"(DO $$
DECLARE
    l record;
BEGIN
    FOR l IN SELECT lanname FROM pg_language WHERE lanispl AND lanpltrusted LOOP
        EXECUTE format('REVOKE USAGE ON LANGUAGE %I FROM PUBLIC, %I', l.lanname, %1);
        EXECUTE format('GRANT USAGE ON LANGUAGE %I TO %I', l.lanname, %2);
    END LOOP;
END $$)")
            .arg(dollarQuoted(role), dollarQuoted(programUser)),
        boundsTrigger(),
    };
}

bool undoTheRolesOwnSettings(const Run& run) {
    // Such as would keep this from taking them back.
    run("SET default_transaction_read_only = off; SET statement_timeout = 0");
    // Those that a role may set for itself; what an administrator set stays, and RESET ALL leaves it.
    const RawResult own =
        run("SELECT count(*)::int FROM pg_db_role_setting s CROSS JOIN unnest(s.setconfig) AS c(setting) "
            "LEFT JOIN pg_settings p ON p.name = split_part(c.setting, '=', 1) "
            "WHERE s.setrole = (SELECT oid FROM pg_roles WHERE rolname = current_user) "
            "AND s.setdatabase IN (0, (SELECT oid FROM pg_database WHERE datname = current_database())) "
            "AND coalesce(p.context, 'user') = 'user'");
    if (own.rows.at(0).at(0).number() == 0)
        return false;
    run("ALTER ROLE " + role + " RESET ALL");
    run("ALTER ROLE " + role + " IN DATABASE " + run("SELECT quote_ident(current_database())").rows.at(0).at(0).text() +
        " RESET ALL");
    return true;
}

void checkTheSession(const Run& run) {
    if (run("SELECT current_setting('temp_file_limit')").rows.at(0).at(0).text() == "-1")
        throw Error("42501", "Los archivos temporales del rol " + role +
                                 " no tienen límite (temp_file_limit): un administrador del servidor debe ponérselo, "
                                 "como dice la instalación; la consola no ejecuta nada");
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
        .call = "SELECT " + runnerSchema + ".consola_ejecutar(" + dollarQuoted(text) + "::text, " +
                (shows ? "true" : "false") + ")",
        .fetch = shows ? QString("FETCH FORWARD %1 FROM consola_filas").arg(rowsFetchedTogether) : QString(),
    };
}

} // namespace db::postgres
