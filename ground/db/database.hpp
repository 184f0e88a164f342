#pragma once

#include "ground/db/error.hpp"
#include "ground/db/query.hpp"
#include "ground/db/source.hpp"

#include <QStringList>

#include <functional>
#include <memory>

namespace db {

/// What a transaction does when somebody else holds a row that it needs.
enum class Locks {
    Wait,   ///< until it is free
    GiveUp, ///< throws LockTimeout after about a second
};

/// Whether a transaction's commit waits until the disk holds it.
enum class Durability {
    Durable, ///< once committed, not even a power loss takes it back
    /// Its writes follow wholly from rows that were committed durably before it read them, and it records there that
    /// it did them, so that it can be redone from what it read: a power loss may take back the last such commits,
    /// never one without those that came after it, and the database is then as if they had not been made. A kill
    /// takes back nothing that was committed. The commit returns without waiting for the disk.
    Redoable,
};

/// Hears of the waits of a connection whose work a person watches, and says how long they go on.
class Patience {
public:
    virtual ~Patience() = default;
    /// Once each time an attempt runs out, never inside a transaction: the work that waited has been taken back to
    /// its start, or had not begun. False gives the work up, which then throws Abandoned, chosen.
    virtual bool waitsOn(const Wait& wait) = 0;
    /// What was waited for came free, or the wait was given up.
    virtual void waitEnded() = 0;
};

/// Hears, on the thread that waits, of a call to a server whose answer is slow to come (Source::answerLimit).
class SlowAnswers {
public:
    virtual ~SlowAnswers() = default;
    /// Asked once the call has waited for a second and a half, `unasked` by the world's time, and again about ten times
    /// a second for as long as its answer has not come: lets the person see that the program waits, and type ahead
    /// meanwhile. False gives the connection up, and the call throws ConnectionLost; it is asked to, once the call has
    /// waited for `limit`, what it waited unasked and then the program's clock together.
    virtual bool keepWaiting(std::chrono::milliseconds unasked, std::chrono::milliseconds limit) = 0;
    /// The answer came, or the connection was given up, after keepWaiting() was asked.
    virtual void answered() = 0;
};

/// What a statement typed by a person gave.
/// Where a column of a result comes from: the table and the column whose stored values it shows. The table is empty
/// for a value that the statement works out, and both are when the engine cannot say.
struct ColumnSource {
    QString table;
    QString column;
};

/// A column by the names of its table and its own, either in any case.
struct ColumnName {
    QString table;
    QString column;
};

/// What a connection of a person's own statements keeps from him (Database::withhold()).
struct Withheld {
    std::vector<ColumnName> columns; ///< that he may not read
    /// The shop's, whose rows he reads and writes but whose definitions (their indexes, triggers and views, their
    /// columns, the tables themselves) he may not change: the programs' own connections would run what he left there.
    QStringList tables;
};

struct RawResult {
    QStringList columns;               ///< empty when the statement returns no rows
    std::vector<ColumnSource> sources; ///< one for each column
    std::vector<std::vector<Value>> rows;
    qint64 rowsChanged = 0;
    /// The statement read a column that the connection withholds (Database::withhold()), and got NULL for it, in
    /// whatever columns of the result it went to: the engine then names no source for them.
    bool readWithheld = false;
};

/// The server's process that serves a connection, as another connection finds it: by its number, which the server hands
/// out again once the process has ended, and the moment it began, which tells it from one that got that number later.
struct ServerProcess {
    qint64 id = 0;
    qint64 startedMicroseconds = 0; ///< since the epoch, as the server counts them

    bool operator==(const ServerProcess&) const = default;
};

/// What a user may do on a server beyond the tables that it owns.
struct ServerPowers {
    bool superuser = false;    ///< anything, every file of the server included
    bool createsRoles = false; ///< make roles, and so give itself any role's rights

    bool operator==(const ServerPowers&) const = default;
};

/// An advisory lock on a name. It stops no reader or writer, only others who ask for the same name, and it ends with
/// this object or with the process.
class Reservation {
public:
    Reservation(Reservation&& other) noexcept;
    Reservation& operator=(Reservation&& other) noexcept;
    ~Reservation();

private:
    friend class Database;
    Reservation(Database& database, qint64 lock) : database_(&database), lock_(lock) {}

    Database* database_;
    qint64 lock_;
};

/// One connection to the shared database. It gives the same answers on every dialect.
///
/// A duplicate key, a missing row and the count of rows changed are results. Everything else that goes wrong throws
/// a db::Error. A write outside any Transaction commits at once.
class Database {
public:
    enum class Opening { Existing, CreateFile };

    /// Throws ConnectionError.
    explicit Database(const Source& source, Opening opening = Opening::Existing);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    [[nodiscard]] Dialect dialect() const;

    Query from(const Table& table) { return {*this, table}; }

    /// The row with that whole key.
    template <class... Parts>
    [[nodiscard]] std::optional<Row> find(const Table& table, const Parts&... key) {
        return findByKey(table, {toValue(key)...});
    }
    /// As find(), locking the row until the transaction ends.
    template <class... Parts>
    [[nodiscard]] std::optional<Row> findForUpdate(const Table& table, const Parts&... key) {
        return from(table).key(key...).forUpdate().first();
    }
    /// As find(), but a missing row reads as one with every column blank.
    template <class... Parts>
    [[nodiscard]] Row findOrBlank(const Table& table, const Parts&... key) {
        std::optional<Row> row = find(table, key...);
        return row ? std::move(*row) : Row(table);
    }
    [[nodiscard]] std::optional<Row> findByKey(const Table& table, const std::vector<Value>& key);

    /// False when the key is taken. Columns that the row does not hold are left blank.
    bool insert(Row& row);
    bool insert(const Table& table, const std::vector<Assignment>& values);
    /// Rows of one table, in as few statements as the database takes: one for a document's lines. Each row is written
    /// as insert() writes one, and a row whose key is taken is left out alone. Gives how many were written, so that
    /// fewer than were given tells of a taken key; a caller that must know which inserts its rows one by one.
    int insert(std::span<Row> rows);
    /// Rows of several tables, each part written as insert(rows) writes it, and all of them in one statement where the
    /// database takes one: on a server each statement is a round trip. Gives how many rows of each part were written.
    /// No part may hold a key of another part's rows: the statement does not say in which order the parts are written.
    /// A failure is that of the statement, as a failed insert(rows) is; whether parts went before it is for the
    /// caller's transaction to take back.
    std::vector<int> insertTogether(std::span<const std::span<Row>> parts);
    /// Writes the columns that changed, if any. False when the row is gone, or its new key is taken, or it no longer
    /// holds what it is written only while it holds (Row::writeOnlyWhileStored()).
    bool update(Row& row);
    /// Writes the columns that changed of each row, as update() does, and all of them in one statement where the
    /// database takes one (as insertTogether()): a row whose change may meet a taken key goes alone. False when a row
    /// is gone or its new key is taken; each row that was written is marked as stored. No two may be the same row.
    bool updateTogether(std::span<Row* const> rows);
    /// What one Query::update() writes, for the updateTogether() of several.
    struct Update {
        Query rows;
        std::vector<Assignment> assignments;
    };
    /// Several updates, each as Query::update() writes it, in one statement where the database takes one (as
    /// updateTogether(rows)). Gives how many rows each wrote. No two may write the same row.
    std::vector<int> updateTogether(std::span<const Update> updates);
    /// Inserts rows as insertTogether() does, writes the changes of others as updateTogether(rows) does and runs
    /// `more` as updateTogether(updates) does, all in one statement where the database takes one, or in as few as
    /// their values fit in. Gives how many rows of each insert part were written, and then how many each of `more`
    /// wrote. No update may write a row that an insert part or another update writes.
    std::vector<int> writeTogether(std::span<const std::span<Row>> inserts, std::span<Row* const> updates,
                                   std::span<const Update> more = {});
    /// As writeTogether(inserts, updates), but on a server without waiting for the answer, which saves the round trip:
    /// the caller vouches that every row goes in and every row to update is there, and is given the counts that say
    /// so. Should a write fail, a key being taken, or its answer differ, the transaction can only be taken back: the
    /// next call that waits, or awaitSent(), throws SentWriteFailed, or ConnectionLost where the connection went.
    /// In a transaction the writes go with the next statement of any kind, which finds them, or with the commit: a
    /// part taken back before then has sent nothing, and sends no savepoint, and a part kept leaves them to the
    /// transaction, so that those of parts that follow each other go together. Sends that follow each other so go as
    /// one statement, an update of a row that an earlier one inserts or updates joining that row's write, and may then
    /// update a row that the earlier inserts; but the writes of the parts before the open one go first then, and
    /// before the open part's savepoint, which taking the part back leaves as they are. On a file it writes at once,
    /// and gives the true counts.
    std::vector<int> sendTogether(std::span<const std::span<Row>> inserts, std::span<Row* const> updates);
    /// Sends what sendTogether() left for the next statement, without waiting for the answer: so that its sending, if
    /// it fails, fails there.
    void sendUnsent();
    /// Returns once what sendTogether() sent has been answered, or throws as the next call that waits would.
    void awaitSent();
    /// False when the row is gone, or no longer as update() writes it.
    bool remove(const Row& row);

    /// On SQLite a table may keep its newest rows in a table of their own, its recent part (sql::recentPart()): this
    /// says how many it holds, 0 where the table is kept whole.
    [[nodiscard]] int recentRowCount(const Table& table);
    /// Moves the rows of the table's recent part among the rest, in a transaction of its own unless one is open.
    /// Gives how many.
    int moveRecentRows(const Table& table);

    /// Runs `work` in a transaction, and again from the start for as long as it meets a deadlock, or a lock held
    /// for longer than an attempt waits while a Patience watches. Inside another transaction it runs once, and leaves
    /// the repeating to the outermost, and its durability too.
    void transact(const std::function<void()>& work, Durability durability = Durability::Durable);
    /// As transact(), but it commits only when `work` gives true; false takes the transaction back, and is given.
    bool transactIf(const std::function<bool()>& work, Durability durability = Durability::Durable);
    [[nodiscard]] bool inTransaction() const;

    /// Empty when somebody, this program included, holds it.
    [[nodiscard]] std::optional<Reservation> reserve(const QString& name);
    [[nodiscard]] std::optional<Reservation> reserve(const Table& table, const std::vector<Value>& key);

    /// Runs a statement as it stands, for the SQL console and the setup tool.
    RawResult execSQL(const QString& statement);
    /// A name made safe to put into a statement for execSQL().
    [[nodiscard]] QString quoted(const QString& name) const;
    /// The names of the tables of the database, as it spells them; those of other programs included.
    [[nodiscard]] QStringList tableNames();
    /// Another connection to the same database, with transactions of its own: what a person types runs there, so
    /// that it never joins or holds up the program's own work.
    [[nodiscard]] std::unique_ptr<Database> openAnother() const;
    /// From now on what execSQL() runs is a person's own statement, which reads none of those columns, however it is
    /// written, makes nothing that the program's own connections would run, and ends within the source's answer limit,
    /// taking back what it did: so does the SQL console.
    ///
    /// On a file, nothing that this connection runs reads those columns, in any table of that name and however the
    /// statement reaches them (a function, a view, a trigger): a statement that only reads finds NULL in their place,
    /// and one that writes and would read one is refused, so that no copy of them can be made. Nor may the connection
    /// make what other connections would run as their own (a view, a trigger, a virtual table), alter a table that
    /// holds one of them, open another database file, which would copy them past its reach, or change a setting of
    /// the file (sqlite_withholding.hpp). On PostgreSQL the connection logs in anew as the role `consola_sql`, which
    /// the program's user prepares first and which has no right to those columns (postgres_withholding.hpp); a
    /// db::Error when it is missing, cannot log in or could become another role. False, with nothing changed, on SQL
    /// Server. Before anything else runs on the connection.
    bool withhold(Withheld withheld);
    /// What the connection's user may do on the server beyond the shop's tables: the programs' user should do none of
    /// it, or a statement that went around the console's role would run with those rights.
    [[nodiscard]] ServerPowers serverPowers();
    /// Puts a new connection in the place of this one, which was lost (ConnectionLost): from now on every statement
    /// goes there, introduced and watched as before. What the lost one held went with it, its reservations included:
    /// should the server still serve it, as one that stopped answering does, it is ended first, so that what it sent
    /// last is kept or undone for good before anything is read. Only outside a transaction. Throws ConnectionError,
    /// and leaves the lost one in place.
    void reconnect();
    /// Who this connection is, for those who wait for what it holds: a program and its workstation.
    void introduce(const QString& who);
    /// The server's process that serves this connection; empty where the server names none to others (SQLite, SQL
    /// Server).
    [[nodiscard]] std::optional<ServerProcess> serverProcess() const;
    /// Ends that process of the server, should it still run, as one that served a connection of this program that was
    /// lost, or that a killed program left: what it held is let go and its open transaction undone. Nothing when it
    /// has ended, or its number now belongs to a process that began later. Throws ConnectionLost when it does not end.
    void endServerProcess(const ServerProcess& process);
    /// From now on, until it is taken away with nullptr, every wait of this connection's Locks::Wait work that outlasts
    /// one attempt goes to `patience`. A statement outside a transaction is tried again in place; inside a transaction
    /// that transact() opened, the transaction is taken back and started again; inside another, which cannot be, the
    /// wait throws Abandoned, not chosen. Without one, such a wait goes on for as long as the rows are held. Taking it
    /// away never throws, so that a destructor may: on a connection that is gone there is nothing to take away.
    void watchWaits(Patience* patience);
    /// From now on, until it is taken away with nullptr, a call to the server whose answer is slow to come asks
    /// `slowAnswers` whether to wait on. Without one, a call gives the connection up by itself once it has waited for
    /// the source's answer limit. A file answers at once, and is never asked.
    void watchAnswers(SlowAnswers* slowAnswers);

    /// Whether another connection is waiting, at this moment, for this one's transaction to end before it can write.
    /// Only a file tells: on a server a writer waits for the rows that it shares with us alone, and this says false.
    [[nodiscard]] bool keepsAWriterWaiting() const;
    /// Keeps out of the file while other connections wait to write, for a few hundredths of a second at most, and a
    /// moment more for a till's next write, which follows its first a few milliseconds later. Returns at once on a
    /// server.
    void letWaitingWritersIn();

    /// Statements run so far, without those that only begin and end transactions.
    [[nodiscard]] qint64 statementCount() const;
    /// Those that only begin transactions and their parts, sent so far: on a server each is a round trip too.
    [[nodiscard]] qint64 controlCount() const;
    /// Sees the text of each counted statement before it runs. A test may throw from it to stop the work there.
    void observe(std::function<void(std::string_view sql)> observer);

private:
    /// The row as it was read or last written (Row::asStored()), for its write.
    Query asStored(const Row& row);
    std::vector<int> writeRows(std::span<const std::span<Row>> inserts, std::span<Row* const> updates,
                               std::span<const Update> more, bool sent);
    friend class Query;
    friend class Reservation;
    friend class Transaction;
    friend class Savepoint;
    class Session;

    std::unique_ptr<Session> session_;
    Source source_;
    std::optional<Withheld> withheld_; ///< kept for a new connection that takes the place of a lost one
    QString introducedAs_;
    Patience* patience_ = nullptr;
    SlowAnswers* slowAnswers_ = nullptr;
};

/// Makes the writes in its scope all or nothing. Transactions nest, and only the outermost really commits.
///
/// Leaving the scope without commit() takes the writes back. An inner one cannot do that alone: if it had written
/// anything, the outermost can no longer commit.
class Transaction {
public:
    /// An inner transaction treats locks and durability as the outermost does. What a transaction sets for either
    /// ends with it.
    explicit Transaction(Database& database, Locks locks = Locks::Wait, Durability durability = Durability::Durable);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();

private:
    Database& database_;
    qint64 writesBefore_;
    bool open_ = true;
};

/// A part of the open transaction that can be taken back alone. Leaving its scope without commit() undoes what was
/// written since it began, a failed statement or an abandoned inner transaction included, and the transaction goes
/// on as it was before the part began. Its commit() only keeps the part: the outermost transaction still decides.
class Savepoint {
public:
    explicit Savepoint(Database& database);
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    ~Savepoint();

    void commit();

private:
    Database& database_;
    bool open_ = true;
};

} // namespace db
