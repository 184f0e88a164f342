#pragma once

#include <QString>

#include <stdexcept>

namespace db {

/// A statement failed. Unless it is one of the kinds below and the caller expects it, it unwinds every open
/// transaction and the program shows number and text and ends.
class Error : public std::runtime_error {
public:
    /// `number` is the server's own: an SQLSTATE, a native code, or both.
    Error(const QString& number, const QString& text);

    [[nodiscard]] const QString& number() const { return number_; }
    [[nodiscard]] const QString& text() const { return text_; }

private:
    QString number_;
    QString text_;
};

/// The database could not be opened. The text never holds the data source, the user or the password.
struct ConnectionError : Error {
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

} // namespace db
