#pragma once

#include "ground/db/sql.hpp"

#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

namespace db {

/// The state behind a Database: its driver, its prepared statements and its open transaction.
class Database::Session {
public:
    explicit Session(std::unique_ptr<Driver> driver) : driver_(std::move(driver)) {}

    [[nodiscard]] Dialect dialect() const { return driver_->dialect(); }

    std::vector<Row> select(const Selection& selection);
    std::optional<Row> find(const Table& table, const std::vector<Value>& key);
    int count(const Selection& selection);
    bool insert(const Row& row);
    /// Rows of one table. Gives how many were written.
    int insert(std::span<const Row> rows);
    /// Rows of several tables. Gives how many each part wrote.
    std::vector<int> insertTogether(std::span<const std::span<const Row>> parts);
    int update(const Selection& selection, const std::vector<Assignment>& assignments);
    /// Several updates, each as update() writes it. Gives how many rows each wrote.
    std::vector<int> updateTogether(std::span<const Update> updates);
    /// Inserts as insertTogether() writes them and then updates as updateTogether() writes them, in one statement
    /// where the database takes one, or in as few as their parameters fit in. Gives how many rows each part wrote, the
    /// inserts' first.
    std::vector<int> writeTogether(std::span<const std::span<const Row>> inserts, std::span<const Update> updates);
    /// As writeTogether(), without waiting for the answer where the driver can (Driver::Prepared::send()), and in a
    /// transaction only with the next statement or the commit: a send that comes first joins it, so that what the
    /// parts that follow each other write between two statements goes in one. Each update writes the changes of the
    /// row beside it. The counts given are those that the caller vouches for: every row of each part, and one for each
    /// update. An answer that differs fails as a sent write does. Where the database takes no statement of several
    /// writes, they are written as writeTogether() writes them, and their counts are the true ones.
    std::vector<int> sendTogether(std::span<const std::span<const Row>> inserts, std::span<const Update> updates,
                                  std::span<const Row* const> updated);
    /// Sends the unsent writes, and what waits before them (sendPending()).
    void sendUnsent();
    /// Returns once what was sent has been answered (Driver::awaitSent()), what waits for a statement sent first.
    void awaitSent();
    int remove(const Selection& selection);
    int recentRowCount(const Table& table);
    /// Moves the rows of a table's recent part into its main part. Gives how many.
    int moveRecentRows(const Table& table);
    RawResult run(const QString& sql);

    void begin(Locks locks, Durability durability);
    void commit();
    /// Leaves a transaction without committing. `writesBefore` is what writes() was when it began.
    void abandon(qint64 writesBefore) noexcept;
    [[nodiscard]] bool inTransaction() const { return depth_ > 0; }

    /// Savepoints nest inside the open transaction, and each ends before the one around it.
    void setSavepoint();
    void releaseSavepoint();
    void rollBackToSavepoint() noexcept;
    [[nodiscard]] qint64 writes() const { return writes_; }

    bool tryReserve(qint64 lock);
    void release(qint64 lock) noexcept;

    [[nodiscard]] bool keepsAWriterWaiting() const { return driver_->keepsAWriterWaiting(); }
    void letWaitingWritersIn() { driver_->letWaitingWritersIn(); }
    [[nodiscard]] qint64 statementCount() const { return statementCount_; }
    [[nodiscard]] qint64 controlCount() const { return controlCount_; }
    void observe(std::function<void(std::string_view)> observer) { observer_ = std::move(observer); }

    void introduce(const QString& who);
    void watchWaits(Patience* patience);
    void watchAnswers(SlowAnswers* slowAnswers) { driver_->watchAnswers(slowAnswers); }
    [[nodiscard]] std::optional<ServerProcess> serverProcess() const { return driver_->serverProcess(); }
    void endServerProcess(const ServerProcess& process) { driver_->endServerProcess(process); }
    bool withhold(const Withheld& withheld, std::chrono::milliseconds limit) {
        return driver_->withhold(withheld, limit);
    }
    [[nodiscard]] ServerPowers serverPowers() { return driver_->serverPowers(); }
    [[nodiscard]] bool watchesWaits() const { return patience_ != nullptr; }
    /// The open transaction is one that transact() can start again.
    void letRestart() { restarts_ = true; }
    /// Tells the patience of a wait that ran out, outside any transaction, and throws Abandoned when it gives up.
    void bearWait(const LockTimeout& error);
    /// Tells the patience that the wait it heard of last is over, if it is not yet.
    void endWait();

private:
    struct Cached {
        std::string sql;
        std::unique_ptr<Driver::Prepared> prepared;
        std::shared_ptr<const Layout> layout;
    };
    /// The two statements that every table has and that run most, found without building any text.
    struct TableStatements {
        std::vector<const Column*> columns;
        std::vector<const Column*> key;
        Cached find;
        Cached insert;
        /// By the number of rows that each writes.
        std::unordered_map<std::size_t, Cached> inserts;
        Cached countRecent;
        Cached moveRecent;
    };

    int update(const Selection& selection, const std::vector<Assignment>& assignments, sql::Part part);
    int remove(const Selection& selection, sql::Part part);
    Cached prepare(const std::string& sql);
    Cached prepare(const Selection& selection);
    template <class Prepare>
    Cached& cached(const std::string& key, Prepare prepare);
    TableStatements& statementsOf(const Table& table);
    static void addInsertParameters(const TableStatements& statements, const Row& row,
                                    std::vector<Parameter>& parameters);
    void addInsertParameters(std::span<const std::span<const Row>> parts, std::vector<Parameter>& parameters);
    /// An array of each column's values, for sql::insertColumns().
    static void addColumnParameters(const TableStatements& statements, std::span<const Row> rows,
                                    std::vector<Parameter>& parameters);
    /// The tables of the parts that have rows, with their rows' counts; adds the count of their parameters.
    std::vector<sql::InsertPart> shapeOf(std::span<const std::span<const Row>> parts, std::size_t& parameterCount);
    /// A statement's key that starts with `key`: the shape of its inserts.
    static std::string keyOf(std::string key, std::span<const sql::InsertPart> shape);
    int insertTogether(TableStatements& statements, std::span<const Row> rows);
    /// Updates that go as one part of a statement: several of one form by columns, or one alone.
    struct UpdateGroup {
        std::vector<std::size_t> updates; ///< by their places
        std::vector<sql::Statement> keys; ///< of each of them, in the same order
        bool byColumns = false;
    };
    static bool changesUniqueColumn(const Update& update);
    /// The updates at those places for one statement: those of one form together by columns where the dialect takes
    /// so many of them so, or where `arraysBeside`, the statement's inserts going by columns; else each alone.
    std::vector<UpdateGroup> groupsOf(std::span<const Update> updates, std::span<const std::size_t> places,
                                      bool arraysBeside);
    /// Whether a statement's caller waits for its answer, or vouches for it (sendTogether()).
    enum class Answer { Awaited, Vouched };
    std::vector<int> writeTogether(std::span<const std::span<const Row>> inserts, std::span<const Update> updates,
                                   Answer answer);
    /// Writes the inserts and the groups' updates, in as few statements as their parameters fit in. The counts go to
    /// `inserted` by the inserts' parts and to `updated` by the updates' places.
    void writeTogether(std::span<const std::span<const Row>> inserts, std::span<const Update> updates,
                       std::span<const UpdateGroup> groups, std::vector<int>& updated, std::vector<int>& inserted,
                       Answer answer = Answer::Awaited);
    /// What of writeTogether()'s writes goes in one statement: runs of an insert part's rows, each with its part's
    /// place, and groups of updates.
    struct Pieces {
        std::vector<std::span<const Row>> rows;
        std::vector<std::size_t> partOf;
        std::vector<const UpdateGroup*> groups;
        std::size_t parameters = 0;

        [[nodiscard]] bool empty() const { return rows.empty() && groups.empty(); }
    };
    void runTogether(const Pieces& pieces, std::span<const Update> updates, std::vector<int>& updated,
                     std::vector<int>& inserted, Answer answer);
    /// The statement that writes the pieces, prepared once for each shape of them.
    Cached& togetherStatement(const Pieces& pieces, std::span<const Update> updates,
                              std::span<const sql::InsertPart> shape, bool vouched);
    static void addGroupParameters(const Pieces& pieces, std::vector<Parameter>& parameters, std::vector<Kind>& counts);
    /// Sends a statement of several writes, whose answer must give each count as `vouched` says: of a group's updates,
    /// each of which writes one row. Its inserts fail it whole at a taken key, and are not counted.
    void sendVouched(Cached& statement, std::vector<Parameter> parameters, std::vector<Kind> counts,
                     std::vector<std::size_t> vouched);
    static std::size_t parametersPerRow(const TableStatements& statements);
    std::vector<Row> read(Cached& statement, std::span<const Parameter> parameters);
    int write(Cached& statement, std::span<const Parameter> parameters);
    /// Runs a statement of several writes, which answers with the count of each. A figure too large for its column
    /// names the columns that the `assignments` compute.
    std::vector<Value> countsOf(Cached& statement, std::span<const Parameter> parameters, std::span<const Kind> counts,
                                const std::function<std::vector<Assignment>()>& assignments);
    void announce(std::string_view sql);
    void refuseIfDoomed() const;
    void control(std::string_view sql);
    /// Sends what waits for the next statement: the transaction's opening, its parts' savepoints and the unsent
    /// writes, in that order.
    void sendPending();
    /// Adds a send to the unsent writes. An update of a row that they insert or update goes into their row.
    void join(std::span<const std::span<const Row>> inserts, std::span<const Update> updates,
              std::span<const Row* const> updated);
    /// A row's write among the unsent ones: in an insert part, or as the update at `update`; and whether it is one of
    /// the earlier writes (earlier_).
    struct UnsentRow {
        Row* row = nullptr;
        std::optional<std::size_t> update;
        bool earlier = false;
    };
    UnsentRow unsentWriteOf(const Row& row);
    void sendWrites();
    /// Sends the writes that the transaction had unsent when its open outermost part began, ahead of that part's
    /// savepoint, and leaves the part's own unsent.
    void sendEarlier();
    void sendOpening();
    bool endUnsent();
    /// Keeps the innermost part, whose savepoint was sent.
    void releaseSent();
    void send(std::string_view control);
    void sendAhead(std::string_view control);
    Driver::Prepared& controlStatement(std::string_view control);
    /// Runs `step` until it meets no lock, or the lock comes back to the caller. `sql` is what it runs, if anything.
    template <class Step>
    auto patiently(Step step, std::string_view sql = {});
    QString holderOf(const QString& table);
    void finishReleases() noexcept;

    std::unique_ptr<Driver> driver_;
    std::unordered_map<std::string, Cached> statements_;
    std::unordered_map<const Table*, TableStatements> tables_;
    /// Found by a text's view, without making a string of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    /// The statements of savepoints and of a transaction's opening, which are not counted.
    std::unordered_map<std::string, std::unique_ptr<Driver::Prepared>, TextHash, std::equal_to<>> controls_;

    int depth_ = 0;
    Locks locks_ = Locks::Wait;
    /// What the open transaction runs before anything else, until it has run.
    std::string_view opening_;
    bool doomed_ = false; ///< the open transaction can only roll back
    qint64 writes_ = 0;

    /// The depth of the transaction at each open savepoint, innermost last.
    std::vector<int> savepoints_;
    /// How many of them, from the outermost, have been sent; the others wait for a statement to run under them.
    std::size_t savepointsSent_ = 0;
    /// A kept outermost savepoint, released with the next one or by the end of the transaction.
    bool releaseDue_ = false;
    /// How many of the unsent writes came before a point: the rows of each insert part, and the updates.
    struct UnsentCount {
        std::vector<std::size_t> rows;
        std::size_t updates = 0;

        [[nodiscard]] bool holdsRow(std::size_t part, std::size_t row) const {
            return part < rows.size() && row < rows[part];
        }
    };
    /// What sendTogether() was given in the open transaction and has not yet sent, as one write: an insert part for
    /// each table, and the rows to update with the changes to write. A part that is taken back before they go has
    /// sent nothing, and needs no savepoint.
    struct UnsentWrites {
        std::vector<std::vector<Row>> inserts;
        std::vector<Row> updated;
        std::vector<Update> updates; ///< of each of `updated`

        [[nodiscard]] bool empty() const { return inserts.empty() && updated.empty(); }
        [[nodiscard]] UnsentCount count() const;
        /// Leaves the writes that came before `count`, and gives the others.
        UnsentWrites splitAt(const UnsentCount& count);
        /// Leaves the writes that came before `count`, and drops the others.
        void keepFirst(const UnsentCount& count) noexcept;
    };
    UnsentWrites unsent_;
    /// Those of the unsent writes that the transaction had when its open outermost part began, that part's savepoint
    /// not having been sent: they go before the savepoint, and stay when the part is taken back.
    std::optional<UnsentCount> earlier_;
    /// The earlier writes are being sent, ahead of any savepoint (sendEarlier()).
    bool sendingEarlier_ = false;

    std::set<qint64> reservations_;
    std::vector<qint64> pendingReleases_;

    Patience* patience_ = nullptr;
    bool waiting_ = false;  ///< the patience has heard of a wait that has not ended
    bool restarts_ = false; ///< see letRestart()
    QString held_;          ///< the table of the last wait

    qint64 statementCount_ = 0;
    qint64 controlCount_ = 0;
    std::function<void(std::string_view)> observer_;
};

} // namespace db
