#include "tools/day/audit/plain_sql.hpp"

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace audit {
namespace {

[[noreturn]] void fail(const QString& reason, const QString& statement) {
    throw std::runtime_error((reason + '\n' + statement).toStdString());
}

int compareAsNumbers(void*, int leftSize, const void* left, int rightSize, const void* right) {
    const double difference = QByteArray(static_cast<const char*>(left), leftSize).toDouble() -
                              QByteArray(static_cast<const char*>(right), rightSize).toDouble();
    return int{difference > 0} - int{difference < 0};
}

int appendRow(void* rows, int count, char** cells, char**) {
    QStringList& row = static_cast<Rows*>(rows)->emplace_back();
    for (int column = 0; column < count; ++column)
        row << QString::fromUtf8(cells[column]);
    return 0;
}

Rows run(sqlite3* file, const QString& statement) {
    Rows rows;
    if (sqlite3_exec(file, statement.toUtf8().constData(), appendRow, &rows, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(file), statement);
    return rows;
}

/// Each table that keeps its newest rows apart, with that part's name. The programs tie the two by a trigger named
/// after the recent part, which keeps a key to one row of both: it leaves out an insert there of a key that the table
/// holds.
constexpr const char* recentParts = R"(
    SELECT whole.name, recent.name FROM sqlite_master AS recent
    JOIN sqlite_master AS tie
        ON tie.type = 'trigger' AND tie.tbl_name = recent.name AND tie.name = recent.name || '_key'
    JOIN sqlite_master AS whole ON whole.type = 'table' AND whole.name <> recent.name
        AND INSTR(tie.sql, ' FROM "' || whole.name || '" WHERE ') > 0
    WHERE recent.type = 'table')";

QString quoted(const QString& name) {
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

/// The programs read a table that keeps its newest rows apart as both parts together, and so does every statement here:
/// under the table's own name it meets a temporary view of both parts, as a name that a statement does not qualify is
/// looked for among the temporary ones first. A check that read the main part alone found fault with the day's last
/// sales, whose movements of stock were still in the recent part. What writes to such a table here names the part,
/// `main.STKMOV` or `STKMOVR`.
void readWhole(sqlite3* file, const QString& table, const QString& recent) {
    QStringList columns;
    for (const QStringList& column : run(file, "SELECT name FROM pragma_table_info(" + quoted(table) + ")"))
        columns << quoted(column[0]);
    run(file, QString("CREATE TEMP VIEW %1 AS SELECT %2 FROM main.%1 UNION ALL SELECT %2 FROM main.%3")
                  .arg(quoted(table), columns.join(", "), quoted(recent)));
}

PlainSql connectToFile(const QString& path) {
    sqlite3* opened = nullptr;
    const int outcome = sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    const std::shared_ptr<sqlite3> file(opened, sqlite3_close);
    if (outcome != SQLITE_OK)
        fail("cannot open", path);
    sqlite3_create_collation(file.get(), "decimal", SQLITE_UTF8, nullptr, compareAsNumbers);
    // As the programs read the file: a page with a damaged cell is an error, never a row that the file does not hold.
    run(file.get(), "PRAGMA cell_size_check = ON");
    for (const QStringList& table : run(file.get(), recentParts))
        readWhole(file.get(), table[0], table[1]);
    return [file](const QString& statement) { return run(file.get(), statement); };
}

using Handle = std::shared_ptr<void>;

Handle allocate(SQLSMALLINT type, const Handle& parent = {}) {
    SQLHANDLE handle = nullptr;
    SQLAllocHandle(type, parent.get(), &handle);
    return {handle, [type, parent](SQLHANDLE ending) {
                if (type == SQL_HANDLE_DBC)
                    SQLDisconnect(ending);
                SQLFreeHandle(type, ending);
            }};
}

QString lastError(SQLSMALLINT type, const Handle& handle) {
    std::array<SQLCHAR, SQL_MAX_MESSAGE_LENGTH> message{};
    SQLGetDiagRec(type, handle.get(), 1, nullptr, nullptr, message.data(), message.size(), nullptr);
    return reinterpret_cast<const char*>(message.data());
}

QString cellOf(const Handle& statement, SQLSMALLINT column) {
    QByteArray text;
    std::array<char, 4096> piece{};
    SQLLEN left = 0;
    while (SQL_SUCCEEDED(SQLGetData(statement.get(), column, SQL_C_CHAR, piece.data(), piece.size(), &left)) &&
           left > 0)
        text += piece.data();
    return QString::fromUtf8(text);
}

PlainSql connectToServer(const QString& connectionString) {
    const Handle environment = allocate(SQL_HANDLE_ENV);
    SQLSetEnvAttr(environment.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    const Handle connection = allocate(SQL_HANDLE_DBC, environment);
    if (!SQL_SUCCEEDED(SQLDriverConnect(connection.get(), nullptr,
                                        reinterpret_cast<SQLCHAR*>(connectionString.toUtf8().data()), SQL_NTS, nullptr,
                                        0, nullptr, SQL_DRIVER_NOPROMPT)))
        fail("cannot connect", lastError(SQL_HANDLE_DBC, connection));

    return [connection](const QString& text) {
        const Handle statement = allocate(SQL_HANDLE_STMT, connection);
        if (SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(text.toUtf8().data()), SQL_NTS) == SQL_ERROR)
            fail(lastError(SQL_HANDLE_STMT, statement), text);
        SQLSMALLINT columns = 0;
        SQLNumResultCols(statement.get(), &columns);
        Rows rows;
        while (columns > 0 && SQL_SUCCEEDED(SQLFetch(statement.get()))) {
            QStringList& row = rows.emplace_back();
            for (SQLSMALLINT column = 1; column <= columns; ++column)
                row << cellOf(statement, column);
        }
        return rows;
    };
}

} // namespace

PlainSql connect(const QString& source, const QString& user, const QString& password) {
    if (source.endsWith(".db"))
        return connectToFile(source);
    return connectToServer(QString("DSN=%1;UID=%2;PWD={%3};CommLog=0;Debug=0").arg(source, user, password));
}

void copyFile(const QString& from, const QString& to) {
    const auto open = [](const QString& path, int flags) {
        sqlite3* opened = nullptr;
        const int outcome = sqlite3_open_v2(path.toUtf8().constData(), &opened, flags, nullptr);
        std::shared_ptr<sqlite3> file(opened, sqlite3_close);
        if (outcome != SQLITE_OK)
            fail("cannot open", path);
        return file;
    };
    const std::shared_ptr<sqlite3> source = open(from, SQLITE_OPEN_READONLY);
    const std::shared_ptr<sqlite3> copy = open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
    if (backup == nullptr)
        fail(sqlite3_errmsg(copy.get()), to);
    sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK)
        fail(sqlite3_errmsg(copy.get()), to);
}

} // namespace audit
