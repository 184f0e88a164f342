/*
 * Puts one connection's Session behind the calls that programs make, and adds what spans several
 * statements. Writes go to the session, and the counts it gives back decide which Row objects are
 * marked as stored. transactIf() repeats work that met a deadlock or a watched wait, and
 * reconnect() builds a new session from the source and the settings kept here. Transaction,
 * Savepoint and Reservation hold on to the Database and act on its session when their scope ends,
 * so the Database must outlive them.
 */
#include "ground/db/database.hpp"

#include "ground/core/text.hpp"
#include "ground/db/session.hpp"
#include "ground/db/sql.hpp"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QtEndian>

namespace db {
namespace {

/// The same in every program and every version, and small enough to be an offset in a file.
/// Below 2^62: SQLite's reservations file keeps a byte beyond for the writers that wait.
qint64 lockNumber(const QString& name) {
    // The first eight bytes of the digest are read as big-endian on any machine, so that all
    // programs get the same number for a name. Dropping two bits leaves at most 2^62 - 1, which
    // also keeps the signed result from being negative.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return static_cast<qint64>(qFromBigEndian<quint64>(digest.constData()) >> 2);
}

} // namespace

// The opening matters for a file alone; openOdbc() is not given it. The source is kept because
// openAnother() and reconnect() open from it again.
Database::Database(const Source& source, Opening opening)
    : session_(std::make_unique<Session>(source.isFile() ? openSqlite(source, opening) : openOdbc(source))),
      source_(source) {}

// Defined here, where Session is a complete type: the header only declares it, and a unique_ptr
// cannot destroy an incomplete type.
Database::~Database() = default;

Dialect Database::dialect() const {
    return session_->dialect();
}

std::optional<Row> Database::findByKey(const Table& table, const std::vector<Value>& key) {
    return session_->find(table, key);
}

bool Database::insert(Row& row) {
    if (!session_->insert(row))
        return false;
    row.markStored();
    return true;
}

bool Database::insert(const Table& table, const std::vector<Assignment>& values) {
    return session_->insert(Row(table, values));
}

int Database::insert(std::span<Row> rows) {
    const int written = session_->insert(rows);
    // The count does not say which row was left out, so the rows are marked all together or not at
    // all: with 2 written of 3, all three stay unmarked.
    if (std::cmp_equal(written, rows.size())) {
        for (Row& row : rows)
            row.markStored();
    }
    return written;
}

std::vector<int> Database::insertTogether(std::span<const std::span<Row>> parts) {
    const std::vector<std::span<const Row>> rows(parts.begin(), parts.end());
    const std::vector<int> written = session_->insertTogether(rows);
    for (std::size_t part = 0; part < parts.size(); ++part) {
        if (std::cmp_equal(written[part], parts[part].size())) {
            for (Row& row : parts[part])
                row.markStored();
        }
    }
    return written;
}

Query Database::asStored(const Row& row) {
    return from(row.table()).where(row.asStored());
}

bool Database::update(Row& row) {
    // An unchanged row sends no statement and counts as written. When no row matches, the changes
    // stay in the row, unmarked.
    if (row.isChanged() && asStored(row).update(row.changes()) == 0)
        return false;
    row.markStored();
    return true;
}

bool Database::updateTogether(std::span<Row* const> rows) {
    std::vector<Update> updates;
    for (const Row* row : rows) {
        if (row->isChanged())
            updates.push_back({asStored(*row), row->changes()});
    }
    const std::vector<int> counts = session_->updateTogether(updates);
    bool allFound = true;
    auto count = counts.begin();
    for (Row* row : rows) {
        // Counts exist for changed rows alone, so the iterator moves on for those only. With A
        // changed, B unchanged, C changed and counts 1, 0, A takes the 1, B takes none, and C
        // takes the 0 and stays unmarked. The same row given twice would break this: marked the
        // first time, it would leave its second count to the next changed row.
        if (!row->isChanged() || *count++ > 0)
            row->markStored();
        else
            allFound = false;
    }
    return allFound;
}

std::vector<int> Database::updateTogether(std::span<const Update> updates) {
    return session_->updateTogether(updates);
}

std::vector<int> Database::writeTogether(std::span<const std::span<Row>> inserts, std::span<Row* const> updates,
                                         std::span<const Update> more) {
    return writeRows(inserts, updates, more, false);
}

std::vector<int> Database::sendTogether(std::span<const std::span<Row>> inserts, std::span<Row* const> updates) {
    return writeRows(inserts, updates, {}, true);
}

void Database::sendUnsent() {
    session_->sendUnsent();
}

void Database::awaitSent() {
    session_->awaitSent();
}

std::vector<int> Database::writeRows(std::span<const std::span<Row>> inserts, std::span<Row* const> updates,
                                     std::span<const Update> more, bool sent) {
    std::vector<Update> changes;
    std::vector<const Row*> changed;
    for (const Row* row : updates) {
        if (row->isChanged()) {
            changes.push_back({asStored(*row), row->changes()});
            changed.push_back(row);
        }
    }
    // Taken before `more` is appended, as it tells how many counts to remove at the end.
    const auto changedRows = static_cast<std::ptrdiff_t>(changes.size());
    changes.insert(changes.end(), more.begin(), more.end());
    const std::vector<std::span<const Row>> rows(inserts.begin(), inserts.end());
    std::vector<int> written =
        sent ? session_->sendTogether(rows, changes, changed) : session_->writeTogether(rows, changes);
    for (std::size_t part = 0; part < inserts.size(); ++part) {
        if (std::cmp_equal(written[part], inserts[part].size())) {
            for (Row& row : inserts[part])
                row.markStored();
        }
    }
    // The counts lie in the order inserts, changed rows, `more`. With 2 insert parts, 2 changed
    // rows and 1 of `more` there are 5: this starts at index 2, the erase below removes 2 and 3,
    // and the caller gets 3.
    auto count = written.begin() + static_cast<std::ptrdiff_t>(inserts.size());
    for (Row* row : updates) {
        if (!row->isChanged() || *count++ > 0)
            row->markStored();
    }
    // The counts of the rows' changes are told by the rows themselves.
    written.erase(written.begin() + static_cast<std::ptrdiff_t>(inserts.size()),
                  written.begin() + static_cast<std::ptrdiff_t>(inserts.size()) + changedRows);
    return written;
}

bool Database::remove(const Row& row) {
    return asStored(row).remove() > 0;
}

int Database::recentRowCount(const Table& table) {
    return session_->recentRowCount(table);
}

int Database::moveRecentRows(const Table& table) {
    if (!sql::recentPart(dialect(), table))
        return 0;
    Transaction transaction(*this);
    const int moved = session_->moveRecentRows(table);
    transaction.commit();
    return moved;
}

void Database::transact(const std::function<void()>& work, Durability durability) {
    transactIf(
        [&] {
            work();
            return true;
        },
        durability);
}

bool Database::transactIf(const std::function<bool()>& work, Durability durability) {
    // Asked before the loop opens its own Transaction, after which the answer would be true for
    // everyone.
    const bool outermost = !inTransaction();
    // A wait that made the work start again ends with the work, however it ends.
    const auto waitEnds = qScopeGuard([&] {
        if (outermost)
            session_->endWait();
    });
    // Each pass runs the work anew, so whatever it does outside the database must bear being done
    // again. The Transaction is inside the try, so its destructor has abandoned the attempt before
    // a handler runs, and a deadlock met by the commit is repeated too.
    for (;;) {
        try {
            Transaction transaction(*this, Locks::Wait, durability);
            if (outermost)
                session_->letRestart();
            if (!work())
                return false;
            transaction.commit();
            return true;
        } catch (const Deadlock&) {
            // An inner call cannot repeat its part alone, so the deadlock goes up to the outermost
            // loop, which starts everything again.
            if (!outermost)
                throw;
        } catch (const LockTimeout& error) {
            if (!outermost || !session_->watchesWaits())
                throw;
            // Taken back by now: the person sees the wait with nothing held.
            session_->bearWait(error);
        }
    }
}

bool Database::inTransaction() const {
    return session_->inTransaction();
}

std::optional<Reservation> Database::reserve(const QString& name) {
    const qint64 lock = lockNumber(name);
    return session_->tryReserve(lock) ? std::optional(Reservation(*this, lock)) : std::nullopt;
}

std::optional<Reservation> Database::reserve(const Table& table, const std::vector<Value>& key) {
    QString name = table.tableName();
    // The tab keeps the parts apart: keys 1, 23 and 12, 3 would otherwise both read 123. Trailing
    // blanks are dropped so that a padded key and a bare one reserve the same name.
    for (const Value& part : key)
        name += u'\t' + text::withoutTrailingBlanks(part.toString());
    return reserve(name);
}

RawResult Database::execSQL(const QString& statement) {
    return session_->run(statement);
}

QString Database::quoted(const QString& name) const {
    return QString::fromStdString(sql::identifier(dialect(), name.toStdString()));
}

QStringList Database::tableNames() {
    QString statement;
    switch (dialect()) {
    case Dialect::Sqlite:
        statement = "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'";
        break;
    case Dialect::PostgreSql:
        statement = "SELECT table_name FROM information_schema.tables "
                    "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'";
        break;
    case Dialect::SqlServer:
        statement = "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = 'BASE TABLE'";
        break;
    }
    QStringList names;
    for (const std::vector<Value>& row : execSQL(statement).rows)
        names << row.at(0).text().trimmed();
    return names;
}

std::unique_ptr<Database> Database::openAnother() const {
    // The new connection starts without this one's withheld columns, introduction or watchers.
    return std::make_unique<Database>(source_);
}

bool Database::withhold(Withheld withheld) {
    if (!session_->withhold(withheld, source_.answerLimit))
        return false;
    withheld_ = std::move(withheld);
    return true;
}

ServerPowers Database::serverPowers() {
    return session_->serverPowers();
}

void Database::reconnect() {
    if (inTransaction())
        throw std::logic_error("a connection cannot be replaced inside a transaction");
    // Built aside and put in place by the last line, so that a throw on the way leaves the old
    // session where it was. An SQLite file is opened as existing, not created.
    auto session =
        std::make_unique<Session>(source_.isFile() ? openSqlite(source_, Opening::Existing) : openOdbc(source_));
    // The lost one may still be served, as by a server that stopped answering it, and what it sent last, a commit
    // perhaps, may yet be kept: once it has been ended, what this one reads is what stands.
    if (const std::optional<ServerProcess> lost = session_->serverProcess()) {
        try {
            session->endServerProcess(*lost);
        } catch (const ConnectionLost& error) {
            throw ConnectionError(error.number(), "El servidor no termina la conexión perdida: " + error.text());
        }
    }
    // The settings kept here are given again to the new session, the withholding before the
    // others.
    if (withheld_)
        session->withhold(*withheld_, source_.answerLimit);
    if (!introducedAs_.isEmpty())
        session->introduce(introducedAs_);
    if (patience_ != nullptr)
        session->watchWaits(patience_);
    session->watchAnswers(slowAnswers_);
    session_ = std::move(session);
}

std::optional<ServerProcess> Database::serverProcess() const {
    return session_->serverProcess();
}

void Database::endServerProcess(const ServerProcess& process) {
    session_->endServerProcess(process);
}

void Database::introduce(const QString& who) {
    // Remembered only after the session took it, so that reconnect() does not repeat one that
    // failed.
    session_->introduce(who);
    introducedAs_ = who;
}

void Database::watchWaits(Patience* patience) {
    session_->watchWaits(patience);
    patience_ = patience;
}

void Database::watchAnswers(SlowAnswers* slowAnswers) {
    session_->watchAnswers(slowAnswers);
    slowAnswers_ = slowAnswers;
}

bool Database::keepsAWriterWaiting() const {
    return session_->keepsAWriterWaiting();
}

void Database::letWaitingWritersIn() {
    session_->letWaitingWritersIn();
}

qint64 Database::statementCount() const {
    return session_->statementCount();
}

qint64 Database::controlCount() const {
    return session_->controlCount();
}

void Database::observe(std::function<void(std::string_view)> observer) {
    session_->observe(std::move(observer));
}

// The count of writes is read before the transaction begins; abandon() gets it so that the session
// can compare it with the count at the end.
Transaction::Transaction(Database& database, Locks locks, Durability durability)
    : database_(database), writesBefore_(database.session_->writes()) {
    database_.session_->begin(locks, durability);
}

Transaction::~Transaction() {
    if (open_)
        database_.session_->abandon(writesBefore_);
}

void Transaction::commit() {
    if (!open_)
        throw std::logic_error("a transaction commits once");
    database_.session_->commit();
    // Cleared after the session's commit returns: if that throws, the destructor still abandons
    // the transaction.
    open_ = false;
}

Savepoint::Savepoint(Database& database) : database_(database) {
    database_.session_->setSavepoint();
}

Savepoint::~Savepoint() {
    if (open_)
        database_.session_->rollBackToSavepoint();
}

void Savepoint::commit() {
    if (!open_)
        throw std::logic_error("a savepoint is kept once");
    database_.session_->releaseSavepoint();
    open_ = false;
}

Reservation::Reservation(Reservation&& other) noexcept
    : database_(std::exchange(other.database_, nullptr)), lock_(other.lock_) {}

Reservation& Reservation::operator=(Reservation&& other) noexcept {
    // The swap leaves this object's former lock in `taken`, which releases it on leaving. Assigned
    // to itself, the object gets its own lock back and `taken` ends empty.
    Reservation taken = std::move(other);
    std::swap(database_, taken.database_);
    std::swap(lock_, taken.lock_);
    return *this;
}

Reservation::~Reservation() {
    // A moved-from reservation has a null database and releases nothing, so a lock is let go once.
    if (database_)
        database_->session_->release(lock_);
}

} // namespace db
