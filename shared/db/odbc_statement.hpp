#pragma once

#include "shared/db/driver.hpp"
#include "shared/db/odbc_handle.hpp"

namespace db {

class OdbcStatement final : public Driver::Prepared {
public:
    explicit OdbcStatement(const OdbcHandle& connection) : handle_(SQL_HANDLE_STMT, &connection) {}

    void prepare(const QString& sql);
    std::vector<std::vector<Value>> read(std::span<const Parameter> parameters, std::span<const Kind> columns) override;
    qint64 write(std::span<const Parameter> parameters) override;

    /// Runs a text without preparing it, and gives its last result.
    RawResult run(const QString& sql);

private:
    /// What the driver reads a parameter from while the statement runs.
    struct Buffer {
        QString text;
        std::string digits;
        SQLBIGINT integer = 0;
        SQL_DATE_STRUCT date{};
        SQL_TIMESTAMP_STRUCT moment{};
        SQLLEN length = 0;
    };

    void execute(std::span<const Parameter> parameters);
    void bind(SQLUSMALLINT position, const Parameter& parameter, Buffer& buffer);
    RawResult currentResult();
    std::vector<std::vector<Value>> fetch(std::span<const Kind> columns);
    Value cell(SQLUSMALLINT column, Kind kind);
    QString textCell(SQLUSMALLINT column);

    OdbcHandle handle_;
    std::vector<Buffer> buffers_;
};

} // namespace db
