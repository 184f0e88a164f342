#pragma once

#include <QString>

#include <sql.h>
#include <sqlext.h>

namespace db {

/// Owns an ODBC environment, connection or statement, and turns its diagnostics into exceptions.
class OdbcHandle {
public:
    explicit OdbcHandle(SQLSMALLINT type, const OdbcHandle* parent = nullptr);
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;
    ~OdbcHandle();

    [[nodiscard]] SQLHANDLE get() const { return handle_; }

    /// Throws the kind of db::Error that a failed call stands for. False for "no data", which is no failure.
    bool check(SQLRETURN outcome) const;

private:
    SQLSMALLINT type_;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

/// ODBC's wide characters are QString's. It asks for writable ones even where it only reads.
inline SQLWCHAR* wide(const QString& text) {
    static_assert(sizeof(SQLWCHAR) == sizeof(QChar));
    return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(text.utf16()));
}

inline QString fromWide(const SQLWCHAR* text, qsizetype length = -1) {
    return QString(reinterpret_cast<const QChar*>(text), length);
}

/// ODBC passes whole-number attributes in a pointer.
inline SQLPOINTER attribute(SQLULEN number) {
    return reinterpret_cast<SQLPOINTER>(number);
}

} // namespace db
