#include "ground/db/odbc_statement.hpp"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <charconv>

namespace db {
namespace {

// Declared sizes are constant, so that SQL Server makes one plan for a statement whatever its values.
constexpr SQLULEN textSize = 4000;
constexpr SQLULEN numberDigits = 38;
constexpr SQLSMALLINT numberDecimals = wireDecimals;
constexpr SQLULEN dateSize = 10;
constexpr SQLULEN timestampSize = 19;
/// The longest text column that is bound; a longer one, which is rare, is read from the row.
constexpr SQLULEN boundTextSize = 1000;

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

SQL_TIMESTAMP_STRUCT toTimestamp(const Value& value) {
    const QDate date = value.date().isValid() ? value.date() : emptyDate();
    const QTime time = value.time();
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
    const auto close = qScopeGuard([this] { SQLFreeStmt(handle_.get(), SQL_CLOSE); });
    execute(parameters);
    return fetch(columns);
}

qint64 OdbcStatement::write(std::span<const Parameter> parameters) {
    const auto close = qScopeGuard([this] { SQLFreeStmt(handle_.get(), SQL_CLOSE); });
    execute(parameters);
    SQLLEN rows = 0;
    SQLRowCount(handle_.get(), &rows); // fails, leaving 0, after an execution that touched no row
    return std::max<qint64>(rows, 0);
}

RawResult OdbcStatement::run(const QString& sql) {
    RawResult result;
    if (handle_.check(SQLExecDirectW(handle_.get(), wide(sql), SQL_NTS))) {
        do
            result = currentResult();
        while (handle_.check(SQLMoreResults(handle_.get())));
    }
    return result;
}

void OdbcStatement::execute(std::span<const Parameter> parameters) {
    buffers_.resize(parameters.size());
    for (std::size_t index = 0; index < parameters.size(); ++index)
        bind(static_cast<SQLUSMALLINT>(index + 1), parameters[index], buffers_[index]);
    handle_.check(SQLExecute(handle_.get()));
}

// Binding goes through the driver manager and the driver each time, and a statement that runs again and again binds
// the same kinds of values in the same buffers: the driver reads them anew at each execution, so it is told only what
// changed.
void OdbcStatement::bind(SQLUSMALLINT position, const Parameter& parameter, Buffer& buffer) {
    const auto bindAs = [&](SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT decimals, void* data,
                            SQLLEN capacity) {
        const Binding binding{cType, sqlType, size, data, capacity, &buffer.length};
        if (binding == buffer.bound)
            return;
        handle_.check(SQLBindParameter(handle_.get(), position, SQL_PARAM_INPUT, cType, sqlType, size, decimals, data,
                                       capacity, &buffer.length));
        buffer.bound = binding;
    };
    switch (parameter.kind) {
    case Kind::Integer:
    case Kind::Serial: {
        // Written out here as the digits that go to the server: given the binary integer, the driver writes it out
        // with a formatted print of its own, which costs more than the rest of binding it.
        std::array<char, 24> digits{};
        const auto end =
            std::to_chars(digits.data(), digits.data() + digits.size(), parameter.value.number().toInt64());
        buffer.digits.assign(digits.data(), end.ptr);
        buffer.length = std::ssize(buffer.digits);
        return bindAs(SQL_C_CHAR, SQL_BIGINT, 0, 0, buffer.digits.data(),
                      static_cast<SQLLEN>(buffer.digits.capacity()));
    }
    case Kind::Number:
        buffer.digits.assign(parameter.value.number().rounded(numberDecimals).toStdString());
        buffer.length = std::ssize(buffer.digits);
        return bindAs(SQL_C_CHAR, SQL_DECIMAL, numberDigits, numberDecimals, buffer.digits.data(),
                      static_cast<SQLLEN>(buffer.digits.capacity()));
    case Kind::Date:
        buffer.moment = toTimestamp(parameter.value);
        buffer.date = {buffer.moment.year, buffer.moment.month, buffer.moment.day};
        return bindAs(SQL_C_TYPE_DATE, SQL_TYPE_DATE, dateSize, 0, &buffer.date, 0);
    case Kind::Timestamp:
        buffer.moment = toTimestamp(parameter.value);
        return bindAs(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, timestampSize, 0, &buffer.moment, 0);
    case Kind::Text:
    case Kind::LongText:
    case Kind::Flag: break;
    }
    const QString text = wireText(parameter);
    const auto characters = static_cast<SQLULEN>(text.size());
    // Copied into storage that is kept, and ended as QString ends it: an empty text is no null pointer.
    buffer.text.assign(text.utf16(), text.utf16() + text.size());
    buffer.text.push_back(0);
    buffer.length = static_cast<SQLLEN>(characters * sizeof(SQLWCHAR));
    bindAs(SQL_C_WCHAR, SQL_WVARCHAR, characters > textSize ? 0 : textSize, 0, buffer.text.data(), // 0 is unbounded
           static_cast<SQLLEN>(buffer.text.capacity() * sizeof(SQLWCHAR)));
}

QString OdbcStatement::textAttribute(SQLUSMALLINT column, SQLUSMALLINT attribute) {
    std::array<SQLWCHAR, 256> text{};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(handle_.get(), column, attribute, text.data(),
                                        static_cast<SQLSMALLINT>((text.size() - 1) * sizeof(SQLWCHAR)), &length,
                                        nullptr)))
        return {};
    return fromWide(text.data());
}

RawResult OdbcStatement::currentResult() {
    RawResult result;
    SQLSMALLINT columnCount = 0;
    handle_.check(SQLNumResultCols(handle_.get(), &columnCount));
    if (columnCount == 0) {
        SQLLEN rows = 0;
        SQLRowCount(handle_.get(), &rows);
        result.rowsChanged = std::max<qint64>(rows, 0);
        return result;
    }

    std::vector<Kind> kinds;
    for (SQLUSMALLINT column = 1; column <= columnCount; ++column) {
        std::array<SQLWCHAR, 256> name{};
        SQLSMALLINT type = 0;
        handle_.check(SQLDescribeColW(handle_.get(), column, name.data(), name.size() - 1, nullptr, &type, nullptr,
                                      nullptr, nullptr));
        result.columns += fromWide(name.data());
        result.sources.push_back(
            {textAttribute(column, SQL_DESC_BASE_TABLE_NAME), textAttribute(column, SQL_DESC_BASE_COLUMN_NAME)});
        kinds.push_back(kindOf(type));
    }
    result.rows = fetch(kinds);
    return result;
}

// Bound columns are filled by the fetch itself, where reading each cell of each row alone costs a call through the
// driver manager and the driver. The buffers stay bound while the statement is run again for the same columns. A
// driver that reads only unbound columns, and those in order, has every cell read alone.
void OdbcStatement::bindColumns(std::span<const Kind> columns) {
    if (std::ranges::equal(columns, cells_, {}, {}, &Cell::kind))
        return;
    handle_.check(SQLFreeStmt(handle_.get(), SQL_UNBIND));
    cells_.assign(columns.size(), {});
    for (SQLUSMALLINT column = 0; Cell & cell : cells_) {
        cell.kind = columns[column++];
        if (!bindsColumns_)
            continue;
        const auto bindAs = [&](SQLSMALLINT cType, void* data, SQLLEN capacity) {
            handle_.check(SQLBindCol(handle_.get(), column, cType, data, capacity, &cell.length));
            cell.bound = true;
        };
        switch (cell.kind) {
        case Kind::Integer:
        case Kind::Serial: bindAs(SQL_C_SBIGINT, &cell.integer, sizeof cell.integer); break;
        case Kind::Number: bindAs(SQL_C_CHAR, cell.digits.data(), std::ssize(cell.digits)); break;
        case Kind::Date:
        case Kind::Timestamp: bindAs(SQL_C_TYPE_TIMESTAMP, &cell.moment, sizeof cell.moment); break;
        case Kind::Text:
        case Kind::Flag: {
            std::array<SQLWCHAR, 256> name{}; // a driver may want room for it
            SQLULEN characters = 0;
            handle_.check(SQLDescribeColW(handle_.get(), column, name.data(), name.size() - 1, nullptr, nullptr,
                                          &characters, nullptr, nullptr));
            if (characters == 0 || characters > boundTextSize)
                break;
            cell.text.resize(characters + 1);
            bindAs(SQL_C_WCHAR, cell.text.data(), std::ssize(cell.text) * static_cast<SQLLEN>(sizeof(SQLWCHAR)));
            break;
        }
        case Kind::LongText: break;
        }
    }
}

std::vector<std::vector<Value>> OdbcStatement::fetch(std::span<const Kind> columns) {
    bindColumns(columns);
    std::vector<std::vector<Value>> rows;
    while (handle_.check(SQLFetch(handle_.get()))) {
        std::vector<Value>& row = rows.emplace_back();
        row.reserve(cells_.size());
        for (SQLUSMALLINT column = 0; Cell & cell : cells_)
            row.push_back(this->cell(++column, cell));
    }
    return rows;
}

Value OdbcStatement::cell(SQLUSMALLINT column, Cell& cell) {
    const auto read = [&](SQLSMALLINT cType, void* data, SQLLEN capacity) {
        if (!cell.bound)
            handle_.check(SQLGetData(handle_.get(), column, cType, data, capacity, &cell.length));
        return cell.length != SQL_NULL_DATA;
    };
    switch (cell.kind) {
    case Kind::Integer:
    case Kind::Serial:
        // Taken as a binary integer: the driver reads its digits into one at less cost than it copies them out, and
        // a number need not be parsed from them.
        if (!read(SQL_C_SBIGINT, &cell.integer, sizeof cell.integer))
            return blankOf(cell.kind);
        return static_cast<qint64>(cell.integer);
    case Kind::Number:
        if (!read(SQL_C_CHAR, cell.digits.data(), std::ssize(cell.digits)))
            return blankOf(cell.kind);
        if (const std::optional<Decimal> number = Decimal::parse(std::string_view(cell.digits.data())))
            return *number;
        throw Error("22018", QString("La columna %1 del resultado no contiene un número").arg(column));
    case Kind::Date:
    case Kind::Timestamp: {
        if (!read(SQL_C_TYPE_TIMESTAMP, &cell.moment, sizeof cell.moment))
            return blankOf(cell.kind);
        const SQL_TIMESTAMP_STRUCT& t = cell.moment;
        return fromWireDate(cell.kind, QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    }
    case Kind::Text:
    case Kind::LongText:
    case Kind::Flag: break;
    }
    if (cell.bound && cell.length == SQL_NULL_DATA)
        return fromWireText(cell.kind, {});
    if (cell.bound && cell.length != SQL_NO_TOTAL) {
        const SQLLEN characters = cell.length / static_cast<SQLLEN>(sizeof(SQLWCHAR));
        if (characters < std::ssize(cell.text)) // it fitted beside the terminating zero
            return fromWireText(cell.kind, fromWide(cell.text.data(), characters));
    }
    return fromWireText(cell.kind, textCell(column)); // the whole text, from the row
}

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
        if (bytesLeft != SQL_NO_TOTAL && left <= pieceLength)
            return text += fromWide(piece.data(), left);
        text += fromWide(piece.data());
    }
}

} // namespace db
