#include "ground/db/session.hpp"
#include "ground/db/session_steps.hpp"

// A session's transactions, which nest: the outermost commits, and each part within it is a savepoint, sent only when
// a statement runs under it.
namespace db {

void Database::Session::begin(Locks locks, Durability durability) {
    if (depth_ == 0) {
        locks_ = locks;
        try {
            patiently([&] {
                driver_->begin(locks, durability);
                return true;
            });
        } catch (...) {
            locks_ = Locks::Wait;
            throw;
        }
        opening_ = driver_->opening(locks, durability);
    }
    ++depth_;
}

void Database::Session::commit() {
    if (doomed_)
        throw std::logic_error("a transaction cannot commit after a part of it failed or was abandoned");
    if (depth_ == 1) {
        if (!unsent_.empty())
            sendPending();
        try {
            driver_->commit();
        } catch (const ConnectionLost& lost) {
            throw CommitUnanswered(lost);
        }
        locks_ = Locks::Wait;
        restarts_ = false;
        opening_ = {};
        releaseDue_ = false;
    }
    if (--depth_ == 0)
        finishReleases();
}

void Database::Session::abandon(qint64 writesBefore) noexcept {
    if (--depth_ > 0) {
        doomed_ = doomed_ || writes_ != writesBefore;
        return;
    }
    doomed_ = false;
    locks_ = Locks::Wait;
    restarts_ = false;
    opening_ = {};
    releaseDue_ = false;
    unsent_ = {};
    earlier_.reset();
    try {
        driver_->rollback();
    } catch (const Error&) {
        // The connection is gone, and the server has rolled back by itself. The next statement will say so.
    }
    finishReleases();
}

void Database::Session::setSavepoint() {
    if (!inTransaction())
        throw std::logic_error("a savepoint outside a transaction");
    if (doomed_)
        throw std::logic_error("a savepoint in a transaction of which a part failed or was abandoned");
    // The writes of the part around it go first, or taking the new part back would take them back too. Those of the
    // transaction's own wait to go with the new part's, which may go with the part after: they go first then, and
    // taking the part back leaves them (sendPending()).
    if (!unsent_.empty()) {
        if (savepoints_.empty())
            earlier_ = unsent_.count();
        else
            sendPending();
    }
    // Sent with the next statement, if any runs before the part ends: a part under which nothing runs changes nothing
    // to take back, and on a server its savepoint would be a round trip.
    savepoints_.push_back(depth_);
}

/// Whether the innermost part's savepoint has not been sent, nothing having run under it: it ends with nothing to say.
bool Database::Session::endUnsent() {
    if (savepointsSent_ == savepoints_.size())
        return false;
    savepoints_.pop_back();
    return true;
}

void Database::Session::releaseSavepoint() {
    if (doomed_)
        throw std::logic_error("a savepoint cannot be kept after a part of it failed or was abandoned");
    if (savepointsSent_ == savepoints_.size()) {
        // The part's writes go while it is open, to be taken back should they not go.
        if (!unsent_.empty())
            sendPending();
        releaseSent();
        return;
    }
    // Nothing ran under the part but its writes, which go into the part around it, or the transaction, and wait for
    // its next statement or its end: so the part's savepoint, which sending them would send first, need not go at
    // all, and the writes of parts that follow each other go as one. They are writes that the caller vouches for, and
    // should they fail to go, the transaction is taken back wherever they went.
    savepoints_.pop_back();
    if (savepoints_.empty())
        earlier_.reset();
}

void Database::Session::releaseSent() {
    // SQL Server keeps its savepoints until the transaction ends, and knows no release.
    if (dialect() == Dialect::SqlServer) {
        savepoints_.pop_back();
        --savepointsSent_;
        return;
    }
    // Each statement to the server is a round trip. A part that is not inside another is released with the next
    // part's start, or by the end of the transaction, so that a batch of sales in parts of their own takes one trip
    // between two parts instead of two. Until then what runs between them runs in the kept part, which changes
    // nothing: a failure there dooms the transaction as it would outside, and no other part is open to go back to.
    if (dialect() == Dialect::PostgreSql && savepoints_.size() == 1) {
        savepoints_.pop_back();
        --savepointsSent_;
        releaseDue_ = true;
        return;
    }
    // Forgotten only once released: a release that fails, with the connection, leaves the part to be taken back.
    control("RELEASE SAVEPOINT part");
    savepoints_.pop_back();
    --savepointsSent_;
}

void Database::Session::rollBackToSavepoint() noexcept {
    // Whatever was sent before the part began has gone, with its savepoint or before it; what waited from before it
    // stays.
    if (earlier_)
        unsent_.keepFirst(*std::exchange(earlier_, std::nullopt));
    else
        unsent_ = {};
    // The inner transactions have been left by now, each of them abandoned.
    depth_ = savepoints_.back();
    // Nothing ran under a part whose savepoint was not sent: an inner transaction that it left after a write doomed
    // only that write, which goes nowhere now.
    if (endUnsent()) {
        doomed_ = false;
        return;
    }
    savepoints_.pop_back();
    --savepointsSent_;
    try {
        if (dialect() == Dialect::SqlServer)
            control("ROLLBACK TRANSACTION part");
        else if (dialect() == Dialect::PostgreSql)
            control("ROLLBACK TO SAVEPOINT part; RELEASE SAVEPOINT part");
        else {
            control("ROLLBACK TO SAVEPOINT part");
            control("RELEASE SAVEPOINT part");
        }
        // Whatever failed inside the part has been taken back with it, and the servers let the transaction go on.
        doomed_ = false;
    } catch (const Error&) {
        // The connection is gone; the transaction cannot commit, and the next statement will say why.
        doomed_ = true;
    }
}

/// What the open transaction and its parts have yet to send before a statement of theirs: its opening, the writes that
/// it had unsent when its open part began, the savepoints of the parts set since the last statement, outermost first,
/// and the unsent writes.
void Database::Session::sendPending() {
    if (sendingEarlier_)
        return;
    if (earlier_)
        sendEarlier();
    for (; savepointsSent_ < savepoints_.size(); ++savepointsSent_) {
        if (dialect() == Dialect::SqlServer) {
            sendOpening();
            sendAhead("SAVE TRANSACTION part");
        } else if (std::exchange(releaseDue_, false)) {
            sendAhead("RELEASE SAVEPOINT part; SAVEPOINT part");
        } else if (!opening_.empty()) {
            // Before a prepared statement the ODBC driver starts the transaction with a message and a round trip of
            // its own, but it puts the start in the same message as a text of several statements. The opening goes
            // before the savepoint, so that taking the part back keeps what the opening set.
            sendAhead(std::string(opening_) + "; SAVEPOINT part");
            opening_ = {};
        } else {
            sendAhead("SAVEPOINT part");
        }
    }
    sendOpening();
    if (!unsent_.empty())
        sendWrites();
}

void Database::Session::sendEarlier() {
    sendOpening();
    UnsentWrites part = unsent_.splitAt(*std::exchange(earlier_, std::nullopt));
    sendingEarlier_ = true;
    try {
        sendWrites();
    } catch (...) {
        sendingEarlier_ = false;
        unsent_ = std::move(part);
        throw;
    }
    sendingEarlier_ = false;
    unsent_ = std::move(part);
}

void Database::Session::sendOpening() {
    if (!opening_.empty()) {
        sendAhead(opening_);
        opening_ = {}; // only once it is sent
    }
}

void Database::Session::send(std::string_view control) {
    controlStatement(control).write({});
}

/// What opens a transaction or a part changes nothing that the caller reads, and fails only where the statement after
/// it would: it goes without waiting for its answer, which comes with that statement's.
void Database::Session::sendAhead(std::string_view control) {
    controlStatement(control).send([](Driver::Prepared& statement) { statement.write({}); });
}

/// A sale sets and releases a savepoint or more. Run as text, each would be parsed again and, through ODBC, given a
/// statement handle of its own, which the driver manager finds among all the others to free.
Driver::Prepared& Database::Session::controlStatement(std::string_view control) {
    auto found = controls_.find(control);
    if (found == controls_.end())
        found = controls_.emplace(std::string(control), driver_->prepare(std::string(control))).first;
    ++controlCount_;
    return *found->second;
}

} // namespace db
