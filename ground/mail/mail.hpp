#pragma once
#include "ground/core/context.hpp"

#include <QDateTime>

#include <memory>
#include <optional>

/// Plain-text mail, with a file attached if wanted, through the shop's mail server.
namespace mail {

/// Where and as whom mail goes. A profile names a group of settings: `mailserver`, `mailuser`, `mailpassword`,
/// `mailfrom` and `mailca`, each prefixed with the profile and "_" ("ventas_mailserver"). A profile without a server of
/// its own uses the settings without a prefix.
struct Account {
    /// "smtp://host:587", which turns to TLS with STARTTLS, or "smtps://host". With a login, the settings' or one
    /// written into the address, the turn is required: a server that does not offer it, or turns it down, is not sent
    /// the credentials. An address that is not read as one of those two sends nothing.
    QString server;
    QString user; ///< empty when the server takes mail without a login
    QString password;
    QString sender;       ///< the address that the mail comes from
    QString certificates; ///< a file of the authorities to trust; empty for the system's
};

Account accountOf(const Settings& settings, const QString& profile);

struct Message {
    QString to; ///< addresses separated by ";" or ",", as a mail client takes them
    QString cc;
    QString bcc;
    QString subject;
    QString body;
    QString attachment; ///< the path of a file; empty for none
};

/// The message as it travels: headers, the text in UTF-8, and the attachment in base 64. Empty when the attachment
/// cannot be read. Blind copies are not named in it.
std::optional<QByteArray> compose(const Message& message, const QString& sender, const QDateTime& now);

/// One mail account, logged on.
class MailConnection {
public:
    /// A mail object when the account answers and takes its login; otherwise nothing.
    static std::unique_ptr<MailConnection> connect(Context& context, const QString& profile);

    bool isActive() const { return logon_; }

    /// Sends at once. False, and the person told why, when an address holds a line break, a control character, "<" or
    /// ">" (which would write another header or command), the attachment cannot be read or the server refuses; nothing
    /// is sent half.
    bool send(const Message& message);

private:
    MailConnection(Context& context, Account account) : context_(context), account_(std::move(account)) {}

    Context& context_;
    Account account_;
    bool logon_ = false;
};

/// The older way of sending: a logon, any number of messages and a logoff. The session is the caller's to keep.
class MailSession {
public:
    explicit MailSession(Context& context) : context_(context) {}

    /// 0 when the account answers and takes its login, 1 otherwise.
    int logOn(const QString& profile);
    /// False when there has been no successful logon, or the message could not be sent.
    bool sendMessage(const Message& message);
    void logOff() { mailer_.reset(); }

private:
    Context& context_;
    std::unique_ptr<MailConnection> mailer_;
};

} // namespace mail
