/*
 * Ties an ODBC handle to an object's lifetime and turns failed calls into typed exceptions. A
 * handle is allocated under its parent, so the parent must outlive it. For a failure, check()
 * reads the handle's diagnostic record and hands it to raise(), which picks the exception from
 * SQLSTATE, native number and, last, message text.
 */
#include "ground/db/odbc_handle.hpp"

#include "ground/db/driver.hpp"

#include <algorithm>
#include <array>

namespace db {
namespace {

// PostgreSQL tells its failures apart by SQLSTATE; SQL Server gives several the same one, and its own number.
constexpr SQLINTEGER sqlServerDeadlock = 1205;
constexpr SQLINTEGER sqlServerLockTimeout = 1222;
constexpr SQLINTEGER sqlServerDuplicateInIndex = 2601;
constexpr SQLINTEGER sqlServerDuplicateKey = 2627;
constexpr SQLINTEGER sqlServerFilegroupFull = 1105;
constexpr SQLINTEGER sqlServerLogFull = 9002;

/// The drivers say so with the class of connection errors, with the server's shutting down of the connection, or
/// with a general error whose text alone tells.
bool meansConnectionLost(const QString& state, const QString& text) {
    static const std::array lostTexts{"connection has been lost", "server closed the connection",
                                      "no connection to the server", "could not send data to server",
                                      "could not receive data from server"};
    // The prefix takes in 57P01 but not 57014, a cancelled query, which leaves the connection
    // usable.
    return state.startsWith("08") || state.startsWith("57P0") ||
           std::ranges::any_of(lostTexts,
                               [&text](const char* lost) { return text.contains(lost, Qt::CaseInsensitive); });
}

[[noreturn]] void raise(const QString& state, SQLINTEGER native, const QString& text) {
    // State 40001 with native 1205 becomes "40001 (1205)".
    const QString number = native > 1 ? QString("%1 (%2)").arg(state).arg(native) : state;
    if (state == "23505" || native == sqlServerDuplicateKey || native == sqlServerDuplicateInIndex)
        throw DuplicateKey(number, text);
    if (state == "55P03" || native == sqlServerLockTimeout)
        throw LockTimeout(number, text);
    if (state == "40P01" || state == "40001" || native == sqlServerDeadlock)
        throw Deadlock(number, text);
    if (state == "42P01" || state == "42S02")
        throw MissingTable(number, text);
    if (state == "22003")
        throw OutOfRange(number, text);
    if (state == "53100" || native == sqlServerFilegroupFull || native == sqlServerLogFull)
        throw DiskFull(number, text);
    // Tested after the exact codes, so that a loose match in the text cannot override them.
    if (meansConnectionLost(state, text))
        throw ConnectionLost(number, text);
    throw Error(number, text);
}

} // namespace

OdbcHandle::OdbcHandle(SQLSMALLINT type, const OdbcHandle* parent) : type_(type) {
    // ODBC records a failed allocation on the parent, so the parent is asked for the diagnostics.
    const SQLRETURN outcome = SQLAllocHandle(type, parent ? parent->get() : SQL_NULL_HANDLE, &handle_);
    (parent ? parent : this)->check(outcome);
    // The version must be set before a connection is allocated from this environment.
    if (type == SQL_HANDLE_ENV)
        SQLSetEnvAttr(handle_, SQL_ATTR_ODBC_VERSION, attribute(SQL_OV_ODBC3), 0);
}

OdbcHandle::~OdbcHandle() {
    // A connection that is still open cannot be freed.
    if (type_ == SQL_HANDLE_DBC)
        SQLDisconnect(handle_);
    SQLFreeHandle(type_, handle_);
}

bool OdbcHandle::check(SQLRETURN outcome) const {
    // SQL_SUCCESS_WITH_INFO counts as success, so truncated reads return true and callers must
    // look at the length.
    if (SQL_SUCCEEDED(outcome) || outcome == SQL_NO_DATA)
        return outcome != SQL_NO_DATA;
    // Zeroed, so that without a diagnostic record both strings are empty and raise() falls through
    // to plain Error.
    std::array<SQLWCHAR, SQL_SQLSTATE_SIZE + 1> state{};
    std::array<SQLWCHAR, 1024> text{};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRecW(type_, handle_, 1, state.data(), &native, text.data(), text.size() - 1, &length);
    raise(fromWide(state.data()), native, fromWide(text.data()).simplified());
}

} // namespace db
