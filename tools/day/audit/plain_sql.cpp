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

PlainSql connectToFile(const QString& path) {
    sqlite3* opened = nullptr;
    const int outcome = sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    const std::shared_ptr<sqlite3> file(opened, sqlite3_close);
    if (outcome != SQLITE_OK)
        fail("cannot open", path);
    sqlite3_create_collation(file.get(), "decimal", SQLITE_UTF8, nullptr, compareAsNumbers);
    return [file](const QString& statement) {
        Rows rows;
        if (sqlite3_exec(file.get(), statement.toUtf8().constData(), appendRow, &rows, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(file.get()), statement);
        return rows;
    };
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
