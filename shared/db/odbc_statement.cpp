/*
 * Runs SQL through an ODBC statement handle and turns its rows into Values. A prepared statement
 * goes through prepare() first, and then through read() or write() as often as needed: both bind
 * the parameters into buffers_, execute, and close the cursor on the way out. run() takes the
 * other path, executing a text directly and walking through its results, with the column kinds
 * taken from the driver's description instead of from the caller. Both paths meet in fetch(),
 * which reads row by row and cell by cell. No parameter is sent as NULL, and a NULL that is read
 * becomes the blank of its kind.
 */
#include "shared/db/odbc_statement.hpp"

#include <QScopeGuard>

#include <array>

namespace db {
namespace {

// Declared sizes are constant, so that SQL Server makes one plan for a statement whatever its values.
constexpr SQLULEN textSize = 4000;
// Of the 38 digits 16 are decimals, which leaves 22 before the point.
constexpr SQLULEN numberDigits = 38;
constexpr SQLSMALLINT numberDecimals = 16;
// The lengths of yyyy-mm-dd and of yyyy-mm-dd hh:mm:ss, which is how ODBC measures these types.
constexpr SQLULEN dateSize = 10;
constexpr SQLULEN timestampSize = 19;

// Needed only for results whose columns the caller has not declared. Types not listed here,
// floating point among them, are read as text.
Kind kindOf(SQLSMALLINT sqlType) {
    switch (sqlType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_NUMERIC:
    case SQL_DECIMAL: return Kind::Number;
    case SQL_TYPE_DATE: return Kind::Date;
    case SQL_TYPE_TIMESTAMP: return Kind::Timestamp;
    default: return Kind::Text;
    }
}

// A missing date goes out as emptyDate(), which fromWireDate() turns back into a blank. The last
// field is the fraction of a second, so milliseconds are dropped.
SQL_TIMESTAMP_STRUCT toTimestamp(const Value& value) {
    const QDate date = value.date().isValid() ? value.date() : emptyDate();
    const QTime time = value.time();
    // The braces below refuse a narrowing from int, hence the explicit cast.
    const auto part = [](int number) { return static_cast<SQLUSMALLINT>(number); };
    return {static_cast<SQLSMALLINT>(date.year()),
            part(date.month()),
            part(date.day()),
            part(time.hour()),
            part(time.minute()),
            part(time.second()),
            0};
}

} // namespace

void OdbcStatement::prepare(const QString& sql) {
    handle_.check(SQLPrepareW(handle_.get(), wide(sql), SQL_NTS));
}

std::vector<std::vector<Value>> OdbcStatement::read(std::span<const Parameter> parameters,
                                                    std::span<const Kind> columns) {
    // Runs also when execute() or fetch() throws. SQL_CLOSE drops the pending rows but keeps the
    // prepared statement; with a cursor still open the next SQLExecute would fail.
    const auto close = qScopeGuard([this] { SQLFreeStmt(handle_.get(), SQL_CLOSE); });
    execute(parameters);
    return fetch(columns);
}

qint64 OdbcStatement::write(std::span<const Parameter> parameters) {
    const auto close = qScopeGuard([this] { SQLFreeStmt(handle_.get(), SQL_CLOSE); });
    execute(parameters);
    SQLLEN rows = 0;
    SQLRowCount(handle_.get(), &rows); // fails, leaving 0, after an execution that touched no row
    // ODBC gives -1 when the number of rows is not known, and that counts as 0 here.
    return std::max<qint64>(rows, 0);
}

RawResult OdbcStatement::run(const QString& sql) {
    RawResult result;
    if (handle_.check(SQLExecDirectW(handle_.get(), wide(sql), SQL_NTS))) {
        // Each result is read to its end before SQLMoreResults moves on, and each replaces the one
        // before it, so the last one remains.
        do
            result = currentResult();
        while (handle_.check(SQLMoreResults(handle_.get())));
    }
    return result;
}

void OdbcStatement::execute(std::span<const Parameter> parameters) {
    // Sized before the loop because the driver keeps the addresses of these buffers until
    // SQLExecute: growing the vector between two binds would move the ones already bound. ODBC
    // numbers parameters from 1, hence index + 1.
    buffers_.resize(parameters.size());
    for (std::size_t index = 0; index < parameters.size(); ++index)
        bind(static_cast<SQLUSMALLINT>(index + 1), parameters[index], buffers_[index]);
    handle_.check(SQLExecute(handle_.get()));
}

// SQLBindParameter stores addresses and reads the data only when the statement executes. Whatever
// is bound must therefore lie in `buffer`, not in a local variable.
void OdbcStatement::bind(SQLUSMALLINT position, const Parameter& parameter, Buffer& buffer) {
    const auto bindAs = [&](SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT decimals, void* data) {
        handle_.check(SQLBindParameter(handle_.get(), position, SQL_PARAM_INPUT, cType, sqlType, size, decimals, data,
                                       buffer.length, &buffer.length));
    };
    switch (parameter.kind) {
    case Kind::Integer:
    case Kind::Serial:
        buffer.integer = parameter.value.number().toInt64();
        return bindAs(SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &buffer.integer);
    case Kind::Number:
        // Sent as text, so that the figure never becomes a binary double. Rounding first keeps it
        // within the decimals declared to the server.
        buffer.digits = parameter.value.number().rounded(numberDecimals).toStdString();
        buffer.length = std::ssize(buffer.digits);
        return bindAs(SQL_C_CHAR, SQL_DECIMAL, numberDigits, numberDecimals, buffer.digits.data());
    case Kind::Date:
        buffer.moment = toTimestamp(parameter.value);
        buffer.date = {buffer.moment.year, buffer.moment.month, buffer.moment.day};
        return bindAs(SQL_C_TYPE_DATE, SQL_TYPE_DATE, dateSize, 0, &buffer.date);
    case Kind::Timestamp:
        buffer.moment = toTimestamp(parameter.value);
        return bindAs(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, timestampSize, 0, &buffer.moment);
    case Kind::Text:
    case Kind::LongText:
    case Kind::Flag: break;
    }
    buffer.text = wireText(parameter);
    const auto characters = static_cast<SQLULEN>(buffer.text.size());
    // ODBC wants bytes, while size() counts UTF-16 units: with a SQLWCHAR of 2 bytes, 5 units make
    // 10.
    buffer.length = static_cast<SQLLEN>(characters * sizeof(SQLWCHAR));
    bindAs(SQL_C_WCHAR, SQL_WVARCHAR, characters > textSize ? 0 : textSize, 0, wide(buffer.text)); // 0 is unbounded
}

RawResult OdbcStatement::currentResult() {
    RawResult result;
    SQLSMALLINT columnCount = 0;
    handle_.check(SQLNumResultCols(handle_.get(), &columnCount));
    // No columns means a statement that returns no rows, such as an update; only its count is of
    // interest.
    if (columnCount == 0) {
        SQLLEN rows = 0;
        SQLRowCount(handle_.get(), &rows);
        result.rowsChanged = std::max<qint64>(rows, 0);
        return result;
    }

    std::vector<Kind> kinds;
    for (SQLUSMALLINT column = 1; column <= columnCount; ++column) {
        // The array starts zeroed and the driver is told of one element less than it has, so the
        // name always ends in a null.
        std::array<SQLWCHAR, 256> name{};
        SQLSMALLINT type = 0;
        handle_.check(SQLDescribeColW(handle_.get(), column, name.data(), name.size() - 1, nullptr, &type, nullptr,
                                      nullptr, nullptr));
        result.columns += fromWide(name.data());
        kinds.push_back(kindOf(type));
    }
    result.rows = fetch(kinds);
    return result;
}

std::vector<std::vector<Value>> OdbcStatement::fetch(std::span<const Kind> columns) {
    std::vector<std::vector<Value>> rows;
    while (handle_.check(SQLFetch(handle_.get()))) {
        std::vector<Value>& row = rows.emplace_back();
        row.reserve(columns.size());
        // ODBC numbers columns from 1, so the counter is raised before use. Cells are read from
        // left to right, the order that every driver accepts for SQLGetData.
        for (SQLUSMALLINT column = 0; const Kind kind : columns)
            row.push_back(cell(++column, kind));
    }
    return rows;
}

Value OdbcStatement::cell(SQLUSMALLINT column, Kind kind) {
    SQLLEN length = 0;
    switch (kind) {
    case Kind::Integer:
    case Kind::Serial:
    case Kind::Number: {
        // Read as text for the same reason that bind() sends it so: the decimals arrive as the
        // server writes them.
        std::array<char, 128> digits{};
        handle_.check(SQLGetData(handle_.get(), column, SQL_C_CHAR, digits.data(), digits.size(), &length));
        if (length == SQL_NULL_DATA)
            return blankOf(kind);
        if (const std::optional<Decimal> number = Decimal::parse(std::string_view(digits.data())))
            return *number;
        throw Error("22018", QString("La columna %1 del resultado no contiene un número").arg(column));
    }
    case Kind::Date:
    case Kind::Timestamp: {
        // Dates are asked for as timestamps too, so one structure serves both kinds; the driver
        // fills in a time of zero, and fromWireDate() leaves it out for Kind::Date.
        SQL_TIMESTAMP_STRUCT t{};
        handle_.check(SQLGetData(handle_.get(), column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &length));
        if (length == SQL_NULL_DATA)
            return blankOf(kind);
        return fromWireDate(kind, QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    }
    case Kind::Text:
    case Kind::LongText:
    case Kind::Flag: break;
    }
    return fromWireText(kind, textCell(column));
}

// Reads a text of any length in pieces. The driver reports the bytes that were left before each
// call: for 5000 units it reports 5000, 2952 and 904, the first two calls add 2048 each, and the
// third adds the rest and returns. A NULL gives a null QString.
QString OdbcStatement::textCell(SQLUSMALLINT column) {
    constexpr qsizetype pieceLength = 2048;
    std::array<SQLWCHAR, pieceLength + 1> piece; // filled by the driver; clearing it would cost more than the read
    QString text;
    for (;;) {
        SQLLEN bytesLeft = 0;
        if (!handle_.check(SQLGetData(handle_.get(), column, SQL_C_WCHAR, piece.data(), sizeof piece, &bytesLeft)) ||
            bytesLeft == SQL_NULL_DATA)
            return text;
        const qsizetype left = bytesLeft / static_cast<SQLLEN>(sizeof(SQLWCHAR));
        // SQL_NO_TOTAL is negative and would pass for a short last piece, so it is ruled out
        // first. The loop then goes on until SQLGetData has no more data.
        if (bytesLeft != SQL_NO_TOTAL && left <= pieceLength)
            return text += fromWide(piece.data(), left);
        text += fromWide(piece.data());
    }
}

} // namespace db
