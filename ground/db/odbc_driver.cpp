#include "ground/db/odbc_statement.hpp"
#include "ground/db/postgres_withholding.hpp"
#include "ground/db/sql.hpp"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>
#include <thread>

namespace db {
namespace {

/// When the process of a row of pg_stat_activity began, in microseconds since the epoch: exact, and the same whatever
/// time zone the connection that asks is set to.
/// The server's state of a statement that it ended at its time-out, or that was cancelled.
constexpr auto statementTimedOut = "57014";

constexpr std::string_view startedMicroseconds = "(extract(epoch FROM backend_start) * 1000000)::bigint";

QString connectionString(const Source& source) {
    return source.odbcConnection(source.user, source.password);
}

/// Drivers quote the server, the user and more in their messages, so we say it in words of our own.
ConnectionError connectionError(const Error& error) {
    const QString& state = error.number();
    if (state.startsWith("IM002"))
        return {state, "ODBC no conoce el origen de datos que nombra la configuración datasource"};
    if (state.startsWith("IM") || state.startsWith("01000"))
        return {state, "Falta el controlador ODBC del origen de datos que nombra la configuración datasource"};
    if (state.startsWith("28") || error.text().contains("password authentication"))
        return {state, "El servidor rechaza el usuario o la clave de las configuraciones dbuser y dbpassword"};
    return {state, "No responde o no admite la conexión el servidor que nombra la configuración datasource"};
}

class OdbcDriver final : public Driver {
public:
    explicit OdbcDriver(const Source& source) : source_(source), loginLimit_(source.answerLimit) {
        connect(connectionString(source));
        dialect_ = dialectOfServer();
        bindsColumns_ = readsAnyColumn();
        if (dialect_ == Dialect::PostgreSql) {
            // Left alone, this driver sets a savepoint around every statement. The option cannot be given later.
            SQLDisconnect(connection_.get());
            connectToPostgres(connectionString(source));
        } else {
            run(QString("SET LOCK_TIMEOUT %1; SET XACT_ABORT OFF; SET NOCOUNT OFF").arg(lockPatienceMs));
        }
    }

    [[nodiscard]] Dialect dialect() const override { return dialect_; }

    std::unique_ptr<Prepared> prepare(const std::string& sql) override {
        auto statement = std::make_unique<OdbcStatement>(connection_, bindsColumns_);
        statement->prepare(QString::fromStdString(sql));
        return statement;
    }

    RawResult run(const QString& sql) override { return console_ ? runOwn(sql) : runAsIs(sql); }

    /// The program's user prepares the role, and the connection is the role's from then on.
    bool withhold(const Withheld& withheld, std::chrono::milliseconds limit) override {
        if (dialect_ != Dialect::PostgreSql)
            return false;
        const postgres::Run asIs = [this](const QString& sql) { return runAsIs(sql); };
        transactAsIs([&] { postgres::prepareTheRole(asIs, withheld.columns, source_.consolePassword); });
        try {
            logInAsTheRole();
            // They apply from a login on.
            if (postgres::undoTheRolesOwnSettings(asIs))
                logInAsTheRole();
            postgres::checkTheSession(asIs);
        } catch (const Error&) {
            SQLDisconnect(connection_.get());
            connectToPostgres(connectionString(source_));
            throw;
        }
        // Two thirds of the limit, so that the server's refusal comes back before the limit is out.
        console_ = limit * 2 / 3;
        return true;
    }

    ServerPowers serverPowers() override {
        if (dialect_ != Dialect::PostgreSql)
            return {};
        constexpr std::array twoIntegers{Kind::Integer, Kind::Integer};
        const std::vector<Value> powers =
            prepare("SELECT (current_setting('is_superuser') = 'on')::int, rolcreaterole::int FROM pg_roles "
                    "WHERE rolname = session_user")
                ->read({}, twoIntegers)
                .at(0);
        return {.superuser = powers.at(0).number() != 0, .createsRoles = powers.at(1).number() != 0};
    }

    void begin(Locks, Durability) override { setAutoCommit(false); }

    /// What PostgreSQL sets with LOCAL ends with the transaction. Its redoable commit returns once the commit is in the
    /// server's log buffers, which the server writes out by itself within a fraction of a second, in the log's order:
    /// a later commit that waits for the disk takes every commit before it there. SQL Server commits it as any other.
    [[nodiscard]] std::string_view opening(Locks locks, Durability durability) const override {
        static const std::string impatient = "SET LOCAL lock_timeout = " + std::to_string(lockPatienceMs);
        static const std::string unsynced = "SET LOCAL synchronous_commit = off";
        static const std::string both = impatient + "; " + unsynced;
        if (dialect_ != Dialect::PostgreSql)
            return {};
        if (durability == Durability::Redoable)
            return locks == Locks::GiveUp ? both : unsynced;
        return locks == Locks::GiveUp ? impatient : std::string_view();
    }
    void commit() override { end(SQL_COMMIT); }
    void rollback() override { end(SQL_ROLLBACK); }

    bool tryReserve(qint64 lock) override {
        if (dialect_ == Dialect::PostgreSql)
            return ask("SELECT pg_try_advisory_lock(?::bigint)::int", {Kind::Integer, lock}) == 1;
        return ask(sql::sqlServerReserve, {Kind::Text, QString::number(lock)}) >= 0;
    }

    void release(qint64 lock) override {
        if (dialect_ == Dialect::PostgreSql)
            ask("SELECT pg_advisory_unlock(?::bigint)::int", {Kind::Integer, lock});
        else
            ask(sql::sqlServerRelease, {Kind::Text, QString::number(lock)});
    }

    /// SQL Server has no name for a connection that another could read without rights of its own.
    void introduce(const QString& who) override {
        if (dialect_ != Dialect::PostgreSql)
            return;
        const Parameter name{Kind::Text, who};
        constexpr std::array oneText{Kind::Text};
        prepare("SELECT set_config('application_name', ?, false)")->read({&name, 1}, oneText);
    }

    /// A row lock lives in the row, and the server lists only the tables that each transaction holds locks of rows
    /// in: the oldest such transaction is the likeliest holder. A table's number is only the database's own: one made
    /// from the same template has the same numbers.
    QString holderOf(const QString& table) override {
        if (dialect_ != Dialect::PostgreSql)
            return {};
        std::string sql = "SELECT a.application_name FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                          "WHERE l.pid <> pg_backend_pid() AND l.granted AND l.locktype = 'relation' "
                          "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                          "AND l.mode IN ('RowShareLock', 'RowExclusiveLock') AND (? = '' OR l.relation = "
                          "to_regclass(?)) ORDER BY a.xact_start LIMIT 1";
        const QString name =
            table.isEmpty() ? QString() : QString::fromStdString(sql::identifier(dialect_, table.toStdString()));
        const std::array parameters{Parameter{Kind::Text, name}, Parameter{Kind::Text, name}};
        constexpr std::array oneText{Kind::Text};
        const std::vector<std::vector<Value>> rows = prepare(sql)->read(parameters, oneText);
        return rows.empty() ? QString() : rows.front().front().text().trimmed();
    }

    [[nodiscard]] std::optional<ServerProcess> serverProcess() const override { return serverProcess_; }

    /// A process that is told to end goes once it is out of its commit, if it was in one.
    void endServerProcess(const ServerProcess& process) override {
        if (dialect_ != Dialect::PostgreSql)
            return;
        const std::array lost{Parameter{Kind::Integer, process.id},
                              Parameter{Kind::Integer, process.startedMicroseconds}};
        const std::string itself =
            "FROM pg_stat_activity WHERE pid = ?::int AND " + std::string(startedMicroseconds) + " = ?::bigint";
        ask("SELECT count(pg_terminate_backend(pid))::int " + itself, lost);
        const auto deadline = std::chrono::steady_clock::now() + loginLimit_ / 2;
        while (ask("SELECT count(*)::int " + itself, lost) > 0) {
            if (std::chrono::steady_clock::now() > deadline)
                throw ConnectionLost("HYT00", "El proceso del servidor de la conexión perdida no termina");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    /// Otherwise the server queues those who wait for a row, however long.
    void boundWaits(bool bounded) override {
        if (dialect_ == Dialect::PostgreSql)
            run(QString("SET lock_timeout = %1").arg(bounded ? lockPatienceMs : 0));
    }

private:
    /// With the options and the settings that every connection to PostgreSQL has.
    void connectToPostgres(const QString& attributes) {
        // A silent connection is asked after, so that one whose server has gone away unheard is found out.
        const auto probes = std::max<qint64>(1, source_.keepalive.count() / 3);
        // The driver's own logs, which the system's driver settings may turn on, would write every statement and
        // answer to a file, at the cost of each.
        connect(attributes + QString(";Protocol=7.4-0;UseServerSidePrepare=1;LFConversion=0;KeepaliveTime=%1;"
                                     "KeepaliveInterval=%2;CommLog=0;Debug=0")
                                 .arg(source_.keepalive.count())
                                 .arg(probes));
        // The server queues those who wait for a row, which serves better than asking again and again.
        runAsIs("SET lock_timeout = 0");
        // A client that vanished without a word, its machine cut off, is asked after as the client asks after the
        // server, and one that left a transaction open is ended: left to the server's defaults, its process held
        // the branch's number range for two hours.
        runAsIs(QString("SET tcp_keepalives_idle = %1; SET tcp_keepalives_interval = %2; SET tcp_keepalives_count = 3; "
                        "SET idle_in_transaction_session_timeout = %3")
                    .arg(source_.keepalive.count())
                    .arg(probes)
                    .arg(std::chrono::milliseconds(source_.idleInTransaction).count()));
        // Our joins look up a few rows by key. A merge looks as cheap to the planner when most sales are of low
        // product codes, and then walks the whole catalogue to reach one high code.
        runAsIs("SET enable_mergejoin = off");
        constexpr std::array twoIntegers{Kind::Integer, Kind::Integer};
        const std::vector<Value> own = prepare("SELECT pid, " + std::string(startedMicroseconds) +
                                               " FROM pg_stat_activity WHERE pid = pg_backend_pid()")
                                           ->read({}, twoIntegers)
                                           .at(0);
        serverProcess_ = {own.at(0).number().toInt64(), own.at(1).number().toInt64()};
    }

    RawResult runAsIs(const QString& sql) { return OdbcStatement(connection_, bindsColumns_).run(sql); }

    /// The role can change its own password, and a console's statement may have.
    void logInAsTheRole() {
        SQLDisconnect(connection_.get());
        try {
            connectToPostgres(postgres::roleConnection(source_));
        } catch (const ConnectionError& error) {
            // The role may change its own password, which the server cannot refuse: whoever changed it can log in
            // with it, outside the console and its limits, for as long as it serves and his sessions last.
            throw Error(error.number(),
                        QString("El servidor no deja entrar al rol %1 con la clave de la configuración "
                                "dbconsolepassword: la consola no ejecuta nada. Si se le cambió la clave, quien la "
                                "cambió puede entrar con ella fuera de la consola y sin sus límites: un administrador "
                                "del servidor debe darle otra cuanto antes (ALTER ROLE %1 PASSWORD '...'), cerrar las "
                                "sesiones que tenga abiertas (SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                "WHERE usename = '%1'), y un técnico poner la nueva en dbconsolepassword en cada caja. "
                                "Si la clave es la de siempre, falta en pg_hba.conf una línea que deje entrar al rol "
                                "desde esta caja")
                            .arg(postgres::consoleRole));
        }
    }

    /// The rows that a select worked out, a batch at a time, up to mostResultBytes.
    RawResult fetchAll(const QString& fetch) {
        RawResult result = runAsIs(fetch);
        qint64 bytes = 0;
        for (std::size_t batch = result.rows.size(), read = 0;; batch = result.rows.size() - read) {
            for (std::size_t row = read; row < result.rows.size(); ++row) {
                for (const Value& value : result.rows[row])
                    bytes += value.type() == Value::Type::Text ? value.text().size() : 16;
            }
            if (bytes > mostResultBytes)
                throw resultTooLarge();
            if (std::cmp_less(batch, postgres::rowsFetchedTogether))
                return result;
            read = result.rows.size();
            RawResult more = runAsIs(fetch);
            std::ranges::move(more.rows, std::back_inserter(result.rows));
        }
    }

    /// A person's statement, as the role, in a transaction that ends with it: should the server end it at its limit,
    /// what it did is taken back and what it held let go.
    RawResult runOwn(const QString& statement) {
        const std::optional<postgres::Call> call = postgres::callOf(statement, *console_);
        if (!call)
            return {};
        RawResult result;
        try {
            transactAsIs([&] {
                runAsIs(call->limit);
                const Value changed = runAsIs(call->call).rows.at(0).at(0);
                if (call->fetch.isEmpty())
                    result.rowsChanged = changed.number().toInt64();
                else
                    result = fetchAll(call->fetch);
            });
        } catch (const Error& error) {
            if (error.number().startsWith(statementTimedOut) && !dynamic_cast<const ConnectionLost*>(&error))
                throw Error(error.number(), overdueStatement(*console_));
            throw;
        }
        return result;
    }

    template <class Work>
    void transactAsIs(Work work) {
        setAutoCommit(false);
        try {
            work();
        } catch (...) {
            try {
                end(SQL_ROLLBACK);
            } catch (const Error&) { // the connection went with what it held: the first failure tells why
            }
            throw;
        }
        end(SQL_COMMIT);
    }

    void connect(const QString& attributes) {
        const auto loginSeconds =
            static_cast<SQLULEN>(std::max<qint64>(1, std::chrono::ceil<std::chrono::seconds>(loginLimit_).count()));
        SQLSetConnectAttrW(connection_.get(), SQL_ATTR_LOGIN_TIMEOUT, attribute(loginSeconds), 0);
        try {
            connection_.check(SQLDriverConnectW(connection_.get(), nullptr, wide(attributes), SQL_NTS, nullptr, 0,
                                                nullptr, SQL_DRIVER_NOPROMPT));
        } catch (const Error& error) {
            throw connectionError(error);
        }
    }

    [[nodiscard]] Dialect dialectOfServer() const {
        std::array<SQLWCHAR, 128> name{};
        connection_.check(SQLGetInfoW(connection_.get(), SQL_DBMS_NAME, name.data(), sizeof name, nullptr));
        const QString product = fromWide(name.data());
        if (product.contains("PostgreSQL"))
            return Dialect::PostgreSql;
        if (product.contains("SQL Server"))
            return Dialect::SqlServer;
        throw ConnectionError("IM001", "El servidor es " + product + "; se admiten SQL Server y PostgreSQL");
    }

    /// Whether a fetched row's columns can be read in any order, bound ones too.
    [[nodiscard]] bool readsAnyColumn() const {
        SQLUINTEGER extensions = 0;
        connection_.check(
            SQLGetInfoW(connection_.get(), SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr));
        constexpr SQLUINTEGER needed = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND;
        return (extensions & needed) == needed;
    }

    void setAutoCommit(bool on) {
        connection_.check(SQLSetConnectAttrW(connection_.get(), SQL_ATTR_AUTOCOMMIT,
                                             attribute(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0));
    }

    void end(SQLSMALLINT completion) {
        connection_.check(SQLEndTran(SQL_HANDLE_DBC, connection_.get(), completion));
        setAutoCommit(true);
    }

    Decimal ask(const std::string& sql, std::span<const Parameter> parameters) {
        constexpr std::array oneInteger{Kind::Integer};
        return prepare(sql)->read(parameters, oneInteger).at(0).at(0).number();
    }
    Decimal ask(const std::string& sql, const Parameter& parameter) { return ask(sql, {&parameter, 1}); }

    Source source_;
    std::chrono::milliseconds loginLimit_;
    /// The limit of a person's statement, once the connection is the role's; empty while it is the program's.
    std::optional<std::chrono::milliseconds> console_;
    std::optional<ServerProcess> serverProcess_;
    OdbcHandle environment_{SQL_HANDLE_ENV};
    OdbcHandle connection_{SQL_HANDLE_DBC, &environment_};
    Dialect dialect_ = Dialect::SqlServer;
    bool bindsColumns_ = false;
};

} // namespace

std::unique_ptr<Driver> openOdbc(const Source& source) {
    return answerInTime([source] { return std::make_unique<OdbcDriver>(source); }, source.answerLimit);
}

} // namespace db
