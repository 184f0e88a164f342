#include "tools/scratch/scratch_database.hpp"

#include "ground/db/ddl.hpp"
#include "schema/all_tables.hpp"

#include <QFile>
#include <QRegularExpression>
#include <QUuid>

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
    } else if (!file.open(QIODevice::WriteOnly) || file.write(emptyShop) != emptyShop.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

db::Source onServer(const QString& database) {
    const QString server = qEnvironmentVariable("SCRATCH_POSTGRES");
    if (server.isEmpty())
        throw std::runtime_error("SCRATCH_POSTGRES is not set: run this through ./dev");
    db::Source source{server + ";Database=" + database};
    // The SQL console's role logs in with the password of the run, which the server lives as long as.
    static const QRegularExpression password("(^|;)PWD=([^;]*)");
    source.consolePassword = password.match(server).captured(2);
    return source;
}

/// Creating a database takes a tenth of a second and emptying one a few milliseconds, so they are used again.
QStringList& idleServerDatabases() {
    static QStringList names;
    return names;
}

QString createServerDatabase() {
    db::Database server(onServer("postgres"));
    server.execSQL("SELECT pg_advisory_lock(1)"); // one process makes the template; none copies it meanwhile
    if (server.execSQL("SELECT 1 FROM pg_database WHERE datname = 'empty_shop'").rows.empty()) {
        server.execSQL("CREATE DATABASE empty_shop");
        db::Database emptyShop(onServer("empty_shop"));
        db::createTables(emptyShop, schema::allTables());
    }
    const QString name = "shop_" + QUuid::createUuid().toString(QUuid::Id128);
    server.execSQL("CREATE DATABASE " + name + " TEMPLATE empty_shop STRATEGY file_copy");
    return name;
}

/// False when tables were added or dropped, and the database cannot serve again.
bool emptied(const QString& name) {
    db::Database database(onServer(name));
    const db::RawResult tables = database.execSQL("SELECT relname, pg_relation_size(oid) FROM pg_class "
                                                  "WHERE relkind = 'r' AND relnamespace = 'public'::regnamespace");
    if (tables.rows.size() != schema::allTables().size())
        return false;
    QString deletes;
    for (const std::vector<Value>& table : tables.rows) {
        if (table[1].number() > 0)
            deletes += "DELETE FROM " + database.quoted(table[0].text()) + ';';
    }
    database.execSQL(deletes + "SELECT setval(oid, 1, false) FROM pg_class WHERE relkind = 'S'");
    return true;
}

QString takeServerDatabase() {
    while (!idleServerDatabases().isEmpty()) {
        if (const QString name = idleServerDatabases().takeLast(); emptied(name))
            return name;
    }
    return createServerDatabase();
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
        serverDatabase_ = takeServerDatabase();
        source_ = onServer(serverDatabase_);
    }
}

ScratchDatabase::~ScratchDatabase() {
    if (!serverDatabase_.isEmpty())
        idleServerDatabases() += serverDatabase_;
}

} // namespace tools
