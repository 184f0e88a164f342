#include "tools/scratch/scratch_database.hpp"

#include "ground/db/ddl.hpp"
#include "ground/db/postgres_withholding.hpp"
#include "ground/system/files.hpp"
#include "schema/all_tables.hpp"

#include <QFile>
#include <QScopeGuard>

namespace tools {
namespace {

void createSqliteFile(const QString& path) {
    static QByteArray emptyShop;
    QFile file(path);
    if (emptyShop.isEmpty()) {
        {
            db::Database database({path}, db::Database::Opening::CreateFile);
            db::createTables(database, schema::allTables());
        }
        if (file.open(QIODevice::ReadOnly))
            emptyShop = file.readAll();
    } else if (!os::writePrivateFile(path, emptyShop)) { // as the programs make it
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

QString variable(const char* name) {
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) + " is not set: run this through ./dev");
    return value;
}

/// The harness's own superuser, which makes and empties the databases that the tests are given.
db::Source asHarness(const QString& database) {
    return {variable("SCRATCH_POSTGRES") + ";Database=" + database};
}

/// The shop's user, who owns the shop's tables and is neither a superuser nor may make roles.
db::Source asShop(db::Source source) {
    source.user = variable("SCRATCH_POSTGRES_USER");
    source.password = variable("SCRATCH_POSTGRES_PASSWORD");
    source.consolePassword = variable("SCRATCH_POSTGRES_CONSOLE");
    return source;
}

/// The data sources that ./dev names, each of a database of its own name: "tienda:400" is tienda1 to tienda400.
struct DataSources {
    QString prefix;
    int count = 0;
};

DataSources dataSources() {
    const QStringList parts = variable("SCRATCH_POSTGRES_SOURCES").split(':');
    return {parts.value(0), parts.value(1).toInt()};
}

/// Holds, for as long as the process lives, a lock on each data source that one of its databases uses, so that no two
/// processes are given the same.
db::Database& claims() {
    static db::Database server(asHarness("postgres"));
    return server;
}

constexpr int claimClass = 7246; // any number that no program locks with

/// Creating a database takes a tenth of a second and emptying one a few milliseconds, so they are used again. The
/// template is made once, its tables the shop's user's, as a shop makes them.
void createServerDatabase(const QString& name) {
    db::Database& server = claims();
    server.execSQL("SELECT pg_advisory_lock(1)"); // one process makes the template; none copies it meanwhile
    const auto unlock = qScopeGuard([&server] { server.execSQL("SELECT pg_advisory_unlock(1)"); });
    const QString owner = variable("SCRATCH_POSTGRES_USER");
    if (server.execSQL("SELECT 1 FROM pg_database WHERE datname = 'empty_shop'").rows.empty()) {
        server.execSQL("CREATE DATABASE empty_shop OWNER " + owner);
        db::Database emptyShop(asShop(asHarness("empty_shop")));
        db::createTables(emptyShop, schema::allTables());
        // What the server's administrator runs for the console's role, as the installation says.
        db::Database administrator(asHarness("empty_shop"));
        for (const QString& statement : db::postgres::administratorsStatements(owner))
            administrator.execSQL(statement);
    }
    server.execSQL("CREATE DATABASE " + name + " OWNER " + owner + " TEMPLATE empty_shop STRATEGY file_copy");
}

/// Of every table, column, type and index of the shop's schema, in one line.
QString definitionsOf(db::Database& database) {
    return database
        .execSQL(
            "SELECT md5(string_agg(c.relname || ' ' || c.relkind::text || ' ' || COALESCE(a.attname, '') || ' ' || "
            "COALESCE(format_type(a.atttypid, a.atttypmod), ''), ',' ORDER BY c.relname, a.attnum)) "
            "FROM pg_class AS c LEFT JOIN pg_attribute AS a ON a.attrelid = c.oid AND a.attnum > 0 "
            "AND NOT a.attisdropped WHERE c.relnamespace = 'public'::regnamespace")
        .rows.at(0)
        .at(0)
        .text();
}

/// False when a test changed a definition, and the database cannot serve again.
bool emptied(const QString& name) {
    db::Database database(asHarness(name));
    static const QString asMade = [] {
        // Nobody copies a template while it has a connection.
        claims().execSQL("SELECT pg_advisory_lock(1)");
        const auto unlock = qScopeGuard([] { claims().execSQL("SELECT pg_advisory_unlock(1)"); });
        db::Database emptyShop(asHarness("empty_shop"));
        return definitionsOf(emptyShop);
    }();
    if (definitionsOf(database) != asMade)
        return false;
    const db::RawResult tables = database.execSQL("SELECT relname, pg_relation_size(oid) FROM pg_class "
                                                  "WHERE relkind = 'r' AND relnamespace = 'public'::regnamespace");
    QString deletes;
    for (const std::vector<Value>& table : tables.rows) {
        if (table[1].number() > 0)
            deletes += "DELETE FROM " + database.quoted(table[0].text()) + ';';
    }
    // What a test's console made counts against the role's bound of objects of its own.
    database.execSQL(deletes + "SELECT setval(oid, 1, false) FROM pg_class WHERE relkind = 'S'; DROP OWNED BY " +
                     db::postgres::consoleRole);
    return true;
}

/// The number of a data source that no other process uses, its database empty and with the whole schema.
int takeServerDatabase() {
    const DataSources sources = dataSources();
    db::Database& server = claims();
    for (int number = 1; number <= sources.count; ++number) {
        const QString claim = QString("SELECT pg_try_advisory_lock(%1, %2)::int").arg(claimClass).arg(number);
        if (server.execSQL(claim).rows.at(0).at(0).number() != 1)
            continue;
        const QString name = sources.prefix + QString::number(number);
        if (server.execSQL("SELECT 1 FROM pg_database WHERE datname = '" + name + "'").rows.empty()) {
            createServerDatabase(name);
        } else if (!emptied(name)) {
            server.execSQL("DROP DATABASE " + name + " WITH (FORCE)");
            createServerDatabase(name);
        }
        return number;
    }
    throw std::runtime_error("every data source that ./dev named is taken");
}

} // namespace

QString nameOf(Engine engine) {
    return engine == Engine::Sqlite ? "sqlite" : "postgres";
}

ScratchDatabase::ScratchDatabase(Engine engine) {
    if (engine == Engine::Sqlite) {
        source_.name = path("shop.db");
        createSqliteFile(source_.name);
    } else {
        dataSource_ = takeServerDatabase();
        source_ = asShop({dataSources().prefix + QString::number(dataSource_)});
    }
}

ScratchDatabase::~ScratchDatabase() {
    if (dataSource_ == 0)
        return;
    try {
        claims().execSQL(QString("SELECT pg_advisory_unlock(%1, %2)").arg(claimClass).arg(dataSource_));
    } catch (const db::ConnectionLost&) {
        // A cut of the server's power, in a simulated day, ended the connection, and every claim of this process with
        // it. A destructor may not throw: should the server not take it back yet, the next claim says why.
        try {
            claims().reconnect();
        } catch (const db::Error&) {
        }
    }
}

db::Source ScratchDatabase::harnessSource() const {
    return dataSource_ > 0 ? asHarness(dataSources().prefix + QString::number(dataSource_)) : source_;
}

} // namespace tools
