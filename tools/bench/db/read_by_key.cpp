/*
 * Compares reading a product through the data layer with reading it on the bare driver, on each
 * engine. Both sides are wrapped as a `Read`, a call that takes a product code, so that
 * microsecondsPerRead() puts them through the same loop. The bare side prepares its statement
 * once, on a connection of its own to the same scratch database, and runs the SQL that the data
 * layer generates. Each round gives one average per side, and the figures are the medians and
 * their ratio.
 */
#include "ground/db/odbc_handle.hpp"
#include "ground/db/sql.hpp"
#include "schema/products.hpp"
#include "tools/bench/bench.hpp"

#include <sqlite3.h>

#include <array>

// What the data layer adds to a read by key: a product through Database::find(), against the same statement prepared
// once on the bare driver with every column copied out as text.
namespace {

constexpr int products = 10'000;
constexpr int readsPerRound = 1000;

using Read = std::function<void(int code)>;

Read bareSqlite(const db::Source& source, const std::string& sql) {
    sqlite3* connection = nullptr;
    sqlite3_open(source.name.toUtf8().constData(), &connection);
    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(connection, sql.c_str(), -1, &prepared, nullptr);
    sqlite3_close_v2(connection); // takes effect with the statement's end
    // std::function needs a callable that can be copied, so the copies share the statement, and
    // the last of them to go finalizes it.
    return [statement = std::shared_ptr<sqlite3_stmt>(prepared, sqlite3_finalize)](int code) {
        sqlite3_bind_int(statement.get(), 1, code);
        if (sqlite3_step(statement.get()) != SQLITE_ROW)
            throw std::runtime_error("no product was read");
        std::vector<std::string> cells(sqlite3_column_count(statement.get()));
        for (int column = 0; std::string & cell : cells)
            cell = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column++));
        // A statement that has been stepped takes no new binding until it is reset, so the next
        // call's bind depends on this.
        sqlite3_reset(statement.get());
    };
}

Read bareOdbc(const db::Source& source, const std::string& sql) {
    // Members end in reverse order: the statement, then the connection, then the environment, as
    // ODBC requires. The struct stays at one place on the heap, so the pointers between the
    // handles hold when the returned function is copied.
    struct Handles {
        db::OdbcHandle environment{SQL_HANDLE_ENV};
        db::OdbcHandle connection{SQL_HANDLE_DBC, &environment};
        // Empty at first, because ODBC allocates a statement only on a connection that is already
        // open.
        std::optional<db::OdbcHandle> statement;
    };
    const auto handles = std::make_shared<Handles>();
    // Through the data source, as the shop's user, as the programs connect.
    const QString connection = source.odbcConnection(source.user, source.password);
    handles->connection.check(SQLDriverConnectW(handles->connection.get(), nullptr, db::wide(connection), SQL_NTS,
                                                nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    handles->statement.emplace(SQL_HANDLE_STMT, &handles->connection);
    SQLPrepareW(handles->statement->get(), db::wide(QString::fromStdString(sql)), SQL_NTS);
    return [handles](int code) {
        const SQLHANDLE statement = handles->statement->get();
        // Bound anew in each call: the driver reads `code` through its address when it executes,
        // and that address is good only for this call.
        SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &code, 0, nullptr);
        SQLExecute(statement);
        if (!handles->statement->check(SQLFetch(statement)))
            throw std::runtime_error("no product was read");
        SQLSMALLINT columns = 0;
        SQLNumResultCols(statement, &columns);
        std::vector<std::string> cells(columns);
        std::array<char, 1024> text{};
        SQLLEN length = 0;
        for (SQLUSMALLINT column = 0; std::string & cell : cells) {
            // ODBC numbers columns from 1, hence the increment before use.
            SQLGetData(statement, ++column, SQL_C_CHAR, text.data(), text.size(), &length);
            cell = text.data();
        }
        // Closes the cursor but keeps the statement prepared; executing again with the cursor
        // still open would be an error.
        SQLFreeStmt(statement, SQL_CLOSE);
    };
}

double microsecondsPerRead(const Read& read) {
    const double total = bench::milliseconds([&] {
        for (int count = 0; count < readsPerRound; ++count)
            read(1 + count * 7 % products);
    });
    // Milliseconds to microseconds, then per read: a round of 25 ms is 25 us a read.
    return total * 1000 / readsPerRound;
}

void readByKey(benchmark::State& state, tools::Engine engine) {
    const tools::ScratchDatabase scratch(engine);
    db::Database database(scratch.source());
    database.transact([&] {
        for (int code = 1; code <= products; ++code)
            database.insert(PRODUC, {{PRODUC.Cod_prod, code}, {PRODUC.Des_prod, "YERBA MATE SUAVE 1KG"}});
    });

    // Only the text is taken, so the 1 given as key does not matter: each read binds its own code
    // to the first parameter.
    const std::string sql = db::sql::select(database.dialect(), database.from(PRODUC).key(1).selection()).text;
    const Read bare = (engine == tools::Engine::Sqlite ? bareSqlite : bareOdbc)(scratch.source(), sql);
    const Read ours = [&](int code) { benchmark::DoNotOptimize(database.find(PRODUC, code).value()); };

    // In turns, so that whatever else the machine is doing weighs on both alike.
    std::vector<double> bareRounds;
    std::vector<double> ourRounds;
    for ([[maybe_unused]] auto round : state) {
        bareRounds.push_back(microsecondsPerRead(bare));
        ourRounds.push_back(microsecondsPerRead(ours));
    }
    // Of 31 rounds this is the 16th in order, the true middle, so a few disturbed rounds hardly
    // move it.
    const double bareTime = bench::percentile(bareRounds, 50);
    const double ourTime = bench::percentile(ourRounds, 50);
    bench::figure(state, "read_bare_us_" + nameOf(engine), bareTime, "us");
    bench::figure(state, "read_cached_us_" + nameOf(engine), ourTime, "us");
    bench::figure(state, "read_ratio_" + nameOf(engine), ourTime / bareTime, "x");
}

BENCHMARK_CAPTURE(readByKey, sqlite, tools::Engine::Sqlite)->Iterations(31);
BENCHMARK_CAPTURE(readByKey, postgres, tools::Engine::Postgres)->Iterations(31);

} // namespace
