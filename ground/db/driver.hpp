#pragma once

#include "ground/db/database.hpp"

namespace db {

struct Parameter {
    Kind kind;
    Value value;
};

/// A write met a key that is taken. The data layer turns this into a result.
struct DuplicateKey : Error {
    using Error::Error;
};

/// What a back end provides. Failures throw the most specific kind of db::Error.
class Driver {
public:
    /// A statement prepared once and run many times.
    class Prepared {
    public:
        virtual ~Prepared() = default;

        /// Every row of the result, with NULL read as the blank of its kind.
        virtual std::vector<std::vector<Value>> read(std::span<const Parameter> parameters,
                                                     std::span<const Kind> columns) = 0;
        /// The number of rows changed.
        virtual qint64 write(std::span<const Parameter> parameters) = 0;
        /// Runs `call` on the statement without the caller waiting for it, where the driver's calls run on a thread
        /// of their own (answerInTime()): what it throws, a failed check of the answer included, fails the next call
        /// that waits as SentWriteFailed, or as ConnectionLost where the connection went, and every one after it
        /// until a rollback. Elsewhere it runs at once, and throws at once. It must own what it reads.
        virtual void send(std::function<void(Prepared&)> call) { call(*this); }
    };

    virtual ~Driver() = default;

    [[nodiscard]] virtual Dialect dialect() const = 0;
    virtual std::unique_ptr<Prepared> prepare(const std::string& sql) = 0;
    virtual RawResult run(const QString& sql) = 0;

    virtual void begin(Locks locks, Durability durability) = 0;
    /// A statement that a transaction with these locks and durability runs before any other, or none. The data layer
    /// runs it when the transaction first sends anything, and writes it in front of a savepoint that comes first.
    [[nodiscard]] virtual std::string_view opening(Locks, Durability) const { return {}; }
    /// Each leaves the connection as it was before begin(). A rollback also forgets a sent write's failure.
    virtual void commit() = 0;
    virtual void rollback() = 0;

    /// Returns once what was sent (Prepared::send()) has been answered, or throws as the next call that waits would.
    virtual void awaitSent() {}

    virtual bool tryReserve(qint64 lock) = 0;
    virtual void release(qint64 lock) = 0;

    [[nodiscard]] virtual bool keepsAWriterWaiting() { return false; }
    virtual void letWaitingWritersIn() {}

    /// Names the connection for holderOf() in other connections.
    virtual void introduce(const QString& /*who*/) {}
    /// Who else holds rows of `table`, or the file, as they introduced themselves; empty when nobody can tell. Asked
    /// once a wait has run out, outside any transaction.
    [[nodiscard]] virtual QString holderOf(const QString& /*table*/) { return {}; }
    /// Whether a statement of a Locks::Wait transaction, or of none, gives up after lockPatienceMs as one of a
    /// Locks::GiveUp transaction does. Where the server would otherwise wait for as long as it takes, it is told here.
    virtual void boundWaits(bool /*bounded*/) {}
    /// The server's process that serves this connection, where another connection can end it: read once, at connect.
    [[nodiscard]] virtual std::optional<ServerProcess> serverProcess() const { return std::nullopt; }
    /// Ends the server's process of a connection that was lost, and returns once it is gone: whatever that one had sent
    /// is kept or taken back for good by then, a commit included. A process that has ended already is not looked for
    /// under its number, which may now serve another connection: that one is left alone.
    virtual void endServerProcess(const ServerProcess& /*process*/) {}
    /// Who is asked about a call whose answer is slow to come; nobody on a file, which answers at once.
    virtual void watchAnswers(SlowAnswers* /*slowAnswers*/) {}
    /// As Database::withhold(), with the limit of each statement that runs by run() from then on: false where the
    /// engine cannot.
    virtual bool withhold(const Withheld& /*withheld*/, std::chrono::milliseconds /*limit*/) { return false; }
    /// Of the connection's user, its roles' included.
    [[nodiscard]] virtual ServerPowers serverPowers() { return {}; }
};

std::unique_ptr<Driver> openSqlite(const Source& source, Database::Opening opening);
/// Each of its calls runs on a thread of its own, which the caller waits for within the source's answer limit
/// (answerInTime()).
std::unique_ptr<Driver> openOdbc(const Source& source);
/// A driver whose calls run, in turn, on a thread of their own, while the caller waits for each within `limit`: a call
/// to a server that has stopped would otherwise hold the caller for as long as it is stopped. Past the limit, or when
/// SlowAnswers says so, the connection is given up as lost (ConnectionLost); the call that waits is left to end by
/// itself on that thread, which then lets go of the connection. `open` runs there too, and a connection that cannot be
/// made in time is a ConnectionError.
std::unique_ptr<Driver> answerInTime(std::function<std::unique_ptr<Driver>()> open, std::chrono::milliseconds limit);

/// What a person's statement that ran past its limit is told (Database::withhold()).
QString overdueStatement(std::chrono::milliseconds limit);

/// The most bytes of values that the rows of a person's statement may hold: far more than a screen or a sheet shows,
/// and far less than the memory of a till. Past them the statement is refused, as resultTooLarge() tells it.
inline constexpr qint64 mostResultBytes = 32LL << 20;
Error resultTooLarge();

/// How long one attempt waits for a lock.
inline constexpr int lockPatienceMs = 1000;

/// How the empty date is stored.
QDate emptyDate();
Value blankOf(Kind kind);
/// The characters that go to the server for a text or a flag. Those that no server takes become U+FFFD.
QString wireText(const Parameter& parameter);
QString wireText(Kind kind, const Value& value);
/// The decimals that a number keeps on its way to a server.
inline constexpr int wireDecimals = 16;
/// A column's values for several rows as one array that PostgreSQL reads, each element as it would go alone.
QString arrayText(Kind kind, std::span<const Value* const> values);
/// A text or a flag as it came from the server.
Value fromWireText(Kind kind, QString text);
/// A date or a time stamp as it came from the server.
Value fromWireDate(Kind kind, QDate date, QTime time);

} // namespace db
