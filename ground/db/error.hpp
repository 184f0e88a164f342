#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

namespace db {

/// A statement failed. Unless it is one of the kinds below and the caller expects it, it unwinds every open
/// transaction and the program shows number and text and ends. The work that the error stopped may say what became of
/// it (aftermath()), for the person to read on the way out.
class Error : public std::runtime_error {
public:
    /// `number` is the server's own: an SQLSTATE, a native code, or both.
    Error(const QString& number, const QString& text);

    [[nodiscard]] const QString& number() const { return number_; }
    [[nodiscard]] const QString& text() const { return text_; }

    [[nodiscard]] const QString& aftermath() const { return aftermath_; }
    /// Said by the work that knows, as the error passes through it; the innermost work says it first and is kept.
    void tellAftermath(const QString& aftermath) {
        if (aftermath_.isEmpty())
            aftermath_ = aftermath;
    }

private:
    QString number_;
    QString text_;
    QString aftermath_;
};

/// The database could not be opened. The text never holds the data source, the user or the password: only the start
/// of a program names a data source that ODBC does not know, and the settings file that names it.
struct ConnectionError : Error {
    using Error::Error;
};

/// The connection to the server is gone: what its open transaction wrote has been taken back, and this connection can
/// do no more.
struct ConnectionLost : Error {
    using Error::Error;
};

/// The database's disk has no room for what was to be written: the transaction is taken back whole.
struct DiskFull : Error {
    using Error::Error;
};

/// What the program must have on its own disk before a write, to tell after a stop what that write did, could not be
/// written there: the write does not go ahead, and the program ends as on a full disk of the database, whose road it
/// takes. The text names the file.
struct StateNotWritten : DiskFull {
    explicit StateNotWritten(const QString& text) : DiskFull({}, text) {}
};

/// The commit was sent and the connection was lost before its answer came: the server may have kept the transaction
/// or not, and only another connection can find out which.
struct CommitUnanswered : ConnectionLost {
    explicit CommitUnanswered(const ConnectionLost& cause) : ConnectionLost(cause.number(), cause.text()) {}
};

/// A write sent without waiting for its answer (Database::sendTogether()) failed, or its answer was not what its sender
/// vouched for. Heard by the next call that waits, which cannot tell whose write it was: the transaction can only be
/// taken back.
struct SentWriteFailed : Error {
    using Error::Error;
};

/// A number or a date does not fit its column. The text names the column.
struct OutOfRange : Error {
    using Error::Error;
};

/// The statement names a table that the database does not have.
struct MissingTable : Error {
    using Error::Error;
};

/// Somebody else holds the rows. The whole transaction may be tried again.
struct Contention : Error {
    using Error::Error;
};

/// Thrown only inside a transaction opened with Locks::GiveUp.
struct LockTimeout : Contention {
    using Contention::Contention;
};

struct Deadlock : Contention {
    using Contention::Contention;
};

/// What a statement waits for: rows that another connection holds, or the whole file, for longer than one attempt
/// waits.
struct Wait {
    QString held;   ///< the table of the rows, as the schema names it; empty when the whole database is held
    QString holder; ///< who holds it, as they introduced themselves; empty when the database cannot tell

    /// As a person reads it: "Registro de KVENTA reservado por Tillor en CAJA02".
    [[nodiscard]] QString described() const;
};

/// A wait for what another holds was given up, by the person who watched it (Patience::waitsOn) or because the work
/// could not start again. Its transaction has been taken back whole.
class Abandoned : public Error {
public:
    Abandoned(const Error& cause, Wait wait, bool chosen)
        : Error(cause.number(), cause.text()), wait_(std::move(wait)), chosen_(chosen) {}

    [[nodiscard]] const Wait& wait() const { return wait_; }
    /// Whether the person chose to stop waiting, and so knows already.
    [[nodiscard]] bool chosen() const { return chosen_; }

private:
    Wait wait_;
    bool chosen_;
};

} // namespace db
