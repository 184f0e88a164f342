#pragma once

#include "ground/db/driver.hpp"
#include "ground/db/odbc_handle.hpp"

#include <array>

namespace db {

class OdbcStatement final : public Driver::Prepared {
public:
    /// Binds result columns when the driver can still read any column of a fetched row, bound or not.
    OdbcStatement(const OdbcHandle& connection, bool bindsColumns)
        : handle_(SQL_HANDLE_STMT, &connection), bindsColumns_(bindsColumns) {}

    void prepare(const QString& sql);
    std::vector<std::vector<Value>> read(std::span<const Parameter> parameters, std::span<const Kind> columns) override;
    qint64 write(std::span<const Parameter> parameters) override;

    /// Runs a text without preparing it, and gives its last result.
    RawResult run(const QString& sql);

private:
    /// What the driver was last told about a parameter, so that it is told again only when that changes.
    struct Binding {
        SQLSMALLINT cType = 0;
        SQLSMALLINT sqlType = 0;
        SQLULEN size = 0;
        const void* data = nullptr;
        SQLLEN capacity = 0;
        const SQLLEN* length = nullptr;
        bool operator==(const Binding&) const = default;
    };

    /// What the driver reads a parameter from while the statement runs.
    struct Buffer {
        std::vector<SQLWCHAR> text;
        std::string digits; ///< of a number or an integer
        SQL_DATE_STRUCT date{};
        SQL_TIMESTAMP_STRUCT moment{};
        SQLLEN length = 0;
        Binding bound;
    };

    /// Where the driver puts a column of each row that it fetches. Long texts and wide text columns are not bound, and
    /// a value that does not fit its buffer is read again, whole, from the row.
    struct Cell {
        Kind kind = Kind::Text;
        bool bound = false;
        std::array<char, 128> digits{}; ///< of a number
        SQLBIGINT integer = 0;
        SQL_TIMESTAMP_STRUCT moment{};
        std::vector<SQLWCHAR> text;
        SQLLEN length = 0;
    };

    void execute(std::span<const Parameter> parameters);
    void bind(SQLUSMALLINT position, const Parameter& parameter, Buffer& buffer);
    void bindColumns(std::span<const Kind> columns);
    RawResult currentResult();
    /// A text that the driver tells about a column of the current result; empty when it cannot.
    QString textAttribute(SQLUSMALLINT column, SQLUSMALLINT attribute);
    std::vector<std::vector<Value>> fetch(std::span<const Kind> columns);
    Value cell(SQLUSMALLINT column, Cell& cell);
    QString textCell(SQLUSMALLINT column);

    OdbcHandle handle_;
    bool bindsColumns_;
    std::vector<Buffer> buffers_;
    std::vector<Cell> cells_;
};

} // namespace db
