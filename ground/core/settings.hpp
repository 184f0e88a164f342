#pragma once

#include "ground/core/decimal.hpp"

#include <QHash>
#include <QString>
#include <QStringList>

/// The named settings of one running program. Keys ignore case, and a key never set reads as empty text.
class Settings {
public:
    /// A setting whose value cannot be used. The message names it.
    struct Error : std::runtime_error {
        explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    };

    /// A key of anything but letters, digits and underscores is not stored.
    void setLocals(const QString& key, const QString& value);
    void setLocals(const QString& key, Decimal value);
    /// Sets the key unless it already has a value that is not empty.
    void setDefault(const QString& key, const QString& value);

    /// Reads a file of key=value lines; a missing file changes nothing. A malformed line is skipped, and gets a
    /// message in the result that names its place but not its content, which might be a password.
    QStringList loadLocals(const QString& path);
    /// The files that loadLocals() read, as whole paths.
    [[nodiscard]] const QStringList& files() const { return files_; }
    /// Those of them that set a password, in a setting of its own or in the connection string of `datasource`, which
    /// nobody but the program's user should read.
    [[nodiscard]] const QStringList& filesWithPasswords() const { return filesWithPasswords_; }

    /// The value in upper case.
    [[nodiscard]] QString getLocals(const QString& key) const;
    /// The value as it was given: for paths and credentials.
    [[nodiscard]] QString verbatim(const QString& key) const;
    /// Whether the value begins with an upper-case literal: "SI" passes for "S".
    [[nodiscard]] bool is(const QString& key, const QString& literal) const;
    /// `fallback` when the setting is empty. Throws Error when it is not a number.
    [[nodiscard]] Decimal number(const QString& key, Decimal fallback = 0) const;

private:
    QHash<QString, QString> values_;
    QStringList files_;
    QStringList filesWithPasswords_;
};

/// Whether the setting, named in any case, is a password or a key: the database's and the console's passwords, the mail
/// account's, each with a profile before it, the keys that seal the fiscal complement and the scramble of stored
/// passwords.
bool isPasswordSetting(QStringView name);

/// Whether a data source's connection string carries a password that is not empty: `PWD=…` or `Password=…`, in any
/// case and braced or not, a braced one beginning with a brace (`{}}…}`) too.
bool carriesPassword(QStringView connectionString);

/// Whether the setting, named in any case, is a mail server's address, with a profile before it or not, in which the
/// mail finds its login when no setting of its own gives one.
bool isMailServerSetting(QStringView name);

/// Whether a mail server's address carries a login with a password that is not empty (`smtps://caja:clave@host`, or
/// without its scheme).
bool carriesLogin(QStringView address);
