#pragma once
// How a session runs its statements: each prepared once and kept, and each run patiently through the waits for rows
// that others hold. For the session's own files alone.
#include "ground/db/session.hpp"

#include <QRegularExpression>

#include <array>
#include <thread>

namespace db::steps {

constexpr std::chrono::milliseconds pauseBeforeRetry{20};

/// Filters and changed columns combine into many statements over a long day; the server holds each one.
constexpr std::size_t mostCachedStatements = 2000;

/// The table whose rows one of our statements waits for: the one that it locks or writes, or the one that it reads.
/// Empty for a statement that names none.
inline QString tableOfStatement(std::string_view sql) {
    static const std::array<QRegularExpression, 3> named{
        QRegularExpression(R"(FOR UPDATE OF\s+["\[]?(\w+))"),
        QRegularExpression(R"(^\s*(?:UPDATE|INSERT\s+INTO|DELETE\s+FROM)\s+["\[]?(\w+))"),
        QRegularExpression(R"(\bFROM\s+["\[]?(\w+))"),
    };
    const QString text = QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size()));
    for (const QRegularExpression& expression : named) {
        if (const QRegularExpressionMatch match = expression.match(text); match.hasMatch())
            return match.captured(1).toUpper();
    }
    return {};
}

} // namespace db::steps

namespace db {

template <class Step>
auto Database::Session::patiently(Step step, std::string_view sql) {
    // A wait that makes a transaction start again ends with it instead (Database::transact).
    bool waitedHere = false;
    for (;;) {
        try {
            auto result = step();
            if (waitedHere)
                endWait();
            return result;
        } catch (const DuplicateKey&) {
            throw;
        } catch (const LockTimeout& error) {
            if (locks_ == Locks::GiveUp) {
                doomed_ = inTransaction();
                throw;
            }
            if (patience_) {
                // On a file one writer holds it all, whatever the table.
                held_ = dialect() == Dialect::Sqlite ? QString() : steps::tableOfStatement(sql);
                // A server may have taken the whole transaction back, and a person must not be kept waiting inside
                // one: it starts again once the person has seen the wait (Database::transact), if it can.
                if (inTransaction()) {
                    doomed_ = true;
                    if (restarts_)
                        throw;
                    throw Abandoned(error, {held_, {}}, false);
                }
                bearWait(error);
                waitedHere = true;
                continue; // the attempt has waited already
            }
        } catch (const Deadlock&) {
            if (inTransaction()) {
                doomed_ = true;
                throw;
            }
        } catch (const Error&) {
            doomed_ = inTransaction();
            throw;
        }
        std::this_thread::sleep_for(steps::pauseBeforeRetry);
    }
}

template <class Prepare>
Database::Session::Cached& Database::Session::cached(const std::string& key, Prepare prepare) {
    if (const auto found = statements_.find(key); found != statements_.end())
        return found->second;
    if (statements_.size() >= steps::mostCachedStatements && !inTransaction())
        statements_.clear();
    return statements_.emplace(key, prepare()).first->second;
}

} // namespace db
